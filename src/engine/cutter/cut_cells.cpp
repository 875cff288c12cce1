#include "cutter/cut_cells.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <unordered_set>

#include "core/random.h"

namespace orvik {

int Orientation(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
  const int64_t v = (ax - cx) * (ay - by) - (ax - bx) * (ay - cy);
  return (v > 0) - (v < 0);
}

// ---------------------------------------------------------------------------------------------
// Sites

void PlaceSites(std::span<CutCell> cells, const JigsawState& s, std::span<const Piece> pieces,
                RandomGenerator& rng) {
  const int32_t n = static_cast<int32_t>(cells.size());
  // Far more tries than a cell ever needs; it only guards against a cut area too small to
  // hold a site away from its neighbours.
  constexpr int kMaxTries = 10000;
  for (int32_t d = 0; d < n; ++d) {
    const Piece& p = pieces[d];
    int32_t x = 0, y = 0;
    for (int tries = 0;; ++tries) {
      int guard = 0;
      do {
        x = p.CellX + rng.Random(p.CellW);
      } while (!(s.JigsL < x && x < s.JigsR) && ++guard < kMaxTries);
      guard = 0;
      do {
        y = p.CellY + rng.Random(p.CellH);
      } while (!(s.JigsT < y && y < s.JigsB) && ++guard < kMaxTries);
      if (tries >= kMaxTries) break;
      // The five cells centred on this column in each of the two rows above, and the two cells
      // before it. Only cells already placed count: with one or two columns some of these
      // indices lie ahead.
      bool tooClose = false;
      auto near = [&](int32_t other) {
        if (other < 0 || other >= d) return false;
        return std::abs(cells[other].SiteX - x) <= 2 && std::abs(cells[other].SiteY - y) <= 2;
      };
      for (int32_t c = -2; c <= 2 && !tooClose; ++c) {
        tooClose = near(d - 2 * s.TilePX + c) || near(d - s.TilePX + c);
      }
      tooClose = tooClose || near(d - 2) || near(d - 1);
      if (!tooClose) break;
    }
    cells[d].SiteX = x;
    cells[d].SiteY = y;
    cells[d].CellIndex = d;
  }
}

// ---------------------------------------------------------------------------------------------
// Triangulation

namespace {

struct Site {
  int32_t X, Y;
};

int Orient(const Site& a, const Site& b, const Site& c) {
  return Orientation(a.X, a.Y, b.X, b.Y, c.X, c.Y);
}

// Whether c sees the segment a-b under a strictly larger angle than best does (c and best on
// the same side of a-b): exactly when c lies strictly inside the circle through a, b and best.
// Decided exactly in integers: near the outline, where sites lie almost on one line, the
// angles differ by less than a double's arc cosine can tell, and a wrong pick there gives
// overlapping triangles and edges across the whole picture.
bool SeesWider(const Site& a, const Site& b, const Site& best, const Site& c) {
  using Wide = __int128;
  const int64_t adx = a.X - c.X, ady = a.Y - c.Y;
  const int64_t bdx = b.X - c.X, bdy = b.Y - c.Y;
  const int64_t edx = best.X - c.X, edy = best.Y - c.Y;
  const Wide alift = Wide{adx} * adx + Wide{ady} * ady;
  const Wide blift = Wide{bdx} * bdx + Wide{bdy} * bdy;
  const Wide elift = Wide{edx} * edx + Wide{edy} * edy;
  const Wide det = (Wide{adx} * bdy - Wide{bdx} * ady) * elift +
                   (Wide{bdx} * edy - Wide{edx} * bdy) * alift +
                   (Wide{edx} * ady - Wide{adx} * edy) * blift;
  // det > 0 means inside when a, b, best turn counter-clockwise (x right, y up).
  const int64_t turn = (int64_t{b.X} - a.X) * (int64_t{best.Y} - a.Y) -
                       (int64_t{b.Y} - a.Y) * (int64_t{best.X} - a.X);
  return turn > 0 ? det > 0 : det < 0;
}

// Circumcentre, from coordinates relative to the first corner for precision.
void Circumcentre(const Site& a, const Site& b, const Site& c, double& x, double& y) {
  const double bx = b.X - a.X, by = b.Y - a.Y, cx = c.X - a.X, cy = c.Y - a.Y;
  const double d = 2 * (bx * cy - by * cx);
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  x = a.X + (cy * b2 - by * c2) / d;
  y = a.Y + (bx * c2 - cx * b2) / d;
}

// The plain definition: every site is tested. Largest angle wins, the lowest index on a tie.
int32_t ThirdSiteFullScan(std::span<const Site> sites, int32_t a, int32_t b, int side) {
  int32_t best = -1;
  for (int32_t c = 0; c < static_cast<int32_t>(sites.size()); ++c) {
    if (c == a || c == b || Orient(sites[a], sites[b], sites[c]) != side) continue;
    if (best < 0 || SeesWider(sites[a], sites[b], sites[best], sites[c])) best = c;
  }
  return best;
}

// A bucket grid over the sites. The search for the third site visits buckets in rings around
// the edge's midpoint and stops once no unvisited bucket can hold a site inside the circle
// through the edge and the best site so far: a site with a larger angle lies inside that
// circle, one with an equal angle on it. It therefore returns what the full scan returns.
class SiteIndex {
 public:
  explicit SiteIndex(std::span<const Site> sites) : sites_(sites) {
    const int32_t n = static_cast<int32_t>(sites.size());
    int32_t minX = std::numeric_limits<int32_t>::max(), minY = minX;
    int32_t maxX = std::numeric_limits<int32_t>::min(), maxY = maxX;
    for (const Site& p : sites) {
      minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
      minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
    minX_ = minX;
    minY_ = minY;
    const double w = static_cast<double>(maxX - minX) + 1, h = static_cast<double>(maxY - minY) + 1;
    // About two sites per bucket.
    size_ = std::max(1.0, std::sqrt(w * h * 2 / std::max(n, 1)));
    cols_ = std::max(1, static_cast<int32_t>(w / size_) + 1);
    rows_ = std::max(1, static_cast<int32_t>(h / size_) + 1);
    start_.assign(static_cast<size_t>(cols_) * rows_ + 1, 0);
    for (const Site& p : sites) ++start_[BucketOf(p) + 1];
    std::partial_sum(start_.begin(), start_.end(), start_.begin());
    items_.resize(n);
    std::vector<int32_t> fill(start_.begin(), start_.end() - 1);
    for (int32_t i = 0; i < n; ++i) items_[fill[BucketOf(sites[i])]++] = i;
    BuildHull();
  }

  int32_t ThirdSite(int32_t a, int32_t b, int side) const {
    const Site& A = sites_[a];
    const Site& B = sites_[b];
    const double mx = (A.X + B.X) * 0.5, my = (A.Y + B.Y) * 0.5;
    const int32_t bx =
        std::clamp(static_cast<int32_t>(std::floor((mx - minX_) / size_)), 0, cols_ - 1);
    const int32_t by =
        std::clamp(static_cast<int32_t>(std::floor((my - minY_) / size_)), 0, rows_ - 1);
    const int32_t maxRing = std::max({bx, cols_ - 1 - bx, by, rows_ - 1 - by});

    int32_t best = -1;
    double reach = std::numeric_limits<double>::infinity();  // distance from M worth searching
    bool checkedHull = false;
    auto visit = [&](int32_t col, int32_t row) {
      if (!BucketReachesSide(A, B, side, col, row)) return;
      const int32_t bucket = row * cols_ + col;
      for (int32_t k = start_[bucket]; k < start_[bucket + 1]; ++k) {
        const int32_t c = items_[k];
        if (c == a || c == b || Orient(A, B, sites_[c]) != side) continue;
        // On the circle (an equal angle) the lower index wins, as in the full scan.
        if (best < 0 || SeesWider(A, B, sites_[best], sites_[c]) ||
            (c < best && !SeesWider(A, B, sites_[c], sites_[best]))) {
          best = c;
          double ox, oy;
          Circumcentre(A, B, sites_[c], ox, oy);
          const double radius = std::hypot(A.X - ox, A.Y - oy);
          // A margin well beyond rounding: sites just outside the circle are visited too.
          reach = std::hypot(mx - ox, my - oy) + radius * (1 + 1e-6) + 2;
        }
      }
    };
    for (int32_t r = 0; r <= maxRing; ++r) {
      if ((r - 1) * size_ > reach) break;
      if (best < 0 && r >= 2 && !checkedHull) {
        // Far from the edge and still nothing: the edge may lie on the outline of the sites.
        checkedHull = true;
        if (!AnySiteOnSide(A, B, side)) return -1;
      }
      const int32_t c0 = bx - r, c1 = bx + r, r0 = by - r, r1 = by + r;
      for (int32_t col = std::max(c0, 0); col <= std::min(c1, cols_ - 1); ++col) {
        if (r0 >= 0) visit(col, r0);
        if (r1 < rows_ && r > 0) visit(col, r1);
      }
      for (int32_t row = std::max(r0 + 1, 0); row <= std::min(r1 - 1, rows_ - 1); ++row) {
        if (c0 >= 0) visit(c0, row);
        if (c1 < cols_ && r > 0) visit(c1, row);
      }
    }
    return best;
  }

 private:
  int32_t BucketOf(const Site& p) const {
    const int32_t col = std::min(cols_ - 1, static_cast<int32_t>((p.X - minX_) / size_));
    const int32_t row = std::min(rows_ - 1, static_cast<int32_t>((p.Y - minY_) / size_));
    return row * cols_ + col;
  }

  // Whether any point of the bucket's rectangle lies strictly on the wanted side of a -> b.
  bool BucketReachesSide(const Site& a, const Site& b, int side, int32_t col, int32_t row) const {
    const double x0 = minX_ + col * size_ - 0.5, x1 = x0 + size_ + 1;
    const double y0 = minY_ + row * size_ - 0.5, y1 = y0 + size_ + 1;
    auto value = [&](double cx, double cy) {
      return side * ((a.X - cx) * (a.Y - b.Y) - (a.X - b.X) * (a.Y - cy));
    };
    return value(x0, y0) > 0 || value(x1, y0) > 0 || value(x0, y1) > 0 || value(x1, y1) > 0;
  }

  // The convex hull's corners (monotone chain): a site lies strictly on a side of a line
  // exactly when one of them does.
  void BuildHull() {
    std::vector<int32_t> order(sites_.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int32_t i, int32_t j) {
      return sites_[i].X != sites_[j].X ? sites_[i].X < sites_[j].X : sites_[i].Y < sites_[j].Y;
    });
    auto cross = [&](int32_t o, int32_t p, int32_t q) {
      return (int64_t{sites_[p].X} - sites_[o].X) * (int64_t{sites_[q].Y} - sites_[o].Y) -
             (int64_t{sites_[p].Y} - sites_[o].Y) * (int64_t{sites_[q].X} - sites_[o].X);
    };
    std::vector<int32_t> hull(2 * order.size() + 1);
    size_t k = 0;
    for (int32_t i : order) {
      while (k >= 2 && cross(hull[k - 2], hull[k - 1], i) <= 0) --k;
      hull[k++] = i;
    }
    for (size_t t = order.size() - 1, lower = k + 1; t-- > 0;) {
      const int32_t i = order[t];
      while (k >= lower && cross(hull[k - 2], hull[k - 1], i) <= 0) --k;
      hull[k++] = i;
    }
    hull.resize(k > 1 ? k - 1 : k);
    hull_ = std::move(hull);
  }

  bool AnySiteOnSide(const Site& a, const Site& b, int side) const {
    for (int32_t v : hull_) {
      if (Orient(a, b, sites_[v]) == side) return true;
    }
    return false;
  }

  std::span<const Site> sites_;
  int32_t minX_ = 0, minY_ = 0;
  double size_ = 1;
  int32_t cols_ = 1, rows_ = 1;
  std::vector<int32_t> start_;
  std::vector<int32_t> items_;
  std::vector<int32_t> hull_;
};

struct QueuedEdge {
  int32_t A, B;  // A < B
  int Side;
};

// The triangle {a, b, c}, or one overlapping it across a shared side, is already in the list.
bool TriangleClashes(const CutCell& cell, const std::array<int32_t, 3>& t,
                     std::span<const Site> sites) {
  for (const CutTriangle& stored : cell.Triangles) {
    const auto& s = stored.I;
    if (s == t) return true;
    // Shared corners, and the corner of each that is not shared.
    int shared = 0;
    int32_t u = -1, v = -1, own = -1, other = -1;
    for (int32_t x : t) {
      if (x == s[0] || x == s[1] || x == s[2]) {
        (shared++ == 0 ? u : v) = x;
      } else {
        own = x;
      }
    }
    if (shared != 2) continue;
    for (int32_t x : s) {
      if (x != u && x != v) other = x;
    }
    if (Orient(sites[u], sites[v], sites[own]) == Orient(sites[u], sites[v], sites[other])) {
      return true;
    }
  }
  return false;
}

void Triangulate(std::span<CutCell> cells, std::span<const Site> sites, int32_t firstA,
                 int32_t firstB, int firstSide, ThirdSiteSearch search) {
  const int32_t n = static_cast<int32_t>(sites.size());
  std::vector<QueuedEdge> queue;
  queue.reserve(3 * static_cast<size_t>(n));
  std::unordered_set<uint64_t> queued;
  queued.reserve(6 * static_cast<size_t>(n));
  auto enqueue = [&](int32_t a, int32_t b, int side) {
    if (a > b) std::swap(a, b);
    const uint64_t key = (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b);
    if (queue.size() >= 3 * static_cast<size_t>(n) || !queued.insert(key).second) return;
    queue.push_back({a, b, side});
  };
  enqueue(firstA, firstB, firstSide);

  std::unique_ptr<SiteIndex> index;
  if (search == ThirdSiteSearch::kSpatialIndex) index = std::make_unique<SiteIndex>(sites);

  for (size_t q = 0; q < queue.size(); ++q) {
    const QueuedEdge e = queue[q];
    const int32_t c =
        index ? index->ThirdSite(e.A, e.B, e.Side) : ThirdSiteFullScan(sites, e.A, e.B, e.Side);
    if (c < 0) continue;
    std::array<int32_t, 3> t = {e.A, e.B, c};
    std::sort(t.begin(), t.end());
    bool clash = false;
    for (int32_t corner : t) clash = clash || TriangleClashes(cells[corner], t, sites);
    if (clash) continue;
    CutTriangle tri;
    tri.I = t;
    for (int k = 0; k < 3; ++k) {
      tri.SX[k] = sites[t[k]].X;
      tri.SY[k] = sites[t[k]].Y;
    }
    Circumcentre(sites[t[0]], sites[t[1]], sites[t[2]], tri.CircumX, tri.CircumY);
    for (int32_t corner : t) {
      CutCell& cell = cells[corner];
      cell.Triangles.push_back(tri);
    }
    // The two new sides, each to be explored away from the triangle.
    for (int32_t end : {e.A, e.B}) {
      const int32_t lo = std::min(end, c), hi = std::max(end, c);
      const int32_t rest = end == e.A ? e.B : e.A;
      enqueue(lo, hi, -Orient(sites[lo], sites[hi], sites[rest]));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Cell polygons

void OrderEnds(CutEdge& e) {
  if (e.Y1 > e.Y2 || (e.Y1 == e.Y2 && e.X1 > e.X2)) {
    std::swap(e.X1, e.X2);
    std::swap(e.Y1, e.Y2);
  }
}

// Intersection of segment p1-p2 with segment q1-q2, ends included.
bool SegmentsMeet(double p1x, double p1y, double p2x, double p2y, double q1x, double q1y,
                  double q2x, double q2y, double& x, double& y) {
  const double rx = p2x - p1x, ry = p2y - p1y, sx = q2x - q1x, sy = q2y - q1y;
  const double denom = rx * sy - ry * sx;
  if (denom == 0) return false;
  const double t = ((q1x - p1x) * sy - (q1y - p1y) * sx) / denom;
  const double u = ((q1x - p1x) * ry - (q1y - p1y) * rx) / denom;
  if (t < 0 || t > 1 || u < 0 || u > 1) return false;
  x = p1x + t * rx;
  y = p1y + t * ry;
  return true;
}

void AddClippedEdge(CutCell& cell, const Rect& area, double x1, double y1, double x2, double y2,
                    int32_t neighbour) {
  const double L = area.X, T = area.Y, R = area.LastX(), B = area.LastY();
  if ((x1 < L && x2 < L) || (x1 > R && x2 > R) || (y1 < T && y2 < T) || (y1 > B && y2 > B)) return;
  if (cell.EdgeCount >= kMaxCellEdges) return;
  CutEdge& e = cell.Edges[cell.EdgeCount++];
  e = CutEdge{};
  e.X1 = x1, e.Y1 = y1, e.X2 = x2, e.Y2 = y2;
  e.Neighbour = static_cast<int16_t>(neighbour);
  OrderEnds(e);
  bool clipped = false;
  double x, y;
  // Each side is met with the segment as it stands; the crossing point counts only on the side.
  if (e.Y1 < T && SegmentsMeet(e.X1, e.Y1, e.X2, e.Y2, L, T, R, T, x, y)) {
    e.X1 = x, e.Y1 = T, clipped = true;
  }
  if (e.Y2 > B && SegmentsMeet(e.X1, e.Y1, e.X2, e.Y2, L, B, R, B, x, y)) {
    e.X2 = x, e.Y2 = B, clipped = true;
  }
  if (e.X1 < L && SegmentsMeet(e.X1, e.Y1, e.X2, e.Y2, L, T, L, B, x, y)) {
    e.X1 = L, e.Y1 = y, clipped = true;
  } else if (e.X2 < L && SegmentsMeet(e.X1, e.Y1, e.X2, e.Y2, L, T, L, B, x, y)) {
    e.X2 = L, e.Y2 = y, clipped = true;
  }
  if (e.X1 > R && SegmentsMeet(e.X1, e.Y1, e.X2, e.Y2, R, T, R, B, x, y)) {
    e.X1 = R, e.Y1 = y, clipped = true;
  } else if (e.X2 > R && SegmentsMeet(e.X1, e.Y1, e.X2, e.Y2, R, T, R, B, x, y)) {
    e.X2 = R, e.Y2 = y, clipped = true;
  }
  if (clipped) OrderEnds(e);
}

// Where the ray from (x, y) in direction (dx, dy) leaves the cut area; the coordinate on the
// side it crosses is set exactly, so that closing finds the touching point.
void RayExit(const Rect& area, double x, double y, double dx, double dy, double& ex, double& ey) {
  double t = std::numeric_limits<double>::infinity();
  int side = -1;  // 0 left, 1 right, 2 top, 3 bottom
  if (dx < 0) t = (area.X - x) / dx, side = 0;
  if (dx > 0) t = (area.LastX() - x) / dx, side = 1;
  if (dy < 0 && (area.Y - y) / dy < t) t = (area.Y - y) / dy, side = 2;
  if (dy > 0 && (area.LastY() - y) / dy < t) t = (area.LastY() - y) / dy, side = 3;
  ex = x + t * dx;
  ey = y + t * dy;
  if (side == 0) ex = area.X;
  if (side == 1) ex = area.LastX();
  if (side == 2) ey = area.Y;
  if (side == 3) ey = area.LastY();
}

void AddOpenSideRay(CutCell& cell, const Rect& area, const CutTriangle& tri, int32_t h,
                    int32_t open, int32_t third) {
  const double cx = tri.CircumX, cy = tri.CircumY;
  const bool inside = cx >= area.X && cx <= area.LastX() && cy >= area.Y && cy <= area.LastY();
  auto site = [&](int32_t idx, double& x, double& y) {
    for (int k = 0; k < 3; ++k) {
      if (tri.I[k] == idx) x = tri.SX[k], y = tri.SY[k];
    }
  };
  double hx = 0, hy = 0, fx = 0, fy = 0, gx = 0, gy = 0;
  site(h, hx, hy);
  site(open, fx, fy);
  site(third, gx, gy);
  // Perpendicular to h -> F, pointing away from the third corner.
  double dx = -(fy - hy), dy = fx - hx;
  if (dx * (gx - hx) + dy * (gy - hy) > 0) dx = -dx, dy = -dy;
  if (dx == 0 && dy == 0) return;
  double ex, ey;
  if (inside) {
    RayExit(area, cx, cy, dx, dy, ex, ey);
    AddClippedEdge(cell, area, cx, cy, ex, ey, open);
    return;
  }
  // A circumcentre outside the cut area (thin triangles along a single row or column, or near
  // a corner) still bounds the cell where its ray crosses the area; dropping the ray would
  // merge two pieces. A segment long enough to leave the area, clipped to it.
  const double len = std::hypot(dx, dy);
  const double reach =
      std::hypot(cx - (area.X + area.LastX()) / 2.0, cy - (area.Y + area.LastY()) / 2.0) +
      (area.LastX() - area.X) + (area.LastY() - area.Y) + 2;
  ex = cx + dx / len * reach;
  ey = cy + dy / len * reach;
  AddClippedEdge(cell, area, cx, cy, ex, ey, open);
}

// Whether (x, y) is at least as near the cell's site as to the sites of its edges' neighbours.
bool PointInCell(const CutCell& cell, std::span<const Site> sites, double x, double y) {
  const double own = (x - cell.SiteX) * (x - cell.SiteX) + (y - cell.SiteY) * (y - cell.SiteY);
  for (int32_t i = 0; i < cell.EdgeCount; ++i) {
    const int32_t n = cell.Edges[i].Neighbour;
    if (n < 0) continue;
    const double nx = sites[n].X, ny = sites[n].Y;
    if ((x - nx) * (x - nx) + (y - ny) * (y - ny) < own - 1e-6) return false;
  }
  return true;
}

void CloseAlongOutlineWhole(CutCell& cell, const Rect& area, std::span<const Site> sites);

// Closes a cell that reaches the outline with the pieces of the outline between its edges.
void CloseAlongOutline(CutCell& cell, const Rect& area, std::span<const Site> sites) {
  struct Touch {
    int Count = 0;
    double X[2] = {0, 0}, Y[2] = {0, 0};
    void Add(double x, double y) {
      if (Count < 2) X[Count] = x, Y[Count] = y;
      ++Count;
    }
  };
  Touch left, right, top, bottom;
  const int32_t count = cell.EdgeCount;
  for (int32_t i = 0; i < count; ++i) {
    const CutEdge& e = cell.Edges[i];
    if (e.X1 == e.X2 && e.Y1 == e.Y2) continue;
    if (e.Y1 == area.Y)
      top.Add(e.X1, e.Y1);
    else if (e.Y2 == area.Y)
      top.Add(e.X2, e.Y2);
    if (e.Y2 == area.LastY()) bottom.Add(e.X2, e.Y2);
    if (e.X1 == area.X)
      left.Add(e.X1, e.Y1);
    else if (e.X2 == area.X)
      left.Add(e.X2, e.Y2);
    if (e.X1 == area.LastX())
      right.Add(e.X1, e.Y1);
    else if (e.X2 == area.LastX())
      right.Add(e.X2, e.Y2);
  }
  auto two = [](const Touch& t) { return t.Count >= 2; };
  auto add = [&](double x1, double y1, double x2, double y2) {
    AddClippedEdge(cell, area, x1, y1, x2, y2, -1);
  };
  if (two(left)) {
    add(area.X, left.Y[0], area.X, left.Y[1]);
  } else if (!two(top) && two(right)) {
    add(area.LastX(), right.Y[0], area.LastX(), right.Y[1]);
  } else if (!two(top) && !two(bottom) &&
             ((left.Count && top.Count) || (right.Count && top.Count) ||
              (left.Count && bottom.Count) || (right.Count && bottom.Count))) {
    const Touch* first;
    const Touch* second;
    double cornerX, cornerY;
    if (left.Count && top.Count) {
      first = &left, second = &top, cornerX = area.X, cornerY = area.Y;
    } else if (right.Count && top.Count) {
      first = &right, second = &top, cornerX = area.LastX(), cornerY = area.Y;
    } else if (left.Count && bottom.Count) {
      first = &left, second = &bottom, cornerX = area.X, cornerY = area.LastY();
    } else {
      first = &right, second = &bottom, cornerX = area.LastX(), cornerY = area.LastY();
    }
    if (!PointInCell(cell, sites, cornerX, cornerY)) {
      // In a grid of two or three cells one edge can cross from one side to the next with the
      // cell on the far side of it: the corner is not the cell's.
      CloseAlongOutlineWhole(cell, area, sites);
      return;
    }
    add(first->X[0], first->Y[0], cornerX, cornerY);
    add(cornerX, cornerY, second->X[0], second->Y[0]);
  } else if (two(bottom)) {
    add(bottom.X[0], area.LastY(), bottom.X[1], area.LastY());
  } else if (two(top)) {
    add(top.X[0], area.Y, top.X[1], area.Y);
  }
}

void BuildPolygon(CutCell& cell, const Rect& area) {
  const int32_t h = cell.CellIndex;
  const int32_t nt = static_cast<int32_t>(cell.Triangles.size());
  // The two corners of each triangle other than h.
  std::vector<std::array<int32_t, 2>> others(nt, {-1, -1});
  std::vector<int> links(nt, 0);
  for (int32_t i = 0; i < nt; ++i) {
    int k = 0;
    for (int32_t c : cell.Triangles[i].I) {
      if (c != h && k < 2) others[i][k++] = c;
    }
  }
  // Triangles around h that share a corner n meet along the Voronoi edge between h and n.
  for (int32_t i = 0; i < nt; ++i) {
    for (int32_t j = i + 1; j < nt; ++j) {
      if (links[i] >= 2 || links[j] >= 2) continue;
      for (int32_t n : others[i]) {
        if (n != others[j][0] && n != others[j][1]) continue;
        AddClippedEdge(cell, area, cell.Triangles[i].CircumX, cell.Triangles[i].CircumY,
                       cell.Triangles[j].CircumX, cell.Triangles[j].CircumY, n);
        ++links[i];
        ++links[j];
        break;
      }
    }
  }
  // Corners no other triangle shares: h lies on the hull there, and the edge toward that corner
  // runs from the circumcentre out to the cut area's outline.
  struct Open {
    int32_t Triangle, Corner, Third;
  };
  std::vector<Open> open;
  for (int32_t i = 0; i < nt; ++i) {
    for (int k = 0; k < 2; ++k) {
      const int32_t corner = others[i][k];
      bool shared = false;
      for (int32_t j = 0; j < nt && !shared; ++j) {
        shared = j != i && (others[j][0] == corner || others[j][1] == corner);
      }
      if (!shared) open.push_back({i, corner, others[i][1 - k]});
    }
  }
  if (!open.empty()) {
    const Open& first = open.front();
    AddOpenSideRay(cell, area, cell.Triangles[first.Triangle], h, first.Corner, first.Third);
    if (open.size() > 1) {
      const Open& last = open.back();
      AddOpenSideRay(cell, area, cell.Triangles[last.Triangle], h, last.Corner, last.Third);
    }
  }
}

// Closes a cell that touches two opposite sides, or three or more, as a grid of one row or
// one column gives: every stretch of the outline between two of its edges that lies in the
// cell (nearer its site than any neighbour's) becomes an edge, split at the corners.
void CloseAlongOutlineWhole(CutCell& cell, const Rect& area, std::span<const Site> sites) {
  const double L = area.X, T = area.Y, R = area.LastX(), B = area.LastY();
  const double W = R - L, H = B - T, perimeter = 2 * (W + H);
  if (W <= 0 || H <= 0) return;
  // Position along the outline, clockwise from the top-left corner.
  auto position = [&](double x, double y) {
    if (y == T) return x - L;
    if (x == R) return W + (y - T);
    if (y == B) return W + H + (R - x);
    return 2 * W + H + (B - y);
  };
  auto point = [&](double t, double& x, double& y) {
    if (t <= W)
      x = L + t, y = T;
    else if (t <= W + H)
      x = R, y = T + (t - W);
    else if (t <= 2 * W + H)
      x = R - (t - W - H), y = B;
    else
      x = L, y = B - (t - 2 * W - H);
  };
  std::vector<double> touches;
  const int32_t count = cell.EdgeCount;
  for (int32_t i = 0; i < count; ++i) {
    const CutEdge& e = cell.Edges[i];
    for (auto [x, y] : {std::pair{e.X1, e.Y1}, std::pair{e.X2, e.Y2}}) {
      if (x == L || x == R || y == T || y == B) touches.push_back(position(x, y));
    }
  }
  std::sort(touches.begin(), touches.end());
  touches.erase(std::unique(touches.begin(), touches.end()), touches.end());
  if (touches.size() < 2) return;
  const double corners[4] = {W, W + H, 2 * W + H, perimeter};
  for (size_t k = 0; k < touches.size(); ++k) {
    const double t0 = touches[k];
    const double t1 = k + 1 < touches.size() ? touches[k + 1] : touches[0] + perimeter;
    double mx, my;
    point(std::fmod((t0 + t1) / 2, perimeter), mx, my);
    if (!PointInCell(cell, sites, mx, my)) continue;
    double from = t0;
    for (double c : {corners[0], corners[1], corners[2], corners[3], corners[0] + perimeter,
                     corners[1] + perimeter, corners[2] + perimeter}) {
      if (c <= from || c >= t1) continue;
      double x0, y0, x1, y1;
      point(std::fmod(from, perimeter), x0, y0);
      point(c == perimeter ? 0 : std::fmod(c, perimeter), x1, y1);
      AddClippedEdge(cell, area, x0, y0, x1, y1, -1);
      from = c;
    }
    double x0, y0, x1, y1;
    point(std::fmod(from, perimeter), x0, y0);
    point(std::fmod(t1, perimeter), x1, y1);
    AddClippedEdge(cell, area, x0, y0, x1, y1, -1);
  }
}

void FinishCell(CutCell& cell, const Rect& area, std::span<const Site> sites) {
  bool top = false, bottom = false, left = false, right = false;
  for (int32_t i = 0; i < cell.EdgeCount; ++i) {
    const CutEdge& e = cell.Edges[i];
    top = top || e.Y1 == area.Y;
    bottom = bottom || e.Y2 == area.LastY();
    left = left || e.X1 == area.X || e.X2 == area.X;
    right = right || e.X1 == area.LastX() || e.X2 == area.LastX();
  }
  if ((top && bottom) || (left && right)) {
    CloseAlongOutlineWhole(cell, area, sites);
  } else {
    CloseAlongOutline(cell, area, sites);
  }
  double sx = 0, sy = 0;
  for (int32_t i = 0; i < cell.EdgeCount; ++i) {
    sx += cell.Edges[i].X1 + cell.Edges[i].X2;
    sy += cell.Edges[i].Y1 + cell.Edges[i].Y2;
  }
  if (cell.EdgeCount > 0) {
    cell.CentroidX = sx / cell.EdgeCount / 2;
    cell.CentroidY = sy / cell.EdgeCount / 2;
  }
}

// All sites on one line: the cells are the bands between the perpendicular bisectors of
// neighbouring sites along the line. Triangles cannot describe them.
void BuildCollinearCells(std::span<CutCell> cells, std::span<const Site> sites, const Rect& area) {
  const int32_t n = static_cast<int32_t>(sites.size());
  int32_t far = 0;  // the site farthest from site 0 gives the line's direction
  int64_t farDist = -1;
  for (int32_t i = 1; i < n; ++i) {
    const int64_t dx = sites[i].X - sites[0].X, dy = sites[i].Y - sites[0].Y;
    if (dx * dx + dy * dy > farDist) farDist = dx * dx + dy * dy, far = i;
  }
  const double ux = sites[far].X - sites[0].X, uy = sites[far].Y - sites[0].Y;
  std::vector<int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  auto along = [&](int32_t i) {
    return (sites[i].X - sites[0].X) * ux + (sites[i].Y - sites[0].Y) * uy;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t i, int32_t j) { return along(i) < along(j); });
  const double span = std::abs(area.LastX() - area.X) + std::abs(area.LastY() - area.Y) + 2;
  for (int32_t k = 0; k + 1 < n; ++k) {
    const int32_t p = order[k], q = order[k + 1];
    if (along(p) == along(q)) continue;  // the same point twice
    const double mx = (sites[p].X + sites[q].X) * 0.5, my = (sites[p].Y + sites[q].Y) * 0.5;
    const double len = std::hypot(ux, uy);
    const double dx = -uy / len * span, dy = ux / len * span;
    // A segment of the bisector long enough to cross the cut area, clipped to it.
    double ax, ay, bx, by;
    RayExit(area, mx, my, dx, dy, ax, ay);
    RayExit(area, mx, my, -dx, -dy, bx, by);
    AddClippedEdge(cells[p], area, ax, ay, bx, by, q);
    AddClippedEdge(cells[q], area, ax, ay, bx, by, p);
  }
}

}  // namespace

BuildResult BuildCells(std::span<CutCell> cells, const Rect& area, ThirdSiteSearch search) {
  const int32_t n = static_cast<int32_t>(cells.size());
  std::vector<Site> sites(n);
  for (int32_t i = 0; i < n; ++i) {
    cells[i].EdgeCount = 0;
    cells[i].Triangles.clear();
    sites[i] = {cells[i].SiteX, cells[i].SiteY};
  }
  // First edge: the first pair in index order with every other site strictly on one side.
  int32_t firstA = -1, firstB = -1;
  int firstSide = 0;
  for (int32_t i = 0; i < n && firstA < 0; ++i) {
    for (int32_t m = i + 1; m < n && firstA < 0; ++m) {
      int side = 0;
      bool hull = true;
      for (int32_t k = 0; k < n && hull; ++k) {
        if (k == i || k == m) continue;
        const int o = Orient(sites[i], sites[m], sites[k]);
        if (o == 0 || (side != 0 && o != side)) hull = false;
        side = o;
      }
      if (hull && side != 0) firstA = i, firstB = m, firstSide = side;
    }
  }
  if (firstA >= 0) {
    Triangulate(cells, sites, firstA, firstB, firstSide, search);
    for (CutCell& cell : cells) BuildPolygon(cell, area);
  } else if (n >= 2) {
    BuildCollinearCells(cells, sites, area);
  } else {
    return BuildResult::kNoFirstEdge;
  }
  for (CutCell& cell : cells) FinishCell(cell, area, sites);
  return BuildResult::kBuilt;
}

void ExtendSupportingLine(CutEdge& e, const Rect& a) {
  const double x1 = e.LineX1, y1 = e.LineY1, x2 = e.LineX2, y2 = e.LineY2;
  if (x1 == x2 && y1 == y2) return;
  if (x1 == x2) {
    e.LineY1 = a.Y, e.LineY2 = a.LastY();
    return;
  }
  if (y1 == y2) {
    e.LineX1 = a.X, e.LineX2 = a.LastX();
    return;
  }
  // Parameters where the line meets the four sides; the two middle ones bound the part inside.
  const double dx = x2 - x1, dy = y2 - y1;
  double t[4] = {(a.X - x1) / dx, (a.LastX() - x1) / dx, (a.Y - y1) / dy, (a.LastY() - y1) / dy};
  std::sort(t, t + 4);
  e.LineX1 = x1 + t[1] * dx, e.LineY1 = y1 + t[1] * dy;
  e.LineX2 = x1 + t[2] * dx, e.LineY2 = y1 + t[2] * dy;
}

}  // namespace orvik
