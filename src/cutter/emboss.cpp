/*
 * Shades a mask's pieces so they look embossed, writing in the bytes beside each pixel's piece id
 * in the first byte. ResetEmboss sets the second and third bytes of every pixel to their base.
 * Emboss then lights each piece's rim in one rotation: the card styles walk from rim pixels in
 * eight directions and write the third byte, and wood adds the piece's EdgeBit below and right of
 * its lower right rim. BuildRotatedMasks derives rotations 1 to 3 from mask 0, and EmbossPreview
 * draws the same look onto a picture.
 */
#include "cutter/emboss.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cutter/mask_paint.h"
#include "cutter/piece_grid.h"

namespace orvik {
namespace {

// Directions: left, up, right, down, up-left, up-right, down-right, down-left.
constexpr int kDx[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
// The first four are straight directions and the last four diagonals; the walks rely on k < 4
// meaning a straight step.
constexpr int kDy[8] = {0, -1, 0, 1, -1, -1, 1, 1};

// Weights follow kDx order, positive for left, up and both upward diagonals and negative for the
// opposite ones; Depth sets how far walks count.
struct CardStyle {
  int Weights[8];
  int Depth;
};

const CardStyle& CardFor(EmbossStyle style) {
  static constexpr CardStyle kPaper{{20, 20, -20, -20, 40, 10, -40, -10}, 1};
  static constexpr CardStyle kCardboard{{10, 10, -10, -10, 20, 5, -20, -5}, 2};
  static constexpr CardStyle kFatCard{{8, 8, -8, -8, 12, 5, -12, -5}, 3};
  // Any other style, kNone and kWood included, gets the fat card values.
  return style == EmbossStyle::kPaper ? kPaper
                                      : (style == EmbossStyle::kCardboard ? kCardboard : kFatCard);
}

// Clips a piece's box in rotation r to the mask's picture area.
Rect PieceBox(const Piece& p, int r, const JigsawState& s, const ImageBuffer& mask) {
  return Intersect(RotatedRect(SrcRect(p), r, {s.ImageW, s.ImageH}), WholeOf(mask));
}

void EmbossCard(ImageBuffer& mask, int r, const JigsawState& s, std::span<const Piece> pieces,
                const CardStyle& card) {
  // Distances are in 1/128 pixel, and a walk adds only while its length is at most e. For paper
  // (Depth 1) reach is 3 and e is 256: a straight walk stopped after 1 step adds 128 times its
  // weight, a diagonal one 75 times, longer walks nothing.
  const int d = card.Depth, reach = d + 2, e = (d + 1) * 128;
  std::vector<uint8_t> in;        // 1 where the box pixel belongs to the piece
  std::vector<int32_t> rowRun;    // pixels of the piece ending here, along the row
  std::vector<uint8_t> rowClear;  // the whole reach to the left and right is the piece
  for (const Piece& p : pieces) {
    const Rect b = PieceBox(p, r, s, mask);
    if (b.W <= 0 || b.H <= 0) continue;
    const size_t area = static_cast<size_t>(b.W) * b.H;
    in.assign(area, 0);
    for (int32_t y = 0; y < b.H; ++y) {
      const uint8_t* px = PixelPtr(mask, b.X, b.Y + y);
      for (int32_t x = 0; x < b.W; ++x) in[y * b.W + x] = px[3 * x] == p.MaskId;
    }
    // A pixel whose whole square of radius d + 2 lies in the piece sees no edge on any of its
    // eight walks, so its light stays flat: only the rim needs the walks.
    rowClear.assign(area, 0);
    rowRun.assign(b.W, 0);
    for (int32_t y = 0; y < b.H; ++y) {
      int32_t run = 0;
      for (int32_t x = 0; x < b.W; ++x) {
        run = in[y * b.W + x] ? run + 1 : 0;
        rowRun[x] = run;
      }
      for (int32_t x = reach; x + reach < b.W; ++x) {
        // Clear means the 2 * reach + 1 pixels centred on x are all in the piece; with reach 3 the
        // run ending at x + 3 must reach 7.
        rowClear[y * b.W + x] = rowRun[x + reach] >= 2 * reach + 1;
      }
    }
    // Interior: the rows reach above and below are clear too.
    std::vector<int32_t> run(b.W, 0);
    std::vector<uint8_t> interior(area, 0);
    for (int32_t y = 0; y < b.H; ++y) {
      for (int32_t x = 0; x < b.W; ++x) run[x] = rowClear[y * b.W + x] ? run[x] + 1 : 0;
      // A vertical run of 2 * reach + 1 clear rows ending at y marks its middle row; such a run
      // needs y >= 2 * reach, so cy is never negative.
      const int32_t cy = y - reach;
      for (int32_t x = 0; x < b.W; ++x) {
        if (run[x] >= 2 * reach + 1) interior[cy * b.W + x] = 1;
      }
    }
    for (int32_t y = 0; y < b.H; ++y) {
      uint8_t* row = PixelPtr(mask, b.X, b.Y + y);
      for (int32_t x = 0; x < b.W; ++x) {
        if (!in[y * b.W + x] || interior[y * b.W + x]) continue;
        int sum = 0;
        for (int k = 0; k < 8; ++k) {
          int c = 1;
          for (; c <= reach; ++c) {
            const int32_t nx = x + kDx[k] * c, ny = y + kDy[k] * c;
            if (nx < 0 || ny < 0 || nx >= b.W || ny >= b.H || !in[ny * b.W + nx]) break;
          }
          if (c > reach) c = reach;
          const int dist = c * (k < 4 ? 128 : 181);  // 181 = round(sqrt(2) * 128)
          if (dist <= e) sum += (e - dist) * card.Weights[k];
        }
        // Example, paper pixel on a long straight left edge: 128 * 20 + 75 * 40 + 75 * -10 = 4810,
        // / 128 gives 37, stored as 165. Zero light keeps the reset value.
        const int light = std::clamp(sum / 128, -127, 127);
        if (light != 0) row[3 * x + 2] = static_cast<uint8_t>(128 + light);
      }
    }
  }
}

void EmbossWood(ImageBuffer& mask, int r, const JigsawState& s, std::span<const Piece> pieces) {
  for (const Piece& p : pieces) {
    const Rect b = PieceBox(p, r, s, mask);
    // 32-bit bounds: this runs for every rim pixel, and the box lies inside the mask.
    const int32_t right = b.Right(), bottom = b.Bottom();
    auto inPiece = [&](int32_t x, int32_t y) {
      return x >= b.X && y >= b.Y && x < right && y < bottom && PixelPtr(mask, x, y)[0] == p.MaskId;
    };
    for (int32_t y = b.Y; y < bottom; ++y) {
      for (int32_t x = b.X; x < right; ++x) {
        // Only piece pixels whose down-right neighbour is outside cast the shadow; corner is true
        // when the right and lower neighbours are both in or both out.
        if (PixelPtr(mask, x, y)[0] != p.MaskId || inPiece(x + 1, y + 1)) continue;
        const bool corner = inPiece(x + 1, y) == inPiece(x, y + 1);
        for (int n = 1; n <= 3; ++n) {
          if (x + n >= mask.Width || y + n >= mask.Height) break;
          uint8_t* q = PixelPtr(mask, x + n, y + n);
          if (q[0] == p.MaskId) continue;
          // Adds to the byte and wraps at 256, so it builds on the base ResetEmboss set; pixels of
          // the piece are skipped and the shadow stops at the mask's edge, not the box's.
          q[2] = static_cast<uint8_t>(q[2] + p.EdgeBit);
          if (corner) q[1] = static_cast<uint8_t>(q[1] + p.EdgeBit);
        }
      }
    }
  }
}

}  // namespace

// Each rotation is built from the one before, so they must run in order; the first failure returns
// false and leaves later masks untouched. Without rotate, masks 1 to 3 are freed and the call
// succeeds.
bool BuildRotatedMasks(MaskSet& masks, bool rotate, const std::function<void()>& afterEach) {
  for (int r = 1; r < 4; ++r) {
    if (!rotate) {
      FreeBuffer(masks[r]);
    } else if (!RotateClockwiseMargin(masks[r], masks[r - 1], kMaskMargin)) {
      return false;
    } else if (afterEach) {
      afterEach();
    }
  }
  return true;
}

void ResetEmboss(ImageBuffer& mask, EmbossStyle style) {
  const uint8_t red = static_cast<uint8_t>(BaseRed(style));
  for (int32_t y = 0; y < mask.Height; ++y) {
    uint8_t* p = RowPtr(mask, y);
    for (int32_t x = 0; x < mask.Width; ++x, p += 3) {
      p[1] = 0;
      p[2] = red;
    }
  }
}

void Emboss(ImageBuffer& mask, int rotation, const JigsawState& s, std::span<const Piece> pieces,
            EmbossStyle style) {
  if (style == EmbossStyle::kNone || mask.Width == 0) return;
  if (style == EmbossStyle::kWood) {
    EmbossWood(mask, rotation, s, pieces);
  } else {
    EmbossCard(mask, rotation, s, pieces, CardFor(style));
  }
}

void EmbossPreview(ImageBuffer& out, const ImageBuffer& mask, const ImageBuffer& picture,
                   ColorValue woodColour, EmbossStyle style, ColorValue background) {
  // Only the area both buffers cover is drawn, and nothing if out cannot be created; piece pixels
  // are those with mask id 0.
  const int32_t w = std::min(mask.Width, picture.Width), h = std::min(mask.Height, picture.Height);
  if (!CreateBuffer(out, w, h)) return;
  FillRect(out, {0, 0, w, h}, background);
  auto inPiece = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < w && y < h && PixelPtr(mask, x, y)[0] == 0;
  };
  const bool card = style != EmbossStyle::kNone && style != EmbossStyle::kWood;
  const CardStyle& cs = CardFor(style);
  // Unlike EmbossCard this walks at most Depth + 1 whole pixels and uses the sum unscaled: for
  // paper a left-edge pixel gets 20 + 40 * 0.59 - 10 * 0.59, brightened by 38.
  const double reach = cs.Depth + 1;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (!inPiece(x, y)) continue;
      uint8_t* o = PixelPtr(out, x, y);
      const uint8_t* src = PixelPtr(picture, x, y);
      std::copy_n(src, 3, o);
      if (card) {
        double sum = 0;
        for (int k = 0; k < 8; ++k) {
          int c = 1;
          for (; c <= cs.Depth + 1; ++c) {
            if (!inPiece(x + kDx[k] * c, y + kDy[k] * c)) break;
          }
          c = std::min(c, cs.Depth + 1);
          const double dist = k < 4 ? c : c * std::sqrt(2.0);
          if (dist <= reach) sum += cs.Weights[k] * (reach - dist);
        }
        const int shade = static_cast<int>(std::nearbyint(std::clamp(sum, -127.0, 127.0)));
        if (shade != 0) {
          for (int ch = 0; ch < 3; ++ch) o[ch] = ClampByte(src[ch] + shade);
        }
      } else if (style == EmbossStyle::kWood && !inPiece(x + 1, y + 1)) {
        // A pixel with both right and lower neighbours outside casts a dark -40 shadow, other
        // lower right rim pixels a faint -1; the third step is always -20 off the wood colour.
        const int v = !inPiece(x + 1, y) && !inPiece(x, y + 1) ? -40 : -1;
        for (int n = 1; n <= 3; ++n) {
          if (x + n >= w || y + n >= h) break;
          const int shade = n < 3 ? v : -20;
          uint8_t* q = PixelPtr(out, x + n, y + n);
          q[0] = ClampByte(((woodColour >> 16) & 0xFF) + shade);
          q[1] = ClampByte(((woodColour >> 8) & 0xFF) + shade);
          q[2] = ClampByte((woodColour & 0xFF) + shade);
        }
      }
    }
  }
}

}  // namespace orvik
