#include "cutter/picture_pieces.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

#include "core/rounding.h"
#include "cutter/piece_grid.h"

namespace orvik {
namespace {

bool IsPicture(std::span<const Piece> pieces, int32_t i) {
  return i >= 0 && i < static_cast<int32_t>(pieces.size()) && pieces[i].StyleMark != 0;
}

bool Inner(int32_t row, int32_t col, const JigsawState& s) {
  return row >= 1 && row <= s.TilePY - 2 && col >= 1 && col <= s.TilePX - 2;
}

// ---- Walking along lines

struct DPoint {
  double X = 0;
  double Y = 0;
};

Point Rounded(DPoint p) {
  return {RoundEven(p.X), RoundEven(p.Y)};
}

// Visits the pixels of the line from a to b, a first; stops at the first pixel visit accepts.
std::optional<Point> Walk(Point a, Point b, const std::function<bool(Point)>& visit) {
  int32_t x = a.X, y = a.Y;
  const int32_t dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
  const int32_t sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
  int32_t err = dx + dy;
  for (;;) {
    if (visit({x, y})) return Point{x, y};
    if (x == b.X && y == b.Y) return std::nullopt;
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Whether the piece's colour is among the eight pixels around p (those inside the area).
bool Touches(const ImageBuffer& canvas, const Rect& area, Point p, ColorValue colour) {
  for (int32_t dy = -1; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const int32_t x = p.X + dx, y = p.Y + dy;
      if (!area.Contains(x, y)) continue;
      if (GetPixel(canvas, x, y) == colour) return true;
    }
  }
  return false;
}

// The pixel of the colour nearest the point, in the rectangle (which lies on the canvas).
std::optional<Point> NearestPixel(const ImageBuffer& canvas, const Rect& r, ColorValue colour,
                                  Point from) {
  std::optional<Point> best;
  int64_t bestD = INT64_MAX;
  for (int32_t y = r.Y; y < r.Bottom(); ++y) {
    for (int32_t x = r.X; x < r.Right(); ++x) {
      if (GetPixel(canvas, x, y) != colour) continue;
      const int64_t dx = x - from.X, dy = y - from.Y, dist = dx * dx + dy * dy;
      if (dist < bestD) {
        bestD = dist;
        best = Point{x, y};
      }
    }
  }
  return best;
}

// Which side of the line a -> b the point lies on (-1, 0 or 1).
int SideOf(DPoint p, DPoint a, DPoint b) {
  const double c = (b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X);
  return c > 0 ? 1 : c < 0 ? -1 : 0;
}

double DistanceToSegment(DPoint p, DPoint a, DPoint b) {
  const double vx = b.X - a.X, vy = b.Y - a.Y;
  const double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? ((p.X - a.X) * vx + (p.Y - a.Y) * vy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.X - (a.X + t * vx), p.Y - (a.Y + t * vy));
}

Point ClampTo(const Rect& area, DPoint p) {
  return {std::clamp(RoundEven(p.X), area.X, area.LastX()),
          std::clamp(RoundEven(p.Y), area.Y, area.LastY())};
}

// Sets an edge's ends in the order edge ends keep (Y1 < Y2, or level and X1 <= X2), each with
// its end cell.
void SetEnds(CutEdge& e, DPoint a, int16_t cellA, DPoint b, int16_t cellB) {
  if (b.Y < a.Y || (b.Y == a.Y && b.X < a.X)) {
    std::swap(a, b);
    std::swap(cellA, cellB);
  }
  e.X1 = a.X, e.Y1 = a.Y, e.X2 = b.X, e.Y2 = b.Y;
  e.EndCell1 = cellA;
  e.EndCell2 = cellB;
  e.Length = std::hypot(e.X2 - e.X1, e.Y2 - e.Y1);
  // The supporting line runs the way the ends do: which end lies toward a drawing is read
  // from the line's ends.
  const double dot = (e.LineX2 - e.LineX1) * (e.X2 - e.X1) + (e.LineY2 - e.LineY1) * (e.Y2 - e.Y1);
  if (dot < 0) {
    std::swap(e.LineX1, e.LineX2);
    std::swap(e.LineY1, e.LineY2);
  }
}

// The twin takes the edge's ends, line, end cells and flags.
void CopyToTwin(std::vector<CutCell>& cells, const CutEdge& e) {
  if (e.Neighbour < 0 || e.Twin < 0) return;
  CutEdge& t = cells[e.Neighbour].Edges[e.Twin];
  t.X1 = e.X1, t.Y1 = e.Y1, t.X2 = e.X2, t.Y2 = e.Y2;
  t.LineX1 = e.LineX1, t.LineY1 = e.LineY1, t.LineX2 = e.LineX2, t.LineY2 = e.LineY2;
  t.EndCell1 = e.EndCell1, t.EndCell2 = e.EndCell2;
  t.Rerouted = e.Rerouted;
  t.Active = e.Active;
  t.Length = e.Length;
}

bool NearlySame(DPoint a, DPoint b) {
  return std::abs(a.X - b.X) < 2 && std::abs(a.Y - b.Y) < 2;
}

DPoint End1(const CutEdge& e) {
  return {e.X1, e.Y1};
}
DPoint End2(const CutEdge& e) {
  return {e.X2, e.Y2};
}

// ---- The reshaping of the cells around the drawings, in five passes

struct Reshaper {
  const ImageBuffer& canvas;
  std::vector<CutCell>& cells;
  const JigsawState& s;
  std::span<Piece> pieces;
  int baseRed;
  Rect area;

  ColorValue ColourOf(int32_t i) const { return PieceColor(pieces[i].MaskId, baseRed); }
  DPoint Centre(int32_t i) const { return {double(pieces[i].CenterX), double(pieces[i].CenterY)}; }

  // The first point of the walk inside the box that touches the drawing.
  // A line that has left the box never comes back into it: the walk ends there instead of
  // running on to a target at the cut area's outline.
  std::optional<Point> TouchOnWalk(Point from, Point to, const Rect& box, ColorValue colour) const {
    bool entered = false, left = false;
    std::optional<Point> found = Walk(from, to, [&](Point p) {
      if (!box.Contains(p.X, p.Y)) {
        left = entered;
        return left;
      }
      entered = true;
      return Touches(canvas, area, p, colour);
    });
    return left ? std::nullopt : found;
  }

  void LeadToDrawing(int32_t d, CutEdge& f, int32_t picture) {
    const Piece& p = pieces[picture];
    const Rect box{p.SrcX - 1, p.SrcY - 1, p.SrcW + 2, p.SrcH + 2};
    const ColorValue colour = ColourOf(picture);
    const DPoint c = Centre(picture);
    // The point of the supporting line nearest the drawing's centre, and the edge's middle.
    const DPoint l1{f.LineX1, f.LineY1}, l2{f.LineX2, f.LineY2};
    const double vx = l2.X - l1.X, vy = l2.Y - l1.Y, len2 = vx * vx + vy * vy;
    const double t = len2 > 0 ? ((c.X - l1.X) * vx + (c.Y - l1.Y) * vy) / len2 : 0;
    const DPoint n{l1.X + t * vx, l1.Y + t * vy};
    const DPoint m{(f.X1 + f.X2) / 2, (f.Y1 + f.Y2) / 2};
    bool anchorIsEnd2;
    if (std::abs(f.LineX1 - f.LineX2) < std::abs(f.LineY1 - f.LineY2)) {
      anchorIsEnd2 = m.Y >= n.Y;
    } else if (f.LineX1 < f.LineX2) {
      anchorIsEnd2 = m.X >= n.X;
    } else {
      anchorIsEnd2 = n.X >= m.X;
    }
    const DPoint anchor = anchorIsEnd2 ? End2(f) : End1(f);
    const int16_t anchorCell = anchorIsEnd2 ? f.EndCell2 : f.EndCell1;
    const DPoint target = anchorIsEnd2 ? l1 : l2;
    const Point a = Rounded(anchor);
    const int32_t x = f.Neighbour;
    const DPoint dc = Centre(d), xc = Centre(x);
    const int sideD = SideOf(dc, anchor, target), sideX = SideOf(xc, anchor, target);
    const auto keepsSides = [&](DPoint end) {
      return SideOf(dc, anchor, end) == sideD && SideOf(xc, anchor, end) == sideX;
    };

    std::optional<Point> end = TouchOnWalk(a, ClampTo(area, target), box, colour);
    bool turned = false;
    const double reach = std::hypot(target.X - anchor.X, target.Y - anchor.Y);
    const double toTarget = std::atan2(target.Y - anchor.Y, target.X - anchor.X);
    const auto turnedTarget = [&](double base, double degrees) {
      const double angle = base + degrees * std::numbers::pi / 180;
      return ClampTo(area,
                     {anchor.X + reach * std::cos(angle), anchor.Y + reach * std::sin(angle)});
    };
    if (!end) {
      // Turn toward the drawing's centre, ten degrees at a time.
      double diff = std::atan2(c.Y - anchor.Y, c.X - anchor.X) - toTarget;
      double sign = diff > 0 ? 1 : -1;
      if (std::abs(diff) > std::numbers::pi) sign = -sign;
      for (int step = 10; step <= 90 && !end; step += 10) {
        const std::optional<Point> q =
            TouchOnWalk(a, turnedTarget(toTarget, sign * step), box, colour);
        if (q && keepsSides({double(q->X), double(q->Y)})) {
          end = q;
          turned = true;
        }
      }
    }
    if (!end) {
      // Neither the edge's line nor its turns reach the drawing (it lies beside the edge's
      // middle): lead it to the drawing's pixel nearest its other end, rather than to the far
      // end of its line, which would run the edge across the picture to the cut area's
      // outline. When even that misses, the edge stays as it was.
      const DPoint other = anchorIsEnd2 ? End1(f) : End2(f);
      if (const std::optional<Point> nearest =
              NearestPixel(canvas, Intersect(box, area), colour, Rounded(other))) {
        end = TouchOnWalk(a, *nearest, box, colour);
        turned = end.has_value();
      }
      if (!end) return;
    }
    {
      // A shorter way to the drawing, turned a little either way, that keeps both centres clear.
      const double found = std::atan2(end->Y - anchor.Y, end->X - anchor.X);
      double best = std::hypot(end->X - anchor.X, end->Y - anchor.Y);
      for (int step = -20; step <= 20; step += 2) {
        const std::optional<Point> q = TouchOnWalk(a, turnedTarget(found, step), box, colour);
        if (!q) continue;
        const DPoint qd{double(q->X), double(q->Y)};
        const double dist = std::hypot(qd.X - anchor.X, qd.Y - anchor.Y);
        if (keepsSides(qd) && dist < best && DistanceToSegment(dc, anchor, qd) > 4 &&
            DistanceToSegment(xc, anchor, qd) > 4) {
          best = dist;
          end = q;
          turned = true;
        }
      }
    }
    // A drawing right at the anchor leaves nothing to lead: the edge stays as it was, rather
    // than shrinking to a point that would let its two cells run into each other.
    if (std::abs(end->X - a.X) <= 1 && std::abs(end->Y - a.Y) <= 1) return;
    const DPoint newEnd{double(end->X), double(end->Y)};
    SetEnds(f, anchor, anchorCell, newEnd, static_cast<int16_t>(picture));
    f.Rerouted = 1;
    if (turned) {
      f.LineX1 = f.X1, f.LineY1 = f.Y1, f.LineX2 = f.X2, f.LineY2 = f.Y2;
      ExtendSupportingLine(f, area);
    }
    CopyToTwin(cells, f);
  }

  // An edge that meets an edge toward a drawing at one of its ends is led to the drawing, so
  // that the cells on both sides reach it.
  void LeadEdgesToDrawings() {
    for (int32_t d = 0; d < static_cast<int32_t>(cells.size()); ++d) {
      if (IsPicture(pieces, d)) continue;
      CutCell& cell = cells[d];
      for (int32_t li = 0; li < cell.EdgeCount; ++li) {
        const CutEdge& l = cell.Edges[li];
        if (!l.Active || !IsPicture(pieces, l.Neighbour)) continue;
        const int32_t picture = l.Neighbour;
        for (const DPoint end : {End1(l), End2(l)}) {
          for (int32_t fi = 0; fi < cell.EdgeCount; ++fi) {
            CutEdge& f = cell.Edges[fi];
            if (fi == li || !f.Active || f.Neighbour < 0 || IsPicture(pieces, f.Neighbour))
              continue;
            if (!NearlySame(End1(f), end) && !NearlySame(End2(f), end)) continue;
            LeadToDrawing(d, f, picture);
            break;
          }
        }
      }
    }
  }

  bool White(Point p) const {
    return area.Contains(p.X, p.Y) && GetPixel(canvas, p.X, p.Y) == kWhite;
  }

  // Ends inside a drawing move back to the first white pixel; an edge that lies inside one
  // altogether goes.
  void PullEndsOutOfDrawings() {
    for (int32_t d = 0; d < static_cast<int32_t>(cells.size()); ++d) {
      if (IsPicture(pieces, d)) continue;
      CutCell& cell = cells[d];
      for (int32_t k = 0; k < cell.EdgeCount; ++k) {
        CutEdge& e = cell.Edges[k];
        if (!e.Active || e.Neighbour < 0 || IsPicture(pieces, e.Neighbour)) continue;
        Point a = Rounded(End1(e)), b = Rounded(End2(e));
        if (!White(a)) {
          std::optional<Point> w;
          if (!(a == b)) w = Walk(a, b, [&](Point p) { return !(p == b) && White(p); });
          if (!w) {
            e.Active = 0;
            CopyToTwin(cells, e);
            continue;
          }
          a = *w;
        }
        if (!White(b)) {
          if (std::optional<Point> w = Walk(b, a, [&](Point p) { return !(p == a) && White(p); })) {
            b = *w;
          }
        }
        const int16_t c1 = e.EndCell1, c2 = e.EndCell2;
        SetEnds(e, {double(a.X), double(a.Y)}, c1, {double(b.X), double(b.Y)}, c2);
        CopyToTwin(cells, e);
      }
    }
  }

  static std::optional<DPoint> Crossing(const CutEdge& e1, const CutEdge& e2) {
    const double x1 = e1.X1, y1 = e1.Y1, x2 = e1.X2, y2 = e1.Y2;
    const double x3 = e2.X1, y3 = e2.Y1, x4 = e2.X2, y4 = e2.Y2;
    const double den = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    if (den == 0) return std::nullopt;
    const double t = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / den;
    const double u = ((x3 - x1) * (y2 - y1) - (y3 - y1) * (x2 - x1)) / den;
    if (t <= 0 || t >= 1 || u <= 0 || u >= 1) return std::nullopt;
    return DPoint{x1 + t * (x2 - x1), y1 + t * (y2 - y1)};
  }

  // Keeps the part of the edge from the crossing to the end on the site's side of the other
  // edge's supporting line.
  void CutAt(CutEdge& e, const CutEdge& other, DPoint cross, DPoint site) {
    const DPoint o1{other.LineX1, other.LineY1}, o2{other.LineX2, other.LineY2};
    const int siteSide = SideOf(site, o1, o2);
    const bool keepEnd1 = SideOf(End1(e), o1, o2) == siteSide;
    const DPoint kept = keepEnd1 ? End1(e) : End2(e);
    const int16_t keptCell = keepEnd1 ? e.EndCell1 : e.EndCell2;
    const DPoint at{std::round(cross.X), std::round(cross.Y)};
    SetEnds(e, kept, keptCell, at, -1);
    CopyToTwin(cells, e);
  }

  static int32_t FreeSlot(const CutCell& cell) {
    for (int32_t k = 0; k < kMaxCellEdges; ++k) {
      if (k >= cell.EdgeCount || !cell.Edges[k].Active) return k;
    }
    return -1;
  }

  // Two edges of one cell led to a drawing that cross would pinch the cell off: each is cut at
  // the crossing, and a new edge from the crossing to the drawing divides the cells behind.
  void SplitCrossingLeads() {
    for (int32_t d = 0; d < static_cast<int32_t>(cells.size()); ++d) {
      if (IsPicture(pieces, d)) continue;
      CutCell& cell = cells[d];
      bool done = false;
      for (int32_t i = 0; i < cell.EdgeCount && !done; ++i) {
        for (int32_t j = i + 1; j < cell.EdgeCount && !done; ++j) {
          CutEdge& e1 = cell.Edges[i];
          CutEdge& e2 = cell.Edges[j];
          const auto usable = [&](const CutEdge& e) {
            return e.Active && e.Rerouted && e.Neighbour >= 0 && !IsPicture(pieces, e.Neighbour);
          };
          if (!usable(e1) || !usable(e2)) continue;
          if (std::abs(e2.X2 - e2.X1) <= 2 && std::abs(e2.Y2 - e2.Y1) <= 2) continue;
          const std::optional<DPoint> cross = Crossing(e1, e2);
          if (!cross) continue;
          int32_t picture = -1;
          for (const int16_t a : {e1.EndCell1, e1.EndCell2}) {
            if (a >= 0 && (a == e2.EndCell1 || a == e2.EndCell2)) picture = a;
          }
          if (picture < 0) {
            done = true;
            break;
          }
          // Where the two cells across the edges will meet the drawing: toward its centre, or
          // (a drawing that leaves its centre empty, like a crescent) its nearest pixel.
          const Piece& p = pieces[picture];
          const Rect box{p.SrcX - 1, p.SrcY - 1, p.SrcW + 2, p.SrcH + 2};
          const Point from = Rounded(*cross);
          const ColorValue colour = ColourOf(picture);
          std::optional<Point> touch =
              TouchOnWalk(from, ClampTo(area, Centre(picture)), box, colour);
          if (!touch) {
            if (const std::optional<Point> nearest =
                    NearestPixel(canvas, Intersect(box, area), colour, from)) {
              touch = TouchOnWalk(from, *nearest, box, colour);
            }
          }
          const int32_t a = e1.Neighbour, b = e2.Neighbour;
          const int32_t slotA = FreeSlot(cells[a]), slotB = FreeSlot(cells[b]);
          if (!touch || slotA < 0 || slotB < 0 || a == b) {
            done = true;  // the crossing stays as it is
            break;
          }
          for (CutEdge* e : {&e1, &e2}) {
            if (e->EndCell1 == picture) e->EndCell1 = -1;
            if (e->EndCell2 == picture) e->EndCell2 = -1;
          }
          const DPoint site = Centre(d);
          const CutEdge before1 = e1;
          CutAt(e1, e2, *cross, site);
          CutAt(e2, before1, *cross, site);
          const DPoint tp{double(touch->X), double(touch->Y)};
          for (const auto& [cellIndex, slot, other, twin] :
               {std::tuple{a, slotA, b, slotB}, std::tuple{b, slotB, a, slotA}}) {
            CutCell& c = cells[cellIndex];
            CutEdge& e = c.Edges[slot];
            e = CutEdge{};
            SetEnds(e, {std::round(cross->X), std::round(cross->Y)}, -1, tp,
                    static_cast<int16_t>(picture));
            e.LineX1 = e.X1, e.LineY1 = e.Y1, e.LineX2 = e.X2, e.LineY2 = e.Y2;
            ExtendSupportingLine(e, area);
            e.Neighbour = static_cast<int16_t>(other);
            e.Twin = static_cast<int16_t>(twin);
            e.Active = 1;
            e.Rerouted = 1;
            c.EdgeCount = std::max(c.EdgeCount, slot + 1);
          }
        }
      }
    }
  }

  // Tiny edges with nothing around them go.
  void DropStrayTinyEdges() {
    for (int32_t d = 0; d < static_cast<int32_t>(cells.size()); ++d) {
      if (IsPicture(pieces, d)) continue;
      CutCell& cell = cells[d];
      const auto counts = [&](const CutEdge& e) {
        return e.Active && e.Neighbour >= 0 && !IsPicture(pieces, e.Neighbour);
      };
      for (int32_t k = 0; k < cell.EdgeCount; ++k) {
        CutEdge& e = cell.Edges[k];
        if (!counts(e) || std::abs(e.X2 - e.X1) >= 2 || std::abs(e.Y2 - e.Y1) >= 2) continue;
        bool near = false;
        for (int32_t o = 0; o < cell.EdgeCount && !near; ++o) {
          const CutEdge& f = cell.Edges[o];
          if (o == k || !counts(f)) continue;
          for (const DPoint p : {End1(e), End2(e)}) {
            for (const DPoint q : {End1(f), End2(f)}) {
              if ((p.X - q.X) * (p.X - q.X) + (p.Y - q.Y) * (p.Y - q.Y) < 8) near = true;
            }
          }
        }
        if (near) continue;
        const Point a = Rounded(End1(e)), b = Rounded(End2(e));
        bool allWhite = true;
        for (int32_t y = std::min(a.Y, b.Y) - 1; y <= std::max(a.Y, b.Y) + 1 && allWhite; ++y) {
          for (int32_t x = std::min(a.X, b.X) - 1; x <= std::max(a.X, b.X) + 1; ++x) {
            if ((x == a.X && y == a.Y) || (x == b.X && y == b.Y)) continue;
            if (area.Contains(x, y) && GetPixel(canvas, x, y) != kWhite) {
              allWhite = false;
              break;
            }
          }
        }
        if (allWhite) {
          e.Active = 0;
          CopyToTwin(cells, e);
        }
      }
    }
  }

  // Each ordinary cell's box from its edges as they now stand.
  void RecomputeCellBoxes() {
    for (int32_t d = 0; d < static_cast<int32_t>(cells.size()); ++d) {
      if (IsPicture(pieces, d)) continue;
      const CutCell& cell = cells[d];
      bool first = true;
      int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
      for (int32_t k = 0; k < cell.EdgeCount; ++k) {
        const CutEdge& e = cell.Edges[k];
        if (!e.Active) continue;
        const int32_t lo = RoundEven(std::min(e.X1, e.X2)), hi = RoundEven(std::max(e.X1, e.X2));
        const int32_t top = RoundEven(std::min(e.Y1, e.Y2)),
                      bottom = RoundEven(std::max(e.Y1, e.Y2));
        if (first) {
          minX = lo, maxX = hi, minY = top, maxY = bottom;
          first = false;
        }
        minX = std::min(minX, lo), maxX = std::max(maxX, hi);
        minY = std::min(minY, top), maxY = std::max(maxY, bottom);
      }
      if (first) continue;
      Piece& p = pieces[d];
      p.SrcX = minX, p.SrcW = maxX - minX + 1;
      p.SrcY = minY, p.SrcH = maxY - minY + 1;
    }
  }
};

// A drawing may leave its middle empty (a crescent, a horseshoe): the piece's centre goes to
// its nearest pixel, so that the centre lies on the piece as every other piece's does.
void MoveCentreOntoDrawing(const ImageBuffer& canvas, const Rect& box, ColorValue colour,
                           Piece& p) {
  const Rect r = Intersect(box, {0, 0, canvas.Width, canvas.Height});
  if (r.Contains(p.CenterX, p.CenterY) && GetPixel(canvas, p.CenterX, p.CenterY) == colour) return;
  if (const std::optional<Point> q = NearestPixel(canvas, r, colour, {p.CenterX, p.CenterY})) {
    p.CenterX = q->X;
    p.CenterY = q->Y;
  }
}

}  // namespace

void ThinPictureCells(const std::vector<CutCell>& cells, const JigsawState& s,
                      std::span<Piece> pieces) {
  const auto at = [&](int32_t row, int32_t col) { return row * s.TilePX + col; };
  const auto free = [&](int32_t i) {
    const CutCell& c = cells[i];
    for (int32_t k = 0; k < c.EdgeCount; ++k) {
      if (c.Edges[k].Neighbour < 0 || pieces[c.Edges[k].Neighbour].StyleMark) return false;
    }
    return true;
  };
  for (const int threshold : {1, 0}) {
    for (int32_t row = 1; row <= s.TilePY - 2; ++row) {
      for (int32_t col = 1; col <= s.TilePX - 2; ++col) {
        const int32_t i = at(row, col);
        if (!pieces[i].StyleMark) continue;
        int marked = 0;
        bool outline = false;
        for (int32_t k = 0; k < cells[i].EdgeCount; ++k) {
          const int16_t nb = cells[i].Edges[k].Neighbour;
          if (nb < 0) {
            outline = true;
          } else if (pieces[nb].StyleMark) {
            ++marked;
          }
        }
        if (marked <= threshold && !outline) continue;
        pieces[i].StyleMark = 0;
        bool replaced = false;
        for (int32_t dr = -2; dr <= 2 && !replaced; ++dr) {
          for (int32_t dc = -2; dc <= 2; ++dc) {
            const int32_t r = row + dr, c = col + dc;
            if ((dr == 0 && dc == 0) || !Inner(r, c, s)) continue;
            const int32_t j = at(r, c);
            if (pieces[j].StyleMark || !free(j)) continue;
            pieces[j].StyleMark = 1;
            replaced = true;
            break;
          }
        }
      }
    }
  }
}

ShapeFit FitShape(int32_t shapeW, int32_t shapeH, int32_t boxW, int32_t boxH) {
  int32_t w = shapeW, h = shapeH;
  if (boxW < w || boxH < h) {
    w = boxH * shapeW / shapeH;
    h = boxH;
    if (boxW < w) {
      w = boxW;
      h = boxW * shapeH / shapeW;
    }
  }
  ShapeFit fit;
  fit.W = RoundEven(w * 1.2);
  fit.H = RoundEven(h * 1.2);
  fit.Scale =
      fit.H < fit.W ? static_cast<double>(fit.W) / shapeW : static_cast<double>(fit.H) / shapeH;
  return fit;
}

void PlacePicturePieces(ImageBuffer& canvas, const std::vector<CutCell>& cells,
                        const JigsawState& s, std::span<Piece> pieces,
                        const std::vector<PictureShape>& shapes, int baseRed, uint32_t seed) {
  if (shapes.empty()) return;
  for (int32_t row = 1; row <= s.TilePY - 2; ++row) {
    for (int32_t col = 1; col <= s.TilePX - 2; ++col) {
      const int32_t i = row * s.TilePX + col;
      Piece& p = pieces[i];
      if (!p.StyleMark) continue;
      RandomGenerator rng(seed ^ (static_cast<uint32_t>(i) * 2654435761u));
      const size_t pick = static_cast<size_t>(rng.Random(static_cast<int32_t>(shapes.size())));
      const PictureShape& shape = shapes[pick];
      auto loaded = LoadPictureShape(shapes, pick);
      if (!loaded) {
        p.StyleMark = 0;
        continue;
      }
      const ShapeFit fit = FitShape(shape.ShapeW, shape.ShapeH, p.SrcW, p.SrcH);
      const Rect cellBox{p.SrcX, p.SrcY, p.SrcW, p.SrcH};
      const int32_t angle = rng.Random(60) - 30;
      const bool flipH = shape.MayFlipH ? rng.Random(2) == 1 : false;
      const bool flipV = shape.MayFlipV ? rng.Random(2) == 1 : false;
      Metafile m = std::move(*loaded);
      FlipMetafile(m, flipH, flipV);
      RotateMetafile(m, angle);
      const MetafileSize turned = SizeOf(m);
      const int32_t w = RoundEven(turned.W * fit.Scale), h = RoundEven(fit.Scale * turned.H);
      p.SrcX = RoundEven(cells[i].CentroidX) - w / 2;
      p.SrcY = RoundEven(cells[i].CentroidY) - h / 2;
      p.SrcW = w;
      p.SrcH = h;
      const Rect box{p.SrcX, p.SrcY, w, h};
      // The drawing reaches beyond its cell: its colour must be one no piece near it has.
      p.MaskId = MaskIdApartFrom(pieces, i, box, s.TileS / 2);
      const ColorValue colour = PieceColor(p.MaskId, baseRed);
      RecolourMetafile(m, colour);
      // What lies under the drawing, to put back if it is withdrawn: painting it white again
      // would also wipe a neighbouring drawing it overlaps.
      const Rect under = Intersect(box, {0, 0, canvas.Width, canvas.Height});
      ImageBuffer saved;
      if (under.W > 0 && under.H > 0 && CreateBuffer(saved, under.W, under.H)) {
        CopyRect(saved, {0, 0}, canvas, under);
      }
      PlayMetafile(m, canvas, box);
      // A drawing over a nearby cell's centre would leave that cell no room: withdraw it.
      bool covers = false;
      for (int32_t dr = -2; dr <= 2 && !covers; ++dr) {
        for (int32_t dc = -2; dc <= 2; ++dc) {
          const int32_t r = row + dr, c = col + dc;
          if ((dr == 0 && dc == 0) || r < 0 || c < 0 || r >= s.TilePY || c >= s.TilePX) continue;
          const Piece& other = pieces[r * s.TilePX + c];
          if (other.StyleMark) continue;
          if (other.CenterX >= 0 && other.CenterY >= 0 && other.CenterX < canvas.Width &&
              other.CenterY < canvas.Height &&
              GetPixel(canvas, other.CenterX, other.CenterY) == colour) {
            covers = true;
            break;
          }
        }
      }
      if (covers) {
        if (saved.Width > 0) CopyRect(canvas, {under.X, under.Y}, saved, {0, 0, under.W, under.H});
        p.StyleMark = 0;
        p.SrcX = cellBox.X, p.SrcY = cellBox.Y, p.SrcW = cellBox.W, p.SrcH = cellBox.H;
      } else {
        MoveCentreOntoDrawing(canvas, box, colour, p);
      }
    }
  }
}

void ReshapeAroundPictures(const ImageBuffer& canvas, std::vector<CutCell>& cells,
                           const JigsawState& s, std::span<Piece> pieces, int baseRed) {
  Reshaper r{canvas, cells, s, pieces, baseRed, CutAreaOf(s)};
  r.LeadEdgesToDrawings();
  r.PullEndsOutOfDrawings();
  r.SplitCrossingLeads();
  r.DropStrayTinyEdges();
  r.RecomputeCellBoxes();
}

int32_t CountPicturePieces(std::span<const Piece> pieces) {
  return static_cast<int32_t>(
      std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.StyleMark != 0; }));
}

}  // namespace orvik
