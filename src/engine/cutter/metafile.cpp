/*
 * Reads, checks, transforms, draws and writes metafiles kept as raw record bytes. ReadMetafile
 * walks every record once, checking each size, each point count and each record kind's minimum
 * length, then the header's extent. Because of that check, Records, ForEachPoint, Player and
 * RecolourMetafile can read fields at fixed offsets without bounds checks. Flip and rotate move
 * point fields in place and then rewrite the header's extent through SetSize, and recolouring
 * overwrites colour fields. PlayMetafile scales the picture's extent onto a box of a canvas, and a
 * Player replays the records in order, keeping a current position, the selected pen and brush, and
 * maps of created ones.
 */
#include "cutter/metafile.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "core/byte_io.h"
#include "core/rounding.h"

namespace orvik {
namespace {

constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
// The fixed header that ReadMetafile requires and Finish writes; Finish fills fields up to offset
// 84.
constexpr size_t kHeaderSize = 88;
// The bound on coordinates: Turned clamps its results to plus or minus this, and ReadMetafile
// rejects a width or height above it.
constexpr int32_t kPointLimit = 100000;
// Hundredths of a millimetre: a metre.
constexpr int64_t kMaxFrame = 100000;

// One record located in the data: its type, the offset of its start, and its declared size, which
// includes the 8-byte type-and-size prefix.
struct RecordView {
  uint32_t Type;
  size_t At;
  size_t Size;
};

// Every record of checked data, in order.
std::vector<RecordView> Records(const Bytes& d) {
  std::vector<RecordView> out;
  for (size_t at = 0; at + 8 <= d.size();) {
    const uint32_t size = GetU32(d.data(), at + 4);
    out.push_back({GetU32(d.data(), at), at, size});
    // A size under 8 would never move the walk forward, so the walk stops there instead of
    // looping; on data that ReadMetafile accepted, this never happens.
    if (size < 8) break;
    at += size;
  }
  return out;
}

bool Is16Bit(uint32_t type) {
  return type >= kEmrPolyBezier16 && type <= kEmrPolyBezierTo16;
}
bool IsPointArray(uint32_t type) {
  return (type >= kEmrPolyBezier && type <= kEmrPolyBezierTo) || Is16Bit(type);
}

// Calls f on every point the transforms change.
void ForEachPoint(Metafile& m, const std::function<void(int32_t&, int32_t&)>& f) {
  uint8_t* d = m.Data.data();
  for (const RecordView& r : Records(m.Data)) {
    if (r.Type == kEmrMoveToEx || r.Type == kEmrLineTo) {
      int32_t x = GetI32(d, r.At + 8), y = GetI32(d, r.At + 12);
      f(x, y);
      PutU32(d, r.At + 8, static_cast<uint32_t>(x));
      PutU32(d, r.At + 12, static_cast<uint32_t>(y));
    } else if (IsPointArray(r.Type)) {
      // Point records hold a bounding rectangle at offsets 8 to 24, the count at 24 and the points
      // from 28: eight bytes a point, or four for the 16-bit kinds.
      const uint32_t count = GetU32(d, r.At + 24);
      const size_t step = Is16Bit(r.Type) ? 4 : 8;
      for (uint32_t i = 0; i < count; ++i) {
        const size_t p = r.At + 28 + i * step;
        if (step == 8) {
          int32_t x = GetI32(d, p), y = GetI32(d, p + 4);
          f(x, y);
          PutU32(d, p, static_cast<uint32_t>(x));
          PutU32(d, p + 4, static_cast<uint32_t>(y));
        } else {
          int32_t x = GetI16(d, p), y = GetI16(d, p + 2);
          f(x, y);
          // The callback works in 32 bits, so results are clamped back into the int16 range; a
          // point pushed past that range sticks at the edge instead of wrapping.
          PutU16(d, p, static_cast<uint16_t>(std::clamp(x, -32768, 32767)));
          PutU16(d, p + 2, static_cast<uint16_t>(std::clamp(y, -32768, 32767)));
        }
      }
    }
  }
}

// Writes the bounds and the frame with a zero origin, so SizeOf afterwards reads back exactly s.
void SetSize(Metafile& m, const MetafileSize& s) {
  uint8_t* d = m.Data.data();
  PutU32(d, 8, 0);
  PutU32(d, 12, 0);
  PutU32(d, 16, static_cast<uint32_t>(s.W));
  PutU32(d, 20, static_cast<uint32_t>(s.H));
  PutU32(d, 24, 0);
  PutU32(d, 28, 0);
  PutU32(d, 32, static_cast<uint32_t>(s.FrameW));
  PutU32(d, 36, static_cast<uint32_t>(s.FrameH));
}

// The turn of a point about (cx, cy), the whole moved by (ox, oy).
Point Turned(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t ox, int32_t oy, double c,
             double s) {
  // Works on doubled pixel centres, so it turns pixel centres about the pixel corner (cx, cy).
  // Example at 90 degrees (c = 0, s = 1): the pixel (cx, cy) gives a = b = 1, tx = cx - 1 and ty =
  // cy, so it lands on the pixel just left of it.
  const double a = 2.0 * x - 2.0 * cx + 1;
  const double b = 2.0 * (y - cy) + 1;
  const int32_t tx = RoundEven((a * c - b * s - 1) / 2 + cx + ox);
  const int32_t ty = RoundEven((a * s + b * c - 1) / 2 + cy + oy);
  return {std::clamp(tx, -kPointLimit, kPointLimit), std::clamp(ty, -kPointLimit, kPointLimit)};
}

// The size of the turned corners' bounding box.
Point TurnedSize(int32_t w, int32_t h, double c, double s) {
  // Example at 90 degrees with w = 4, h = 2: the corners land at x 1..2 and y -1..2, which gives
  // the size (2, 4), width and height swapped.
  const int32_t cx = w / 2, cy = h / 2;
  int32_t left = kPointLimit, top = kPointLimit, right = -kPointLimit, bottom = -kPointLimit;
  for (const Point corner : {Point{0, 0}, Point{w - 1, 0}, Point{0, h - 1}, Point{w - 1, h - 1}}) {
    const Point t = Turned(corner.X, corner.Y, cx, cy, 0, 0, c, s);
    left = std::min(left, t.X);
    right = std::max(right, t.X);
    top = std::min(top, t.Y);
    bottom = std::max(bottom, t.Y);
  }
  return {right - left + 1, bottom - top + 1};
}

// ---- Playing

struct Pen {
  bool Visible = true;
  ColorValue Colour = kBlack;
};
struct Brush {
  bool Visible = true;
  ColorValue Colour = kWhite;
};

struct DoublePoint {
  double X = 0;
  double Y = 0;
};

class Player {
 public:
  Player(ImageBuffer& canvas, const Rect& box, const MetafileSize& size)
      : canvas_(canvas), box_(box) {
    // A zero or negative extent falls back to a scale of 1 instead of dividing by it.
    sx_ = size.W > 0 ? static_cast<double>(box.W) / size.W : 1;
    sy_ = size.H > 0 ? static_cast<double>(box.H) / size.H : 1;
    // Every pixel the player sets stays inside both the box and the canvas.
    clip_ = Intersect(box, {0, 0, canvas.Width, canvas.Height});
  }

  void Play(const Bytes& d) {
    for (const RecordView& r : Records(d)) Record(d, r);
  }

 private:
  // A metafile point on the canvas: pixel centres map to pixel centres.
  DoublePoint Map(int32_t x, int32_t y) const {
    // Example: with box.X = 10, box.W = 200 and a width of 100, sx_ = 2, so x = 0 maps to 10.5 and
    // x = 99 maps to 208.5, the centres of the two canvas pixels each metafile pixel covers.
    return {box_.X + (x + 0.5) * sx_ - 0.5, box_.Y + (y + 0.5) * sy_ - 0.5};
  }

  void Plot(int32_t x, int32_t y, ColorValue c) {
    if (x < clip_.X || y < clip_.Y || x >= clip_.Right() || y >= clip_.Bottom()) return;
    SetPixel(canvas_, x, y, c);
  }

  void Line(DoublePoint a, DoublePoint b) {
    if (!pen_.Visible) return;
    int32_t x0 = RoundEven(a.X), y0 = RoundEven(a.Y);
    const int32_t x1 = RoundEven(b.X), y1 = RoundEven(b.Y);
    // Integer line stepping for every direction; both end pixels are plotted, and err tracks the
    // distance of the next pixel from the true line.
    const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int32_t stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    int32_t err = dx + dy;
    for (;;) {
      Plot(x0, y0, pen_.Colour);
      if (x0 == x1 && y0 == y1) break;
      const int32_t e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += stepX;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += stepY;
      }
    }
  }

  // A cubic curve as short straight pieces.
  void Bezier(DoublePoint p0, DoublePoint p1, DoublePoint p2, DoublePoint p3,
              std::vector<DoublePoint>* outline) {
    const double length = std::hypot(p1.X - p0.X, p1.Y - p0.Y) +
                          std::hypot(p2.X - p1.X, p2.Y - p1.Y) +
                          std::hypot(p3.X - p2.X, p3.Y - p2.Y);
    // About one straight piece per two pixels of the control polygon's length, with at least 4 and
    // at most 400; a length of 100 gives 50 pieces.
    const int steps = std::clamp(static_cast<int>(length / 2), 4, 400);
    DoublePoint last = p0;
    for (int i = 1; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps, u = 1 - t;
      const DoublePoint q{
          u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X,
          u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y};
      if (outline != nullptr) outline->push_back(q);
      Line(last, q);
      last = q;
    }
  }

  // The alternate rule at pixel centres: a pixel is inside when a ray from its centre crosses
  // the outline an odd number of times.
  void Fill(const std::vector<DoublePoint>& poly) {
    // Fewer than three points enclose no area.
    if (!brush_.Visible || poly.size() < 3) return;
    double top = poly[0].Y, bottom = poly[0].Y;
    for (const DoublePoint& p : poly) {
      top = std::min(top, p.Y);
      bottom = std::max(bottom, p.Y);
    }
    // Only the rows whose pixel centres lie between the outline's top and bottom, and inside the
    // clip, are scanned.
    const int32_t y0 = std::max(clip_.Y, static_cast<int32_t>(std::ceil(top)));
    const int32_t y1 = std::min(clip_.Bottom() - 1, static_cast<int32_t>(std::floor(bottom)));
    std::vector<double> xs;
    for (int32_t y = y0; y <= y1; ++y) {
      xs.clear();
      for (size_t i = 0; i < poly.size(); ++i) {
        const DoublePoint& a = poly[i];
        const DoublePoint& b = poly[(i + 1) % poly.size()];
        // The half-open test counts a vertex shared by two edges only once and never counts a
        // horizontal edge, so the division below never divides by zero.
        if ((a.Y <= y && y < b.Y) || (b.Y <= y && y < a.Y)) {
          xs.push_back(a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y));
        }
      }
      std::sort(xs.begin(), xs.end());
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        const int32_t from = std::max(clip_.X, static_cast<int32_t>(std::ceil(xs[i])));
        // Crossings at 2.3 and 5.0 fill x = 3 and 4: from and to are both rounded up, and to is
        // exclusive.
        const int32_t to = std::min(clip_.Right(), static_cast<int32_t>(std::ceil(xs[i + 1])));
        for (int32_t x = from; x < to; ++x) SetPixel(canvas_, x, y, brush_.Colour);
      }
    }
  }

  // Fills the 4-connected area around the start, inside the box: up to the border colour, or
  // the area of the surface colour.
  void FloodFill(DoublePoint start, ColorValue colour, bool surface) {
    if (!brush_.Visible) return;
    const int32_t sx = RoundEven(start.X), sy = RoundEven(start.Y);
    const auto inside = [&](int32_t x, int32_t y) {
      if (x < clip_.X || y < clip_.Y || x >= clip_.Right() || y >= clip_.Bottom()) return false;
      const ColorValue c = GetPixel(canvas_, x, y);
      // Pixels already in the brush colour count as outside; this ends the fill in border mode,
      // where the newly set pixels would otherwise still differ from the border colour and be
      // filled again.
      if (c == brush_.Colour) return false;
      return surface ? c == colour : c != colour;
    };
    std::vector<Point> stack;
    if (inside(sx, sy)) stack.push_back({sx, sy});
    while (!stack.empty()) {
      const Point p = stack.back();
      stack.pop_back();
      // The same pixel can be pushed by several neighbours, so each popped point is checked again
      // before it is set.
      if (!inside(p.X, p.Y)) continue;
      SetPixel(canvas_, p.X, p.Y, brush_.Colour);
      stack.push_back({p.X + 1, p.Y});
      stack.push_back({p.X - 1, p.Y});
      stack.push_back({p.X, p.Y + 1});
      stack.push_back({p.X, p.Y - 1});
    }
  }

  void Select(uint32_t handle) {
    switch (handle) {
      case kStockWhiteBrush:
        brush_ = {true, kWhite};
        return;
      case kStockBlackBrush:
        brush_ = {true, kBlack};
        return;
      case kStockNullBrush:
        brush_.Visible = false;
        return;
      case kStockWhitePen:
        pen_ = {true, kWhite};
        return;
      case kStockBlackPen:
        pen_ = {true, kBlack};
        return;
      case kStockNullPen:
        pen_.Visible = false;
        return;
      default:
        break;
    }
    // A handle found in neither map leaves the current pen and brush as they were.
    if (auto p = pens_.find(handle); p != pens_.end()) pen_ = p->second;
    if (auto b = brushes_.find(handle); b != brushes_.end()) brush_ = b->second;
  }

  void Record(const Bytes& bytes, const RecordView& r) {
    const uint8_t* d = bytes.data();
    const auto point = [&](size_t at) { return Map(GetI32(d, at), GetI32(d, at + 4)); };
    switch (r.Type) {
      case kEmrMoveToEx:
        current_ = point(r.At + 8);
        return;
      case kEmrLineTo: {
        const DoublePoint to = point(r.At + 8);
        Line(current_, to);
        current_ = to;
        return;
      }
      case kEmrSetPixelV: {
        const DoublePoint p = point(r.At + 8);
        // The pixel colour is used as stored, through the same clip as lines.
        Plot(RoundEven(p.X), RoundEven(p.Y), static_cast<ColorValue>(GetU32(d, r.At + 16)));
        return;
      }
      case kEmrCreatePen:
        // Pen style 5 is the null pen.
        pens_[GetU32(d, r.At + 8)] = {(GetU32(d, r.At + 12) & 15) != 5,
                                      static_cast<ColorValue>(GetU32(d, r.At + 24) & 0xFFFFFF)};
        return;
      case kEmrExtCreatePen:
        pens_[GetU32(d, r.At + 8)] = {(GetU32(d, r.At + 28) & 15) != 5,
                                      static_cast<ColorValue>(GetU32(d, r.At + 40) & 0xFFFFFF)};
        return;
      case kEmrCreateBrushIndirect:
        // Brush style 1 is the hollow brush.
        brushes_[GetU32(d, r.At + 8)] = {GetU32(d, r.At + 12) != 1,
                                         static_cast<ColorValue>(GetU32(d, r.At + 16) & 0xFFFFFF)};
        return;
      case kEmrSelectObject:
        Select(GetU32(d, r.At + 8));
        return;
      case kEmrDeleteObject:
        // pen_ and brush_ hold copies, so deleting the selected object's handle leaves the current
        // drawing state unchanged.
        pens_.erase(GetU32(d, r.At + 8));
        brushes_.erase(GetU32(d, r.At + 8));
        return;
      case kEmrExtFloodFill:
        FloodFill(point(r.At + 8), static_cast<ColorValue>(GetU32(d, r.At + 16) & 0xFFFFFF),
                  GetU32(d, r.At + 20) == 1);
        return;
      default:
        break;
    }
    // Record kinds not handled above are skipped.
    if (!IsPointArray(r.Type)) return;
    const uint32_t count = GetU32(d, r.At + 24);
    std::vector<DoublePoint> pts;
    pts.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      if (Is16Bit(r.Type)) {
        // 16-bit points are 2-byte x and y pairs, four bytes a point.
        pts.push_back(Map(GetI16(d, r.At + 28 + 4 * i), GetI16(d, r.At + 30 + 4 * i)));
      } else {
        pts.push_back(point(r.At + 28 + 8 * i));
      }
    }
    switch (r.Type) {
      case kEmrPolygon:
      case kEmrPolygon16:
        // The outline is drawn after the fill, so the pen colour covers the fill's edge pixels.
        Fill(pts);
        for (size_t i = 0; i < pts.size(); ++i) Line(pts[i], pts[(i + 1) % pts.size()]);
        return;
      case kEmrPolyline:
      case kEmrPolyline16:
        for (size_t i = 1; i < pts.size(); ++i) Line(pts[i - 1], pts[i]);
        return;
      case kEmrPolyBezier:
      case kEmrPolyBezier16:
        // Curves share end points: 7 points give two curves, points 0 to 3 and 3 to 6; points left
        // over that cannot make a whole curve are dropped.
        for (size_t i = 0; i + 3 < pts.size(); i += 3) {
          Bezier(pts[i], pts[i + 1], pts[i + 2], pts[i + 3], nullptr);
        }
        return;
      default:  // the curves from the current position, which they move on
        for (size_t i = 0; i + 2 < pts.size(); i += 3) {
          Bezier(current_, pts[i], pts[i + 1], pts[i + 2], nullptr);
          current_ = pts[i + 2];
        }
        return;
    }
  }

  ImageBuffer& canvas_;
  Rect box_;
  Rect clip_;
  double sx_ = 1, sy_ = 1;
  DoublePoint current_;
  Pen pen_;
  Brush brush_;
  std::map<uint32_t, Pen> pens_;
  std::map<uint32_t, Brush> brushes_;
};

}  // namespace

// Accepts only data whose every record lies within the bytes, with a header first, an end record
// last and every field the other functions read present. It returns a copy of the bytes.
Result<Metafile> ReadMetafile(std::span<const uint8_t> bytes) {
  const auto bad = [](const std::string& why) {
    return Error{ErrorCode::kBadFormat, "not a metafile: " + why};
  };
  if (bytes.size() < kHeaderSize) return bad("too short");
  const uint8_t* d = bytes.data();
  if (GetU32(d, 0) != kEmrHeader || GetU32(d, 40) != kSignature) return bad("no header");
  bool ended = false;
  for (size_t at = 0; at < bytes.size();) {
    // Any bytes after the end record, or a tail too short for a record's prefix, are rejected.
    if (ended || at + 8 > bytes.size()) return bad("data after the end");
    const uint32_t type = GetU32(d, at), size = GetU32(d, at + 4);
    // The size is compared with what remains instead of adding it to at, which cannot overflow.
    if (size < 8 || size % 4 != 0 || size > bytes.size() - at) return bad("a record's size");
    if (type == kEmrHeader && (at != 0 || size < kHeaderSize)) return bad("a second header");
    if (IsPointArray(type)) {
      if (size < 28) return bad("a point record");
      const uint64_t count = GetU32(d, at + 24);
      // The count is read into 64 bits, so 28 + count * 8 cannot overflow before the comparison.
      if (28 + count * (Is16Bit(type) ? 4 : 8) > size) return bad("points beyond a record");
    }
    // The smallest record length that holds every field the player and RecolourMetafile read at
    // fixed offsets for this kind; for example, a flood fill's mode at 20 needs 24 bytes.
    const size_t need = type == kEmrCreatePen                                  ? 28
                        : type == kEmrExtCreatePen                             ? 44
                        : type == kEmrExtFloodFill                             ? 24
                        : type == kEmrSetPixelV                                ? 20
                        : type == kEmrCreateBrushIndirect                      ? 24
                        : type == kEmrMoveToEx || type == kEmrLineTo           ? 16
                        : type == kEmrSelectObject || type == kEmrDeleteObject ? 12
                        : type == kEmrSetTextColor || type == kEmrSetBkColor   ? 12
                                                                               : 8;
    if (size < need) return bad("a record too short for its fields");
    ended = type == kEmrEof;
    at += size;
  }
  if (!ended) return bad("no end record");
  // A size every transform and the player can work with.
  const int64_t w = int64_t{GetI32(d, 16)} - GetI32(d, 8),
                h = int64_t{GetI32(d, 20)} - GetI32(d, 12);
  const int64_t fw = int64_t{GetI32(d, 32)} - GetI32(d, 24),
                fh = int64_t{GetI32(d, 36)} - GetI32(d, 28);
  // A positive extent no larger than kPointLimit keeps the player's scales and Turned's results in
  // range.
  if (w <= 0 || h <= 0 || w > kPointLimit || h > kPointLimit) return bad("its size");
  if (fw < 0 || fh < 0 || fw > kMaxFrame || fh > kMaxFrame) return bad("its frame");
  return Metafile{Bytes(bytes.begin(), bytes.end())};
}

MetafileSize SizeOf(const Metafile& m) {
  const uint8_t* d = m.Data.data();
  // Read in 64 bits: a header changed by hand cannot overflow the differences.
  const auto span = [&](size_t lo, size_t hi) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{GetI32(d, hi)} - GetI32(d, lo), -kPointLimit, kMaxFrame));
  };
  return {span(8, 16), span(12, 20), span(24, 32), span(28, 36)};
}

void RecolourMetafile(Metafile& m, ColorValue colour) {
  uint8_t* d = m.Data.data();
  for (const RecordView& r : Records(m.Data)) {
    size_t at = 0;
    switch (r.Type) {
      case kEmrSetPixelV:
      case kEmrCreateBrushIndirect:
      case kEmrExtFloodFill:
        // The colour fields of these kinds all sit at offset 16 within the record.
        at = 16;
        break;
      case kEmrSetTextColor:
      case kEmrSetBkColor:
        at = 8;
        break;
      case kEmrCreatePen:
        at = 24;
        break;
      case kEmrExtCreatePen:
        at = 40;
        break;
      default:
        continue;
    }
    // All 32 bits are written; on playback, pen, brush and flood-fill colours keep only their low
    // 24 bits.
    PutU32(d, r.At + at, static_cast<uint32_t>(colour));
  }
}

void FlipMetafile(Metafile& m, bool flipH, bool flipV) {
  const MetafileSize s = SizeOf(m);
  // The header is rewritten with a zero origin even when nothing is flipped.
  SetSize(m, s);
  if (!flipH && !flipV) return;
  ForEachPoint(m, [&](int32_t& x, int32_t& y) {
    // With W = 100, x = 0 becomes 99 and x = 99 becomes 0.
    if (flipH) x = s.W - x - 1;
    if (flipV) y = s.H - y - 1;
  });
}

void RotateMetafile(Metafile& m, double degrees) {
  const MetafileSize s = SizeOf(m);
  const double theta = degrees * std::numbers::pi / 180;
  const double c = std::cos(theta), sn = std::sin(theta);
  const Point size = TurnedSize(s.W, s.H, c, sn);
  // The frame is turned by the same angle, so it keeps matching the turned extent.
  const Point frame = TurnedSize(s.FrameW, s.FrameH, c, sn);
  const int32_t cx = s.W / 2, cy = s.H / 2;
  // These offsets centre the turned picture in its new extent. Example at 90 degrees with W = 4
  // and H = 2: the size is (2, 4), so ox = -1 and oy = 1, and the corner (0, 0) lands on (1, 0).
  const int32_t ox = (size.X - s.W) / 2, oy = (size.Y - s.H) / 2;
  ForEachPoint(m, [&](int32_t& x, int32_t& y) {
    const Point t = Turned(x, y, cx, cy, ox, oy, c, sn);
    x = t.X;
    y = t.Y;
  });
  SetSize(m, {size.X, size.Y, frame.X, frame.Y});
}

void PlayMetafile(const Metafile& m, ImageBuffer& canvas, const Rect& box) {
  // An empty box or a canvas with no width draws nothing.
  if (box.W <= 0 || box.H <= 0 || canvas.Width == 0) return;
  Player(canvas, box, SizeOf(m)).Play(m.Data);
}

// ---- Writing

MetafileWriter::MetafileWriter(int32_t w, int32_t h) : w_(w), h_(h) {}

void MetafileWriter::Add(uint32_t type, std::span<const uint8_t> body) {
  const size_t at = records_.size();
  // The body is padded with zeros to a multiple of 4, as ReadMetafile requires: a 13-byte body
  // gives a 24-byte record.
  const size_t size = 8 + ((body.size() + 3) & ~size_t{3});
  records_.resize(at + size, 0);
  PutU32(records_.data(), at, type);
  PutU32(records_.data(), at + 4, static_cast<uint32_t>(size));
  std::copy(body.begin(), body.end(), records_.begin() + static_cast<long>(at + 8));
  ++count_;
}

namespace {
void PutWords(std::vector<uint8_t>& out, std::initializer_list<uint32_t> words) {
  for (const uint32_t w : words) {
    const size_t at = out.size();
    out.resize(at + 4);
    PutU32(out.data(), at, w);
  }
}
}  // namespace

void MetafileWriter::CreatePen(uint32_t handle, ColorValue colour) {
  std::vector<uint8_t> b;
  // The colour lands at offset 24 of the record, where the player reads it; style 0 is not the
  // null style, so the pen is visible.
  PutWords(b, {handle, 0, 1, 0, static_cast<uint32_t>(colour)});
  Add(kEmrCreatePen, b);
  // The header's handle count is one more than the highest handle created, in 16 bits.
  handles_ = std::max<uint16_t>(handles_, static_cast<uint16_t>(handle + 1));
}

void MetafileWriter::CreateBrush(uint32_t handle, ColorValue colour) {
  std::vector<uint8_t> b;
  // The colour lands at offset 16, and style 0 is not the hollow style, so the brush is visible.
  PutWords(b, {handle, 0, static_cast<uint32_t>(colour), 0});
  Add(kEmrCreateBrushIndirect, b);
  handles_ = std::max<uint16_t>(handles_, static_cast<uint16_t>(handle + 1));
}

void MetafileWriter::Select(uint32_t handle) {
  std::vector<uint8_t> b;
  PutWords(b, {handle});
  Add(kEmrSelectObject, b);
}

void MetafileWriter::Points(uint32_t type, const std::vector<Point>& points) {
  std::vector<uint8_t> b;
  // The bounding rectangle the reader expects before the count, so the points then start at offset
  // 28 of the record.
  int32_t l = kPointLimit, t = kPointLimit, r = -kPointLimit, bo = -kPointLimit;
  for (const Point& p : points) {
    l = std::min(l, p.X);
    t = std::min(t, p.Y);
    r = std::max(r, p.X);
    bo = std::max(bo, p.Y);
  }
  PutWords(b, {static_cast<uint32_t>(l), static_cast<uint32_t>(t), static_cast<uint32_t>(r),
               static_cast<uint32_t>(bo), static_cast<uint32_t>(points.size())});
  for (const Point& p : points)
    PutWords(b, {static_cast<uint32_t>(p.X), static_cast<uint32_t>(p.Y)});
  Add(type, b);
}

void MetafileWriter::MoveTo(Point p) {
  std::vector<uint8_t> b;
  PutWords(b, {static_cast<uint32_t>(p.X), static_cast<uint32_t>(p.Y)});
  Add(kEmrMoveToEx, b);
}

void MetafileWriter::LineTo(Point p) {
  std::vector<uint8_t> b;
  PutWords(b, {static_cast<uint32_t>(p.X), static_cast<uint32_t>(p.Y)});
  Add(kEmrLineTo, b);
}

void MetafileWriter::FloodFill(Point p, ColorValue colour, uint32_t mode) {
  std::vector<uint8_t> b;
  PutWords(b, {static_cast<uint32_t>(p.X), static_cast<uint32_t>(p.Y),
               static_cast<uint32_t>(colour), mode});
  Add(kEmrExtFloodFill, b);
}

Bytes MetafileWriter::Finish() {
  std::vector<uint8_t> eof;
  // With its 8-byte prefix this record is 20 bytes long, the value its last word repeats.
  PutWords(eof, {0, 16, 20});
  Add(kEmrEof, eof);
  Bytes out(kHeaderSize, 0);
  uint8_t* h = out.data();
  // 96 pixels an inch: a pixel is 2540 / 96 hundredths of a millimetre.
  const auto frame = [](int32_t px) { return static_cast<uint32_t>(px * 2540 / 96); };
  PutU32(h, 0, kEmrHeader);
  PutU32(h, 4, kHeaderSize);
  // Bounds are written as 0, 0, w, h, so SizeOf reads back w and h.
  PutU32(h, 16, static_cast<uint32_t>(w_));
  PutU32(h, 20, static_cast<uint32_t>(h_));
  PutU32(h, 32, frame(w_));
  PutU32(h, 36, frame(h_));
  PutU32(h, 40, kSignature);
  PutU32(h, 44, 0x10000);
  PutU32(h, 48, static_cast<uint32_t>(kHeaderSize + records_.size()));
  // count_ counts only the added records, so one is added for the header.
  PutU32(h, 52, count_ + 1);
  PutU16(h, 56, handles_);
  PutU32(h, 72, 1024);  // the reference device: 1024 x 768 pixels, 270 x 203 mm
  PutU32(h, 76, 768);
  PutU32(h, 80, 270);
  PutU32(h, 84, 203);
  out.insert(out.end(), records_.begin(), records_.end());
  return out;
}

}  // namespace orvik
