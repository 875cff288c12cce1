// Random sites, one per grid cell, their Delaunay triangulation by gift wrapping and the
// Voronoi cells built from it, clipped to the cut area and closed along its outline.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/jigsaw_state.h"
#include "core/piece.h"
#include "core/random.h"
#include "image/rect.h"

namespace orvik {

inline constexpr int kMaxCellEdges = 20;

// One side of a cell.
struct CutEdge {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // ordered: Y1 < Y2, or Y1 = Y2 and X1 <= X2
  double LineX1 = 0, LineY1 = 0, LineX2 = 0, LineY2 = 0;  // the supporting line
  int16_t Neighbour = -1;  // cell on the other side; -1 on the cut area's outline
  double Length = 0;
  int16_t Twin = -1;  // the neighbour's edge that is the same segment (index in its Edges)
  uint8_t Side = 0;   // which side the tab points to
  uint8_t Active = 0;
  uint8_t Rerouted = 0;
  int16_t EndCell1 = -1;  // third cells at the ends (picture pieces)
  int16_t EndCell2 = -1;
};

struct CutTriangle {
  std::array<int32_t, 3> I{};         // cell indices, ascending
  std::array<int32_t, 3> SX{}, SY{};  // their sites
  double CircumX = 0, CircumY = 0;
  int32_t Link1 = -1, Link2 = -1;
};

struct CutCell {
  int32_t SiteX = 0, SiteY = 0;
  double CentroidX = 0, CentroidY = 0;
  std::array<CutEdge, kMaxCellEdges> Edges{};
  int32_t EdgeCount = 0;
  // The Delaunay triangles with this cell's site as a corner. Not capped: a site on the
  // outline of an almost straight row of sites is a corner of a fan of many thin triangles,
  // and a triangle left out would make the cell's outline run across the whole picture.
  std::vector<CutTriangle> Triangles;
  int32_t CellIndex = 0;
};

// The rectangle all cells stay in: JigsL..JigsR x JigsT..JigsB, both ends inside. The cells'
// geometry runs between its first and last pixel (X .. LastX(), Y .. LastY()).
inline Rect CutAreaOf(const JigsawState& s) {
  return RectFromCorners(s.JigsL, s.JigsT, s.JigsR, s.JigsB);
}

// How the triangulation finds the third corner of each triangle. Both give the same site;
// the full scan is the plain definition, kept to check the index against.
enum class ThirdSiteSearch { kSpatialIndex, kFullScan };

// Sign (-1, 0, +1) of the side of c relative to the line a -> b.
int Orientation(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy);

// One random site per cell, in index order, inside the cut area and not within 2 pixels of
// the sites of the nearest earlier cells.
void PlaceSites(std::span<CutCell> cells, const JigsawState& state, std::span<const Piece> pieces,
                RandomGenerator& rng);

enum class BuildResult {
  kBuilt,
  kNoFirstEdge,  // fewer than two sites: nothing to triangulate
};

// Triangulates the sites and builds every cell's edges and centroid.
BuildResult BuildCells(std::span<CutCell> cells, const Rect& area,
                       ThirdSiteSearch search = ThirdSiteSearch::kSpatialIndex);

// Prolongs the edge's supporting line (LineX1..LineY2) both ways to where it crosses the cut
// area's outline; the line keeps its direction.
void ExtendSupportingLine(CutEdge& e, const Rect& area);

}  // namespace orvik
