// The outline between two pieces: a hand-drawn tab curve fitted to the cell edge, checked
// against what is already drawn and drawn into the cutter's canvas in the colour of a piece.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/jigsaw_state.h"
#include "core/piece.h"
#include "cutter/cut_cells.h"
#include "image/image_buffer.h"

namespace orvik {

inline constexpr int kTabShapeCount = 16;
inline constexpr int kTabShapeMaxPoints = 40;

// The hand-drawn tab curves, by their look.
enum class TabType : int32_t {
  kKnob = 0,           // the classic knob on a neck
  kDoubleWave = 1,     // a double wave with two small knobs
  kSunkenKnob = 2,     // a knob sunk into a wide dip
  kFullS = 3,          // a full S
  kFlatEndS = 4,       // an S whose second half is flatter
  kFlatStartS = 5,     // an S whose first half is flatter
  kHookedKnob = 6,     // a knob with a hook
  kSpiral = 7,         // a large spiral
  kRunInSpiral = 8,    // a spiral with a long run-in
  kCurl = 9,           // a curl
  kNotchedBump = 10,   // a low bump between two notches
  kShallowArc = 11,    // a shallow arc
  kLowS = 12,          // a low S
  kBell = 13,          // a bell
  kMushroom = 14,      // a wide mushroom
  kStraightKnob = 15,  // a knob on a straight neck
};

// One tab curve in its own frame: x runs along the edge from 0 to Width, the straight edge is
// the line y = Base, and small y lies on the side the tab points to. Points are a chain of
// cubic Bezier segments (anchors at indices 0, 3, 6, ...).
struct TabShape {
  std::array<float, 2 * kTabShapeMaxPoints> Points{};  // x, y pairs
  int32_t ByteCount = 0;
  int32_t PointCount = 0;
  int32_t Base = 0;
  int32_t Width = 0;
  int32_t Up = 0;    // extent toward the tab side
  int32_t Down = 0;  // extent toward the other side
};

using TabShapeTable = std::array<TabShape, kTabShapeCount>;

TabShapeTable PrepareTabShapes();

struct ShapeList {
  std::array<TabType, 50> Items{};
  int32_t Count = 0;
};

// The per-cut choices of a shape style.
struct ShapeStyleSetup {
  ShapeKind Style = ShapeKind::kClassic;
  ShapeList Fallbacks;
  bool SideByOrientation = false;
};

ShapeStyleSetup SetUpShapeStyle(ShapeKind shapeStyle);

// Everything a tab needs to know about the cut it is drawn into.
struct TabContext {
  ImageBuffer& Canvas;
  const JigsawState& State;
  const TabShapeTable& Shapes;
  const ShapeStyleSetup& Style;
  RandomGenerator& Rng;
};

struct TabRequest {
  TabType Type = TabType::kKnob;
  int Side = 0;
  bool Mirror = false;
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // the edge's (rounded) ends
  int32_t OwnX = 0, OwnY = 0;              // the drawing piece's site
  int32_t OtherX = 0, OtherY = 0;          // the neighbour's site
  double RoomOwn = 0, RoomOther = 0;       // distance of each site from the edge line
};

struct TabResult {
  bool Placed = false;
  bool Drawn = false;  // false for an edge of zero length, which succeeds without drawing
  Rect Box{};
};

// A tab type mapped onto an edge: its depth, apex and control points in picture pixels.
struct TabFit {
  bool Empty = false;                      // the edge's ends coincide
  int32_t Px = 0, Py = 0, Qx = 0, Qy = 0;  // the ends in drawing order
  double Depth = 0;                        // K: how far the shape's top lies from the edge
  double ApexX = 0, ApexY = 0;
  std::vector<std::pair<double, double>> Points;
};

TabFit FitTab(const TabContext& ctx, const TabRequest& request);

// Fits one tab type onto an edge; draws it in colour when it keeps clear of what is drawn.
TabResult PlaceTab(const TabContext& ctx, const TabRequest& request, ColorValue colour);

// The tab types an edge may get in the cut's style.
ShapeList ShapeCandidates(const TabContext& ctx, const CutEdge& e);

// Distance of (sx, sy) from the line through the edge, by Heron's formula.
double RoomToEdge(double x1, double y1, double x2, double y2, double sx, double sy);

// Sets the tab side of every active inner edge once per pair of twins.
void AssignSides(std::span<CutCell> cells, const ShapeStyleSetup& style, RandomGenerator& rng);

// Draws edge e of piece d (nothing for outline edges or edges owned by the lower neighbour):
// a straight line for short edges, else a tab of the style with its fallbacks, else a line.
// Returns whether a tab was drawn, with its box.
bool DrawEdge(const TabContext& ctx, std::span<const Piece> pieces, int32_t d, const CutEdge& e,
              ColorValue colour, Rect& box);

}  // namespace orvik
