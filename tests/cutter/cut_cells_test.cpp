/*
 * Checks the cell builder. CellsAt turns site points into CutCells, and BuildCells fills each
 * cell's triangles, centroid and closed loop of edges. Each edge names a neighbour cell, or -1
 * when it runs along the area's border. The result must not change whether the third site of each
 * triangle is found through a spatial index or a full scan. Grid-based tests first call
 * ChooseGrid, SetCutArea, LayOutCells and PlaceSites, in that order, and only then BuildCells.
 */
#include "cutter/cut_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/random.h"
#include "cutter/piece_grid.h"

namespace orvik {
namespace {

// CellIndex matches the cell's position in the vector, which is what Neighbour values index into.
std::vector<CutCell> CellsAt(const std::vector<std::pair<int, int>>& sites) {
  std::vector<CutCell> cells(sites.size());
  for (size_t i = 0; i < sites.size(); ++i) {
    cells[i].SiteX = sites[i].first;
    cells[i].SiteY = sites[i].second;
    cells[i].CellIndex = static_cast<int32_t>(i);
  }
  return cells;
}

void ExpectSameCells(const std::vector<CutCell>& a, const std::vector<CutCell>& b,
                     const std::string& what) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].Triangles.size(), b[i].Triangles.size()) << what << " cell " << i;
    for (size_t t = 0; t < a[i].Triangles.size(); ++t) {
      ASSERT_EQ(a[i].Triangles[t].I, b[i].Triangles[t].I) << what << " cell " << i;
    }
    ASSERT_EQ(a[i].EdgeCount, b[i].EdgeCount) << what << " cell " << i;
    for (int e = 0; e < a[i].EdgeCount; ++e) {
      const CutEdge& x = a[i].Edges[e];
      const CutEdge& y = b[i].Edges[e];
      // Coordinates are compared exactly, with no tolerance, so both searches must reach the same
      // floating-point values.
      ASSERT_TRUE(x.X1 == y.X1 && x.Y1 == y.Y1 && x.X2 == y.X2 && x.Y2 == y.Y2 &&
                  x.Neighbour == y.Neighbour)
          << what << " cell " << i << " edge " << e;
    }
    ASSERT_EQ(a[i].CentroidX, b[i].CentroidX);
    ASSERT_EQ(a[i].CentroidY, b[i].CentroidY);
  }
}

// Builds with both searches and checks that every triangle, edge and centroid agrees.
void ExpectSearchesAgree(const std::vector<std::pair<int, int>>& sites, const Rect& area,
                         const std::string& what) {
  auto fast = CellsAt(sites);
  auto full = CellsAt(sites);
  // Each search gets its own set of cells, since BuildCells writes its results into them.
  const BuildResult rf = BuildCells(fast, area, ThirdSiteSearch::kSpatialIndex);
  const BuildResult rs = BuildCells(full, area, ThirdSiteSearch::kFullScan);
  ASSERT_EQ(rf, rs) << what;
  ExpectSameCells(fast, full, what);
}

TEST(ThirdSiteSearch, IndexAgreesWithFullScan) {
  RandomGenerator rng(77);
  const Rect area{0, 0, 1000, 800};
  for (int round = 0; round < 6; ++round) {
    std::vector<std::pair<int, int>> sites;
    // Site counts grow from 30 to 630 over the six rounds.
    const int n = 30 + round * 120;
    // Uniform random sites.
    for (int i = 0; i < n; ++i) sites.push_back({1 + rng.Random(998), 1 + rng.Random(798)});
    ExpectSearchesAgree(sites, area, "random " + std::to_string(n));
    // A small integer lattice: many co-circular quadruples and exact angle ties.
    sites.clear();
    // The lattice spacing grows from 5 to 10, and points are added row by row until n are placed.
    const int step = 5 + round;
    for (int y = 1; y < 800 && sites.size() < static_cast<size_t>(n); y += step) {
      for (int x = 1; x < 1000 && sites.size() < static_cast<size_t>(n); x += step) {
        sites.push_back({x, y});
      }
    }
    ExpectSearchesAgree(sites, area, "lattice " + std::to_string(step));
    // A lattice with a little jitter, in shuffled index order.
    for (auto& p : sites) p = {p.first + rng.Random(3), p.second + rng.Random(3)};
    // Each site is swapped with a random one, so the index order no longer follows the lattice.
    for (size_t j = 0; j < sites.size(); ++j) std::swap(sites[j], sites[rng.Random(sites.size())]);
    ExpectSearchesAgree(sites, area, "jittered lattice");
    // Collinear runs: sites on a few lines, plus a handful off them.
    sites.clear();
    for (int i = 0; i < n / 3; ++i) {
      // This builds three runs: a horizontal line at y = 100, a vertical line at x = 400 and
      // points on the diagonal x = y. The modulo wraps each run back inside the area, since %
      // binds before +.
      sites.push_back({10 + 7 * i % 980, 100});
      sites.push_back({400, 5 + 3 * i % 790});
      sites.push_back({20 + 2 * i % 700, 20 + 2 * i % 700});
    }
    for (int i = 0; i < 5; ++i) sites.push_back({rng.Random(1000), rng.Random(800)});
    ExpectSearchesAgree(sites, area, "collinear runs");
  }
}

TEST(ThirdSiteSearch, IndexAgreesOnSingleRowsAndColumnsAndRelaxedCuts) {
  RandomGenerator rng(3);
  // Sizes of 2000 by 120 and 120 by 2000 give long, thin grids, and the level goes to ChooseGrid
  // along with the size.
  for (auto [w, h, level] : std::vector<std::tuple<int, int, int>>{
           {2000, 120, 6}, {120, 2000, 6}, {2000, 60, 0}, {640, 480, 0}, {800, 600, 4}}) {
    JigsawState s;
    s.Level = level;
    ChooseGrid(s, w, h);
    s.ImageW = w;
    s.ImageH = h;
    SetCutArea(s);
    std::vector<Piece> pieces(s.TileNum);
    LayOutCells(s, pieces);
    std::vector<CutCell> cells(s.TileNum);
    PlaceSites(cells, s, pieces, rng);
    // The loop makes three builds. After each one, every site moves to its cell's rounded
    // centroid, so the later builds check relaxed, more even layouts.
    for (int build = 0; build < 3; ++build) {
      std::vector<std::pair<int, int>> sites;
      for (const CutCell& c : cells) sites.push_back({c.SiteX, c.SiteY});
      ExpectSearchesAgree(
          sites, CutAreaOf(s),
          std::to_string(w) + "x" + std::to_string(h) + " build " + std::to_string(build));
      // This build uses the default search and only supplies the centroids for the next round's
      // sites.
      BuildCells(cells, CutAreaOf(s));
      for (CutCell& c : cells) {
        // std::nearbyint rounds half to even in the default rounding mode, so 12.5 becomes 12.
        c.SiteX = static_cast<int32_t>(std::nearbyint(c.CentroidX));
        c.SiteY = static_cast<int32_t>(std::nearbyint(c.CentroidY));
      }
    }
  }
}

TEST(BuildCells, SingleSiteHasNoFirstEdge) {
  auto cells = CellsAt({{50, 50}});
  // With one site there is no neighbour to start the first edge from, so the result is
  // kNoFirstEdge and the cell has no edges.
  EXPECT_EQ(BuildCells(cells, {0, 0, 99, 99}), BuildResult::kNoFirstEdge);
  EXPECT_EQ(cells[0].EdgeCount, 0);
}

TEST(BuildCells, FourCellsMeetInTheMiddleAndCloseAtTheCorners) {
  // Four sites in a square: every cell is a quarter of the area, closed at its corner.
  auto cells = CellsAt({{25, 25}, {75, 26}, {24, 75}, {76, 74}});
  ASSERT_EQ(BuildCells(cells, {0, 0, 100, 100}), BuildResult::kBuilt);
  const CutCell& c0 = cells[0];
  // Two Voronoi edges (to 1 and to 2) and two closing edges that meet at (0, 0).
  int closing = 0, toCorner = 0;
  for (int i = 0; i < c0.EdgeCount; ++i) {
    const CutEdge& e = c0.Edges[i];
    if (e.Neighbour == -1) {
      ++closing;
      // A closing edge counts here when either end is the corner (0, 0). Both closing edges must
      // reach it, one along each side.
      toCorner += (e.X1 == 0 && e.Y1 == 0) || (e.X2 == 0 && e.Y2 == 0);
    }
    // Each edge is stored with its upper end first, or its left end first when both ends share a
    // y.
    EXPECT_TRUE(e.Y1 < e.Y2 || (e.Y1 == e.Y2 && e.X1 <= e.X2));
  }
  EXPECT_EQ(closing, 2);
  EXPECT_EQ(toCorner, 2);
  // The centroid must lie within 3 of (25, 25), the middle of the top-left quarter.
  EXPECT_NEAR(c0.CentroidX, 25, 3);
  EXPECT_NEAR(c0.CentroidY, 25, 3);
}

// Every cell's edges form one closed loop: each end point is shared by exactly two edges.
void ExpectClosedCells(const std::vector<CutCell>& cells, const std::string& what) {
  // Ends are matched within 1e-6, and each must occur an even number of times. Two edges meeting
  // at a point give 2, while a dangling end gives an odd count.
  for (size_t i = 0; i < cells.size(); ++i) {
    const CutCell& c = cells[i];
    std::vector<std::pair<double, double>> ends;
    for (int e = 0; e < c.EdgeCount; ++e) {
      ends.push_back({c.Edges[e].X1, c.Edges[e].Y1});
      ends.push_back({c.Edges[e].X2, c.Edges[e].Y2});
    }
    for (const auto& p : ends) {
      int same = 0;
      for (const auto& q : ends) same += std::hypot(p.first - q.first, p.second - q.second) < 1e-6;
      EXPECT_EQ(same % 2, 0) << what << " cell " << i << " end " << p.first << "," << p.second;
    }
  }
}

TEST(BuildCells, SingleRowsAndColumnsAreClosed) {
  for (auto sites : std::vector<std::vector<std::pair<int, int>>>{
           {{50, 40}, {150, 60}},                           // two cells
           {{50, 50}, {150, 50}, {250, 50}, {350, 50}},     // collinear after relaxing
           {{50, 40}, {150, 60}, {250, 45}, {350, 55}}}) {  // one row
    auto cells = CellsAt(sites);
    // The area spans 0 to 399 by 0 to 99, so 49.5 is its middle height.
    ASSERT_EQ(BuildCells(cells, {0, 0, 399, 99}), BuildResult::kBuilt);
    ExpectClosedCells(cells, "row of " + std::to_string(sites.size()));
    for (const CutCell& c : cells) {
      // A closed loop needs at least three edges.
      EXPECT_GE(c.EdgeCount, 3);
      EXPECT_NEAR(c.CentroidY, 49.5, 15);  // a band from top to bottom, not pulled to an edge
    }
  }
}

TEST(BuildCells, FanOfThinTrianglesAlongAStraightRowIsKeptWhole) {
  // One site just above a straight row of 41: it is a corner of a thin triangle with every
  // pair of neighbours in the row, more than twenty of them. A second row closes the cells.
  std::vector<std::pair<int, int>> sites = {{400, 10}};
  for (int i = 0; i <= 40; ++i) sites.push_back({20 * i, 30});
  for (int i = 0; i < 40; ++i) sites.push_back({20 * i + 10, 70});
  for (auto search : {ThirdSiteSearch::kSpatialIndex, ThirdSiteSearch::kFullScan}) {
    auto cells = CellsAt(sites);
    ASSERT_EQ(BuildCells(cells, {0, 0, 820, 99}, search), BuildResult::kBuilt);
    // The lone site at (400, 10) must keep more than 20 triangles, so no part of its fan is
    // dropped.
    EXPECT_GT(cells[0].Triangles.size(), 20u);
    ExpectClosedCells(cells, "fan");
    for (size_t i = 0; i < cells.size(); ++i) {
      const CutCell& c = cells[i];
      for (int e = 0; e < c.EdgeCount; ++e) {
        const CutEdge& edge = c.Edges[e];
        // Cells are about 20 pixels wide: no edge may run across the picture.
        EXPECT_LT(std::hypot(edge.X2 - edge.X1, edge.Y2 - edge.Y1), 120) << "cell " << i;
        // An edge with a neighbour must be mirrored, so the neighbour's cell needs an edge that
        // names this cell back.
        if (edge.Neighbour < 0) continue;
        const CutCell& other = cells[edge.Neighbour];
        bool back = false;
        for (int m = 0; m < other.EdgeCount; ++m) back |= other.Edges[m].Neighbour == int(i);
        EXPECT_TRUE(back) << i << " -> " << edge.Neighbour;
      }
    }
  }
}

TEST(PlaceSites, SitesStayInsideAndApartFromTheirNeighbours) {
  RandomGenerator rng(11);
  JigsawState s;
  s.Level = 0;
  s.BorderStyle = BorderKind::kFrame;
  ChooseGrid(s, 300, 200);
  s.ImageW = 300;
  s.ImageH = 200;
  SetCutArea(s);
  std::vector<Piece> pieces(s.TileNum);
  LayOutCells(s, pieces);
  std::vector<CutCell> cells(s.TileNum);
  PlaceSites(cells, s, pieces, rng);
  for (int d = 0; d < s.TileNum; ++d) {
    const CutCell& c = cells[d];
    EXPECT_EQ(c.CellIndex, d);
    // Sites lie strictly inside the cut area and within the x span of their own cell from
    // LayOutCells.
    EXPECT_GT(c.SiteX, s.JigsL);
    EXPECT_LT(c.SiteX, s.JigsR);
    EXPECT_GT(c.SiteY, s.JigsT);
    EXPECT_LT(c.SiteY, s.JigsB);
    EXPECT_GE(c.SiteX, pieces[d].CellX);
    EXPECT_LT(c.SiteX, pieces[d].CellX + pieces[d].CellW);
    // This checks earlier cells in the grid: two rows up and two columns left, one row up, one row
    // up and two columns right, and the two cells before in the same row. None of them may lie
    // within 2 pixels on both axes.
    for (int other : {d - 2 * s.TilePX - 2, d - s.TilePX, d - s.TilePX + 2, d - 2, d - 1}) {
      if (other < 0) continue;
      EXPECT_FALSE(std::abs(cells[other].SiteX - c.SiteX) <= 2 &&
                   std::abs(cells[other].SiteY - c.SiteY) <= 2);
    }
  }
}

}  // namespace
}  // namespace orvik
