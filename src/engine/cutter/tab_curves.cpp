/*
 * Builds tab curves and draws them on the edges between pieces. PrepareTabShapes turns the sixteen
 * control-point lists into measured shapes. SetUpShapeStyle and ShapeCandidates decide which curve
 * types a style allows, and AssignSides picks which way each shared edge's tab bulges, giving the
 * twin edge the opposite side. DrawEdge picks a candidate type and mirror and calls PlaceTab.
 * PlaceTab uses FitTab to map the curve onto the edge, with its depth limited by the room to both
 * piece sites. It samples the cubic segments once and draws them only if ClearanceCheck passes.
 * Failing that, the style's fallbacks are tried, then a straight line.
 */
#include "cutter/tab_curves.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/random.h"
#include "core/rounding.h"

namespace orvik {
namespace {

// The sixteen hand-drawn curves, as whole-number control points.
const std::initializer_list<int> kTabPoints[kTabShapeCount] = {
    // 0: the classic knob on a neck
    {0,  31, 11, 32, 21, 44, 37, 44, 47, 45, 52,  39, 54,  32, 55,  17, 41,
     17, 43, 9,  43, 4,  50, -1, 64, 0,  77, -1,  84, 4,   84, 9,   86, 17,
     72, 17, 73, 32, 75, 39, 80, 45, 90, 44, 106, 44, 116, 32, 127, 31},
    // 1: a double wave with two small knobs
    {0,  31, 19, 19, 47, 19, 42, 31, 30, 42, 43, 47, 53, 47, 63, 47,  72, 41,  64,
     31, 56, 21, 65, 15, 75, 15, 85, 15, 98, 20, 86, 31, 81, 43, 109, 43, 127, 31},
    // 2: a knob sunk into a wide dip
    {0,  31, 9,  45, 19, 55, 33, 59, 47, 60, 54,  56, 52,  50, 49,  47, 45,
     44, 46, 40, 48, 35, 55, 30, 64, 31, 72, 30,  79, 35,  81, 40,  82, 44,
     78, 47, 75, 50, 73, 56, 80, 60, 94, 59, 108, 55, 118, 45, 127, 31},
    // 3: a full S
    {0,  31, 8,  49, 23, 57, 34, 58,  51, 60,  64, 46,  64,
     31, 64, 16, 77, 2,  94, 4,  105, 5,  120, 13, 127, 31},
    // 4: an S with a flatter second half
    {0,  31, 8,  49, 23, 57, 34, 58,  51, 60,  64, 46,  64,
     31, 69, 22, 77, 14, 93, 16, 103, 16, 119, 21, 127, 31},
    // 5: an S with a flatter first half
    {0,  31, 21, 36, 23, 49, 40, 51,  52, 52,  62, 45,  64,
     31, 64, 16, 77, 2,  94, 4,  105, 5,  120, 13, 127, 31},
    // 6: a hooked knob
    {0,  31, 25, 31, 32, 47, 46, 47, 63, 47, 68, 39, 68, 32, 69, 21, 61,  18, 52,  24, 44,  26,
     39, 22, 38, 17, 37, 1,  56, 0,  62, 0,  88, 1,  88, 26, 98, 29, 107, 32, 118, 32, 127, 31},
    // 7: a large spiral
    {0,  41, 9,  69, 30, 79, 54, 80, 77, 75, 85, 61, 85, 49, 84, 36,  73, 31,  66,
     36, 57, 36, 53, 58, 34, 46, 14, 22, 50, 1,  64, 0,  92, 0,  113, 14, 127, 41},
    // 8: a spiral with a long run-in
    {0,  41, 16, 43, 41, 61, 63, 61, 85, 60, 97, 50, 94, 38,  93, 30,  83, 25,  76,
     29, 69, 38, 55, 34, 56, 25, 60, 4,  73, -1, 90, 0,  108, 2,  121, 14, 127, 41},
    // 9: a curl
    {0,  31, 10, 41, 34, 65, 59, 60, 79, 59, 80, 42, 80, 41, 81, 25,  71, 20,  59,
     18, 52, 17, 38, 24, 39, 16, 40, 9,  50, 1,  64, 0,  92, 0,  113, 14, 127, 31},
    // 10: a low bump between two notches
    {0,  31, 9,  32, 18, 45, 30, 42,  43, 43,  43, 25,  64,
     26, 84, 25, 84, 43, 97, 42, 109, 45, 118, 32, 127, 31},
    // 11: a shallow arc
    {0, 31, 13, 28, 33, 18, 64, 18, 95, 18, 113, 28, 127, 31},
    // 12: a low S
    {0,  31, 8,  41, 24, 46, 34, 46,  50, 48,  58, 40,  64,
     31, 69, 22, 77, 14, 93, 16, 103, 16, 119, 21, 127, 31},
    // 13: a bell
    {0, 31, 14, 31, 24, 27, 31, 19,  43, 6,   48, 0,   64,
     0, 79, 0,  84, 6,  96, 19, 103, 27, 113, 31, 127, 31},
    // 14: a wide mushroom
    {0,  31, 7,   31, 14, 39, 21, 40, 30, 44, 40, 42, 40,  35, 40,  29, 27,  27, 34,  16, 37,
     11, 44, 9,   51, 7,  55, 5,  58, 6,  64, 6,  69, 6,   72, 5,   76, 7,   83, 9,   90, 11,
     93, 16, 100, 27, 87, 29, 87, 35, 87, 42, 97, 44, 106, 40, 113, 39, 120, 31, 127, 31},
    // 15: a knob on a straight neck
    {0,  31, 6,  31, 15, 36, 35, 35, 44, 33, 45, 34,  53, 30,  53, 26,  53, 23, 53,
     20, 46, 18, 43, 15, 43, 10, 43, 2,  52, 0,  59,  0,  61,  0,  62,  0,  64, 0,
     65, 0,  66, 0,  68, 0,  75, 0,  84, 2,  84, 10,  84, 15,  81, 18,  74, 20, 74,
     23, 74, 26, 74, 30, 82, 34, 83, 33, 92, 35, 112, 36, 121, 31, 127, 31},
};

struct Pt {
  double X, Y;
};

}  // namespace

TabShapeTable PrepareTabShapes() {
  TabShapeTable table{};
  for (int t = 0; t < kTabShapeCount; ++t) {
    TabShape& s = table[t];
    int i = 0;
    // The values are stored as alternating x and y, so point j is at Points[2j] and Points[2j +
    // 1].
    for (int v : kTabPoints[t]) s.Points[i++] = static_cast<float>(v);
    // Example: shape 11 has 14 values, so 56 bytes and 7 points, which make two cubic segments
    // sharing the middle anchor.
    s.ByteCount = i * 4;  // 8 bytes a point
    s.PointCount = s.ByteCount / 8;
    s.Base = RoundEven(s.Points[1]);
    // Base is the first point's y and Width the last point's x, which is 127 for every listed
    // shape.
    s.Width = RoundEven(s.Points[2 * (s.PointCount - 1)]);
    int32_t lowest = s.Base, highest = s.Base;
    // Only anchors, every third point, count toward the extent; control points are ignored. For
    // shape 11 the anchors have y 31, 18 and 31, so Up = 31 - 18 + 1 = 14 and Down = 1.
    for (int k = 0; k < s.PointCount / 3 + 1; ++k) {
      const int32_t y = RoundEven(s.Points[2 * (3 * k) + 1]);
      lowest = std::min(lowest, y);
      highest = std::max(highest, y);
    }
    s.Up = s.Base - lowest + 1;
    s.Down = highest - s.Base + 1;
  }
  return table;
}

ShapeStyleSetup SetUpShapeStyle(ShapeKind shapeStyle) {
  using enum TabType;
  ShapeStyleSetup setup;
  setup.Style = shapeStyle;
  // Fallbacks are tried in this order after the chosen type fails to fit.
  auto set = [&](std::initializer_list<TabType> items) {
    for (TabType v : items) setup.Fallbacks.Items[setup.Fallbacks.Count++] = v;
  };
  switch (shapeStyle) {
    case ShapeKind::kModern:
      set({kNotchedBump});
      // Modern tabs take their side from the edge's direction instead of at random.
      setup.SideByOrientation = true;
      break;
    case ShapeKind::kCurl:
      set({kSpiral, kHookedKnob, kRunInSpiral, kCurl, kFlatEndS, kFlatStartS, kNotchedBump,
           kShallowArc, kLowS});
      break;
    case ShapeKind::kArtistic:
      set({kNotchedBump, kShallowArc, kLowS});
      break;
    default:
      set({kKnob, kDoubleWave, kNotchedBump, kShallowArc});
      break;
  }
  return setup;
}

double RoomToEdge(double x1, double y1, double x2, double y2, double sx, double sy) {
  // The distance from the site to the edge's line, found as 2 * area / base with Heron's formula.
  // Example: edge (0,0) to (10,0) and site (5,4) give an area of 20, so a room of 4.
  const double a = std::hypot(x2 - sx, y2 - sy), b = std::hypot(x1 - sx, y1 - sy);
  const double c = std::hypot(x1 - x2, y1 - y2);
  // A zero-length edge has no line and gives 0 room.
  if (c == 0) return 0;
  const double s = (a + b + c) / 2;
  // Rounding can push the product of a flat triangle just below zero.
  return 2 * std::sqrt(std::max(0.0, s * (s - a) * (s - b) * (s - c))) / c;
}

namespace {

// Straight one-pixel line without its last point: the pixels of a polyline segment.
void PolylineStep(ImageBuffer& buf, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorValue c) {
  // A Bresenham walk of max(adx, ady) steps, so the end pixel is never plotted; pixels outside the
  // buffer are skipped, and equal ends plot nothing.
  const int32_t adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
  const int32_t sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
  int32_t x = x1, y = y1;
  auto plot = [&] {
    if (x >= 0 && y >= 0 && x < buf.Width && y < buf.Height) SetPixel(buf, x, y, c);
  };
  if (adx >= ady) {
    int32_t err = 2 * ady - adx;
    for (int32_t i = 0; i < adx; ++i) {
      plot();
      x += sx;
      if (err >= 0) y += sy, err -= 2 * adx;
      err += 2 * ady;
    }
  } else {
    int32_t err = 2 * adx - ady;
    for (int32_t i = 0; i < ady; ++i) {
      plot();
      y += sy;
      if (err >= 0) x += sx, err -= 2 * ady;
      err += 2 * adx;
    }
  }
}

// Samples of a mapped curve, segment by segment (each segment walked from its last anchor to
// its first); the check and the drawing both use them, so both see the same pixels.
std::vector<std::vector<std::pair<int32_t, int32_t>>> SampleCurve(const std::vector<Pt>& p) {
  std::vector<std::vector<std::pair<int32_t, int32_t>>> segments;
  // Segments share anchors: points 3i to 3i+3 form segment i.
  const int count = (static_cast<int>(p.size()) - 1) / 3;
  for (int i = 0; i < count; ++i) {
    const Pt* q = &p[3 * i];
    const double chord = std::hypot(q[3].X - q[0].X, q[3].Y - q[0].Y);
    // About one sample per 3 pixels of chord, clamped to 1 to 150. Example: a chord of 60 gives 20
    // steps and 21 samples.
    const int n = std::clamp(RoundEven(chord / 3), 1, 150);
    std::vector<std::pair<int32_t, int32_t>> samples;
    samples.reserve(n + 1);
    for (int k = 0; k <= n; ++k) {
      const double t = static_cast<double>(k) / n, u = 1 - t;
      // C(3, j) (1 - t)^j t^(3 - j) p(j)
      const double w[4] = {t * t * t, 3 * u * t * t, 3 * u * u * t, u * u * u};
      double x = 0, y = 0;
      for (int j = 0; j < 4; ++j) x += w[j] * q[j].X, y += w[j] * q[j].Y;
      samples.push_back({RoundEven(x), RoundEven(y)});
    }
    segments.push_back(std::move(samples));
  }
  return segments;
}

struct ClearanceCheck {
  const ImageBuffer& Canvas;
  const JigsawState& S;
  // C is the reach of the straight probes; Cd, the reach of the diagonal ones, is about C / sqrt
  // 2, so both cover about the same distance.
  int32_t C, Cd;
  int32_t Px, Py, Qx, Qy;  // the edge's ends
  int32_t Ox, Oy, Tx, Ty;  // the two sites

  // Pixels within C of either end are exempt, since the edge's other lines meet there.
  bool NearEnd(int32_t x, int32_t y) const {
    return (std::abs(x - Px) < C && std::abs(y - Py) < C) ||
           (std::abs(x - Qx) < C && std::abs(y - Qy) < C);
  }
  bool Inside(int32_t x, int32_t y) const {
    return x >= S.JigsL && x <= S.JigsR && y >= S.JigsT && y <= S.JigsB;
  }

  // box grows with every sample visited, including those before a failure.
  bool Passes(const std::vector<std::vector<std::pair<int32_t, int32_t>>>& segments,
              Rect& box) const {
    box = {};
    for (const auto& seg : segments) {
      for (size_t k = 0; k < seg.size(); ++k) {
        const auto [x, y] = seg[k];
        box = Including(box, x, y);
        if (!Inside(x, y)) return false;
        if (NearEnd(x, y)) continue;
        if (k > 0) {
          // A curve through a site would cut it off from its own piece. Two samples on one
          // pixel give no line to test.
          const auto [px, py] = seg[k - 1];
          const int64_t dx = x - px, dy = y - py;
          if (dx != 0 || dy != 0) {
            for (auto [sx, sy] : {std::pair{Ox, Oy}, std::pair{Tx, Ty}}) {
              // A zero cross product means the site lies on the infinite line through the two
              // samples. Example: samples (0,0) and (2,1) with a site at (4,2) give 2 * 2 - 1 * 4
              // = 0, so the curve fails.
              if (dx * (sy - py) - dy * (sx - px) == 0) return false;
            }
          }
        }
        static constexpr int kDirs[8][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                            {-1, -1}, {1, -1}, {1, 1},  {-1, 1}};
        // Probes in eight directions from each sample stop at the cut area's border; any pixel
        // that is not white fails the curve.
        for (int d = 0; d < 8; ++d) {
          const int32_t reach = d < 4 ? C : Cd;
          for (int32_t step = 1; step <= reach; ++step) {
            const int32_t sx = x + kDirs[d][0] * step, sy = y + kDirs[d][1] * step;
            if (!Inside(sx, sy)) break;
            if (NearEnd(sx, sy)) continue;
            if (GetPixel(Canvas, sx, sy) != kWhite) return false;
          }
        }
      }
    }
    return true;
  }
};

}  // namespace

TabFit FitTab(const TabContext& ctx, const TabRequest& r) {
  TabFit fit;
  const JigsawState& s = ctx.State;
  const TabShape& shape = ctx.Shapes[static_cast<size_t>(r.Type)];
  // P is the end with the smaller x on a mostly level edge, the smaller y on a steep one.
  int32_t px = r.X1, py = r.Y1, qx = r.X2, qy = r.Y2;
  const bool level = std::abs(qx - px) >= std::abs(qy - py);
  if ((level && qx < px) || (!level && qy < py)) std::swap(px, qx), std::swap(py, qy);
  fit.Px = px, fit.Py = py, fit.Qx = qx, fit.Qy = qy;
  // A zero-length edge is marked Empty, and PlaceTab counts it as placed without drawing anything.
  if (px == qx && py == qy) {
    fit.Empty = true;
    return fit;
  }
  // Example: px 3 and qx 8 give mx 5.
  const double mx = (px + qx) / 2, my = (py + qy) / 2;  // integer halves, toward zero
  const double len = std::hypot(qx - px, qy - py);
  const double nx = (qx - px) / len, ny = (qy - py) / len;
  // N is the unit normal. For a level edge running left to right, Side 1 gives N = (0, -1), up in
  // the image, and Side 0 gives down. For a steep edge running downward, Side 1 points right and
  // Side 0 left.
  const double Nx = r.Side == 1 ? ny : -ny, Ny = r.Side == 1 ? -nx : nx;

  // The tab may not reach a site: the room on its side limits how far it sticks out, the room
  // on the other side how far it dips back.
  const double scale = len / shape.Width;
  double k = scale * shape.Base;
  // y = 0 of the shape maps k across the edge, so u is how far the anchors reach along N and d how
  // far they reach back.
  const double u = scale * shape.Up, d = scale * shape.Down;
  const bool ownOnTabSide = (r.OwnX - mx) * Nx + (r.OwnY - my) * Ny > 0;
  const double r1 = ownOnTabSide ? r.RoomOwn : r.RoomOther;
  const double r2 = ownOnTabSide ? r.RoomOther : r.RoomOwn;
  if (r1 < u + 1 && r2 < d + 1) {
    // k is scaled so the reach falls about one unit of depth short of the room, on the tighter
    // side when both are short. Example: scale 1, Base 31, Up 14, r1 10 gives k = 10 * 31 / 14 -
    // 1, about 21.1, so the reach is about 9.5.
    k = d / r2 >= u / r1 ? r2 * k / d - 1 : r1 * k / u - 1;
  } else if (r1 < u + 1) {
    k = r1 * k / u - 1;
  } else if (r2 < d + 1) {
    k = r2 * k / d - 1;
  }

  // Keep the apex inside the picture.
  double ax = RoundEven(mx + k * Nx), ay = RoundEven(my + k * Ny);
  // Moves the apex along its line from the midpoint onto the given horizontal or vertical line,
  // then makes k the new distance.
  auto pullTo = [&](bool onY, double line) {
    const double dx = ax - mx, dy = ay - my;
    if (onY && dy != 0) {
      const double t = (line - my) / dy;
      ax = RoundEven(mx + t * dx), ay = RoundEven(line);
    } else if (!onY && dx != 0) {
      const double t = (line - mx) / dx;
      ax = RoundEven(line), ay = RoundEven(my + t * dy);
    }
    k = std::hypot(ax - mx, ay - my);
  };
  // Each test pairs a side with the image border its normal can point at; only the first matching
  // test is applied.
  if (r.Side == 1 && ay < 0) {
    pullTo(true, 2);
  } else if (r.Side == 0 && ay >= s.ImageH) {
    pullTo(true, s.ImageH - 2);
  } else if (r.Side == 0 && ax < 0) {
    pullTo(false, 2);
  } else if (r.Side == 1 && ax >= s.ImageW) {
    pullTo(false, s.ImageW - 2);
  }
  fit.Depth = k;
  fit.ApexX = ax, fit.ApexY = ay;

  fit.Points.resize(shape.PointCount);
  for (int i = 0; i < shape.PointCount; ++i) {
    // Mirroring reverses the point order and reflects x about Width, so the curve still runs from
    // P to Q but flipped end for end.
    const int src = r.Mirror ? shape.PointCount - 1 - i : i;
    const double x = r.Mirror ? shape.Width - shape.Points[2 * src] : shape.Points[2 * src];
    const double y = shape.Points[2 * src + 1];
    // across = k / Base * (Base - y), so y = Base lies on the edge and y = 0 lies k away along N.
    const double along = scale * x, across = k / shape.Base * (shape.Base - y);
    fit.Points[i] = {px + along * nx + across * Nx, py + along * ny + across * Ny};
  }
  return fit;
}

TabResult PlaceTab(const TabContext& ctx, const TabRequest& r, ColorValue colour) {
  TabResult result;
  const TabFit fit = FitTab(ctx, r);
  if (fit.Empty) {
    result.Placed = true;
    return result;
  }
  std::vector<Pt> pts;
  pts.reserve(fit.Points.size());
  for (const auto& [x, y] : fit.Points) pts.push_back({x, y});
  const JigsawState& s = ctx.State;
  const int32_t px = fit.Px, py = fit.Py, qx = fit.Qx, qy = fit.Qy;
  const auto segments = SampleCurve(pts);
  // Example: TileS 40 gives C = 4 and Cd = round(2.83) = 3.
  const int32_t c = s.TileS / 10;
  const ClearanceCheck check{ctx.Canvas, s,      c,        RoundEven(c / std::sqrt(2.0)),
                             px,         py,     qx,       qy,
                             r.OwnX,     r.OwnY, r.OtherX, r.OtherY};
  // On failure Placed stays false and the caller tries another shape; Box keeps the extent reached
  // so far.
  if (!check.Passes(segments, result.Box)) return result;
  for (const auto& seg : segments) {
    for (size_t i = 0; i + 1 < seg.size(); ++i) {
      PolylineStep(ctx.Canvas, seg[i].first, seg[i].second, seg[i + 1].first, seg[i + 1].second,
                   colour);
    }
  }
  // The polylines leave out their last points; only the curve's very first one is not the
  // start of another segment.
  const int32_t fx = RoundEven(pts[0].X), fy = RoundEven(pts[0].Y);
  if (fx >= 0 && fy >= 0 && fx < ctx.Canvas.Width && fy < ctx.Canvas.Height) {
    SetPixel(ctx.Canvas, fx, fy, colour);
  }
  result.Placed = true;
  result.Drawn = true;
  return result;
}

void AssignSides(std::span<CutCell> cells, const ShapeStyleSetup& style, RandomGenerator& rng) {
  for (int32_t d = 0; d < static_cast<int32_t>(cells.size()); ++d) {
    CutCell& cell = cells[d];
    for (int32_t i = 0; i < cell.EdgeCount; ++i) {
      CutEdge& e = cell.Edges[i];
      // Each shared edge is handled once, from the lower-index cell; short, inactive and outer
      // edges are skipped.
      if (!e.Active || e.Length <= 3 || e.Neighbour < 0 || e.Neighbour <= d) continue;
      uint8_t side;
      if (style.SideByOrientation) {
        // Steep edges get side 1 and level edges side 0.
        side = std::abs(e.Y1 - e.Y2) > std::abs(e.X1 - e.X2) ? 1 : 0;
      } else {
        side = static_cast<uint8_t>(rng.Random(2));
      }
      e.Side = side;
      // The twin edge gets the opposite side, so both cells agree on the bulge.
      if (e.Twin >= 0) cells[e.Neighbour].Edges[e.Twin].Side = side ^ 1;
    }
  }
}

ShapeList ShapeCandidates(const TabContext& ctx, const CutEdge& e) {
  const JigsawState& s = ctx.State;
  const double L = e.Length, tileS = s.TileS;
  using enum TabType;
  ShapeList list;
  auto set = [&](std::initializer_list<TabType> items) {
    for (TabType v : items) list.Items[list.Count++] = v;
  };
  switch (ctx.Style.Style) {
    case ShapeKind::kModern:
      // Edges touching the left or bottom of the cut area get kFlatEndS; those touching the right
      // or top get kFlatStartS. The left and bottom test runs first.
      if (e.X1 == s.JigsL || e.X2 == s.JigsL || e.Y2 == s.JigsB) {
        set({kFlatEndS});
      } else if (e.X1 == s.JigsR || e.X2 == s.JigsR || e.Y1 == s.JigsT) {
        set({kFlatStartS});
      } else {
        set({kFullS});
      }
      break;
    case ShapeKind::kCurl: {
      // Both ends must lie strictly inside horizontally, with Y1 below the top and Y2 above the
      // bottom.
      const bool inside = e.X1 > s.JigsL && e.X1 < s.JigsR && e.X2 > s.JigsL && e.X2 < s.JigsR &&
                          e.Y1 > s.JigsT && e.Y2 < s.JigsB;
      if (L <= tileS && inside) {
        set({kHookedKnob, kSpiral, kRunInSpiral, kCurl});
      } else {
        set({kHookedKnob, kRunInSpiral, kCurl});
      }
      break;
    }
    case ShapeKind::kArtistic:
      if (L <= tileS) {
        set({kKnob, kBell, kMushroom, kStraightKnob, kNotchedBump, kShallowArc, kLowS});
      } else {
        set({kKnob, kDoubleWave, kHookedKnob, kBell, kMushroom, kStraightKnob});
      }
      break;
    default:
      // Example with TileS 40: L 15 gives a shallow arc, L 30 a knob, and L 50, over 48, a double
      // wave.
      if (L <= tileS * 6 / 5) {
        set({L < tileS / 2 ? kShallowArc : kKnob});
      } else {
        set({kDoubleWave});
      }
  }
  return list;
}

bool DrawEdge(const TabContext& ctx, std::span<const Piece> pieces, int32_t d, const CutEdge& e,
              ColorValue colour, Rect& box) {
  const int32_t n = e.Neighbour;
  // Only the lower-index cell draws a shared edge; edges without a neighbour are not drawn here.
  if (n < 0 || n < d) return false;
  const JigsawState& s = ctx.State;
  const int32_t x1 = RoundEven(e.X1), y1 = RoundEven(e.Y1);
  const int32_t x2 = RoundEven(e.X2), y2 = RoundEven(e.Y2);
  // Example: TileS 48 makes every edge under 16 pixels straight. No tab is drawn, so the result is
  // false.
  if (e.Length <= 3 || e.Length < s.TileS / 3.0) {
    DrawLine(ctx.Canvas, x1, y1, x2, y2, colour);
    return false;
  }
  const Piece& own = pieces[d];
  const Piece& other = pieces[n];
  TabRequest r;
  r.X1 = x1, r.Y1 = y1, r.X2 = x2, r.Y2 = y2;
  r.OwnX = own.CenterX, r.OwnY = own.CenterY;
  r.OtherX = other.CenterX, r.OtherY = other.CenterY;
  r.RoomOwn = RoomToEdge(x1, y1, x2, y2, own.CenterX, own.CenterY);
  r.RoomOther = RoomToEdge(x1, y1, x2, y2, other.CenterX, other.CenterY);
  r.Side = e.Side;

  const bool byOrientation = ctx.Style.SideByOrientation;
  auto orientationMirror = [&] { return !(std::abs(x1 - x2) < std::abs(y1 - y2)); };
  // One try with the edge's side and the chosen mirror; without orientation rules, three more
  // with the mirror and the side flipped.
  auto tryType = [&](TabType type, bool mirror) {
    r.Type = type;
    // The four tries are (side, mirror), (side, flipped mirror), (flipped side, mirror) and
    // (flipped side, flipped mirror).
    const int sides[4] = {e.Side, e.Side, e.Side ^ 1, e.Side ^ 1};
    const bool mirrors[4] = {mirror, !mirror, mirror, !mirror};
    for (int i = 0; i < (byOrientation ? 1 : 4); ++i) {
      r.Side = sides[i];
      r.Mirror = mirrors[i];
      const TabResult t = PlaceTab(ctx, r, colour);
      if (t.Placed) {
        // box is set only when a curve was actually drawn.
        if (t.Drawn) box = t.Box;
        return t;
      }
    }
    return TabResult{};
  };

  const ShapeList candidates = ShapeCandidates(ctx, e);
  const TabType type = candidates.Items[ctx.Rng.Random(candidates.Count)];
  bool mirror = byOrientation ? orientationMirror() : ctx.Rng.Random(2) == 1;
  // Near the cut area's left or top the run-in spiral is never mirrored; near the right or bottom
  // it always is.
  if (type == TabType::kRunInSpiral) {
    if (x1 <= s.JigsL || x2 <= s.JigsL || y1 <= s.JigsT) {
      mirror = false;
    } else if (x1 >= s.JigsR || x2 >= s.JigsR || y2 >= s.JigsB) {
      mirror = true;
    }
  }
  TabResult t = tryType(type, mirror);
  // Each fallback gets a fresh mirror and is tried in order until one is placed.
  for (int i = 0; i < ctx.Style.Fallbacks.Count && !t.Placed; ++i) {
    mirror = byOrientation ? orientationMirror() : ctx.Rng.Random(2) == 1;
    t = tryType(ctx.Style.Fallbacks.Items[i], mirror);
  }
  // When no shape fits, the edge is drawn straight and no box is reported.
  if (!t.Placed) {
    DrawLine(ctx.Canvas, x1, y1, x2, y2, colour);
    return false;
  }
  return t.Drawn;
}

}  // namespace orvik
