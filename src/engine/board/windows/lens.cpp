/*
 * Geometry and picture of the magnifying lens: which screen point each lens point shows, the
 * screen rectangle it enlarges, the sizes its grip may give, and the composed picture. LensSource
 * and LensShows share one arithmetic, so lens column c shows column c / Zoom of the LensSource
 * rectangle, and MapThroughLens builds on that. ComposeLens fills the lens black, then enlarges
 * each visible layer into it through ZoomCopy.
 */
#include "board/windows/lens.h"

#include <algorithm>
#include <cstring>

namespace orvik {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// Rounds down toward negative infinity, also for negative v: -5 with m = 2 gives -6.
int32_t FloorMultiple(int32_t v, int m) {
  return v - ((v % m) + m) % m;
}

int32_t CeilMultiple(int32_t v, int m) {
  return FloorMultiple(v + m - 1, m);
}

// p[0] goes to the low byte and p[2] to bits 16 to 23, with alpha 255 in the top byte.
inline uint32_t LensColour(const uint8_t* p) {
  return kOpaque | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// One enlarged row: destination columns [c0, c1) of a copy whose column c shows source column
// sx + c / M. Whole groups of M columns read their source pixel once.
template <int M>
void ExpandRow(uint32_t* out, const uint8_t* in, int32_t sx, int32_t c0, int32_t c1) {
  // Leading columns up to a multiple of M and the tail are read one by one. With M = 3, c0 = 4 and
  // c1 = 14, columns 4 and 5 read sx + 1, groups 6..8 and 9..11 read sx + 2 and sx + 3, and
  // columns 12 and 13 read sx + 4.
  int32_t c = c0;
  for (; c < c1 && c % M != 0; ++c) *out++ = LensColour(in + static_cast<size_t>(sx + c / M) * 3);
  const uint8_t* p = in + static_cast<size_t>(sx + c / M) * 3;
  for (; c + M <= c1; c += M, p += 3) {
    const uint32_t colour = LensColour(p);
    for (int k = 0; k < M; ++k) *out++ = colour;
  }
  for (; c < c1; ++c) *out++ = LensColour(in + static_cast<size_t>(sx + c / M) * 3);
}

}  // namespace

bool InsideLens(const Lens& lens, int32_t x, int32_t y) {
  // With a 200 x 200 lens, (100, 0) is inside and (0, 0) is not; a lens under two pixels wide or
  // high has no inside.
  const double cx = lens.W / 2, cy = lens.H / 2;
  if (cx <= 0 || cy <= 0) return false;
  const double dx = (x - cx) / cx, dy = (y - cy) / cy;
  return dx * dx + dy * dy <= 1.0;
}

Point LensShows(const Lens& lens, Point p) {
  if (!InsideLens(lens, p.X, p.Y)) return p;
  const int m = lens.Zoom;
  const int32_t hw = lens.W / 2, hh = lens.H / 2;
  // With W = 200 and Zoom 2, column 40 shows 100 + 20 - 50 = 70 and column 100 shows itself, so
  // the centre stays put.
  return {hw + p.X / m - hw / m, hh + p.Y / m - hh / m};
}

Rect LensSource(const Lens& lens, Point origin) {
  const int m = lens.Zoom;
  const int32_t hw = lens.W / 2, hh = lens.H / 2;
  // Rounded up, so that a lens not a multiple of the zoom is filled to its edge.
  return {origin.X + hw - hw / m, origin.Y + hh - hh / m, (lens.W + m - 1) / m,
          (lens.H + m - 1) / m};
}

bool MapThroughLens(const Lens& lens, Point lensOrigin, Point imageOrigin, int32_t& x, int32_t& y) {
  // (sx, sy) is the screen point in lens coordinates; outside the lens box or ellipse, x and y
  // stay unchanged. With the lens at (300, 200), the picture at (0, 0) and x = 340, lens column 40
  // shows 70, so x becomes 370.
  const int32_t sx = imageOrigin.X + x - lensOrigin.X;
  const int32_t sy = imageOrigin.Y + y - lensOrigin.Y;
  if (sx < 0 || sy < 0 || sx >= lens.W || sy >= lens.H || !InsideLens(lens, sx, sy)) {
    return false;
  }
  const Point shown = LensShows(lens, {sx, sy});
  x += shown.X - sx;
  y += shown.Y - sy;
  return true;
}

Size ResizedLens(const Lens& lens, Point press, Point at) {
  const int m = lens.Zoom;
  // With Zoom 3, W = 201 and the grip dragged from 195 to 250, the width 256 floors to 255, which
  // lies inside 162..639.
  auto fit = [m](int32_t v, int32_t lo, int32_t hi) {
    return std::clamp(FloorMultiple(v, m), CeilMultiple(lo, m), FloorMultiple(hi, m));
  };
  return {fit(at.X + lens.W - press.X, kLensMinSize, kLensMaxW),
          fit(at.Y + lens.H - press.Y, kLensMinSize, kLensMaxH)};
}

void LensPicture::Resize(int32_t w, int32_t h) {
  W = std::max(w, 0);
  H = std::max(h, 0);
  Pixels.assign(static_cast<size_t>(W) * H, kOpaque);
}

void ZoomCopy(LensPicture& dst, int32_t dx, int32_t dy, int m, const ImageBuffer& src, int32_t sx,
              int32_t sy, int32_t width, int32_t height) {
  if (m < 1 || src.Bits == nullptr) return;
  // Columns: inside the destination, and of source columns inside the source.
  int32_t c0 = std::max({0, -dx, (-sx) * m});
  int32_t c1 = std::min({width, dst.W - dx, (src.Width - sx) * m});
  int32_t r0 = std::max({0, -dy, (-sy) * m});
  int32_t r1 = std::min({height, dst.H - dy, (src.Height - sy) * m});
  if (c0 >= c1 || r0 >= r1) return;
  const size_t n = static_cast<size_t>(c1 - c0);
  int32_t lastSourceRow = -1;
  const uint32_t* expanded = nullptr;
  for (int32_t r = r0; r < r1; ++r) {
    uint32_t* out = dst.Row(dy + r) + dx + c0;
    const int32_t row = sy + r / m;
    if (row == lastSourceRow) {
      // The rows that enlarge one source row are equal: a copy of the first.
      std::memcpy(out, expanded, n * sizeof(uint32_t));
      continue;
    }
    const uint8_t* in = src.Bits + static_cast<size_t>(row) * src.Stride;
    switch (m) {
      case 2:
        ExpandRow<2>(out, in, sx, c0, c1);
        break;
      case 3:
        ExpandRow<3>(out, in, sx, c0, c1);
        break;
      default:
        for (int32_t c = c0; c < c1; ++c) {
          out[c - c0] = LensColour(in + static_cast<size_t>(sx + c / m) * 3);
        }
    }
    lastSourceRow = row;
    expanded = out;
  }
}

void FillBlock(LensPicture& dst, const Rect& block, uint32_t colour) {
  const Rect r = Intersect(block, {0, 0, dst.W, dst.H});
  for (int32_t y = r.Y; y < r.Bottom(); ++y) {
    // The alpha byte stays 255 whatever colour holds.
    std::fill_n(dst.Row(y) + r.X, r.W, kOpaque | colour);
  }
}

void ComposeLens(LensPicture& picture, const Lens& lens, const Rect& source,
                 const std::vector<LensLayer>& layers) {
  const int m = lens.Zoom;
  const Rect lensArea{0, 0, std::min(lens.W, picture.W), std::min(lens.H, picture.H)};
  FillBlock(picture, lensArea, 0);
  for (size_t i = 0; i < layers.size(); ++i) {
    const LensLayer& layer = layers[i];
    if (layer.Source == nullptr) continue;
    const Rect part = Intersect(layer.Screen, source);
    if (part.IsEmpty()) continue;
    // A part that one later picture hides whole (a pocket over the board) is not drawn.
    const bool hidden = std::any_of(
        layers.begin() + static_cast<std::ptrdiff_t>(i) + 1, layers.end(),
        [&](const LensLayer& over) { return over.Source != nullptr && Inside(part, over.Screen); });
    if (hidden) continue;
    // With the source region at (50, 50) and a part from (60, 70), zoom 2 places the part at (20,
    // 40); its sizes are cut at the lens's edge.
    const int32_t dx = (part.X - source.X) * m, dy = (part.Y - source.Y) * m;
    ZoomCopy(picture, dx, dy, m, *layer.Source, layer.SourceAt.X + part.X - layer.Screen.X,
             layer.SourceAt.Y + part.Y - layer.Screen.Y, std::min(part.W * m, lensArea.W - dx),
             std::min(part.H * m, lensArea.H - dy));
  }
}

}  // namespace orvik
