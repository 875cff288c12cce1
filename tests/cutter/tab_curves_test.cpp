/*
 * Tests the cutter's tab curves: the derived sizes of the prepared shape table, which shape types
 * an edge may take under each shape style, how FitTab sets the depth and apex, and how PlaceTab
 * and DrawEdge draw or decline to draw. Each test builds a Canvas, which holds the state, a blank
 * buffer, the shape table, the style and a generator with a fixed seed. It passes them to the code
 * under test through one TabContext taken from Context(), then reads the buffer's pixels back to
 * check what was drawn.
 */
#include "cutter/tab_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/random.h"
#include "cutter/mask_paint.h"
#include "support/test_images.h"

namespace orvik {
namespace {

TEST(TabShapes, DerivedSizesMatchTheTable) {
  const TabShapeTable shapes = PrepareTabShapes();
  // Points, Base, Width, Up, Down of every type.
  const int expected[kTabShapeCount][5] = {
      {25, 31, 127, 32, 14}, {19, 31, 127, 17, 17}, {25, 31, 127, 1, 29},  {13, 31, 127, 28, 28},
      {13, 31, 127, 16, 28}, {13, 31, 127, 28, 21}, {22, 31, 127, 32, 17}, {19, 41, 127, 42, 40},
      {19, 41, 127, 42, 21}, {19, 31, 127, 32, 30}, {13, 31, 127, 6, 12},  {7, 31, 127, 14, 1},
      {13, 31, 127, 16, 16}, {13, 31, 127, 32, 1},  {31, 31, 127, 26, 10}, {37, 31, 127, 32, 5}};
  // Every one of the kTabShapeCount types is checked against its row of the expected table, and
  // the general rules (eight bytes per point, PointCount % 3 == 1) are checked for each.
  for (int t = 0; t < kTabShapeCount; ++t) {
    const TabShape& s = shapes[t];
    EXPECT_EQ(s.PointCount, expected[t][0]) << "type " << t;
    EXPECT_EQ(s.ByteCount, 8 * s.PointCount);
    EXPECT_EQ(s.PointCount % 3, 1);
    EXPECT_EQ(s.Base, expected[t][1]) << "type " << t;
    EXPECT_EQ(s.Width, expected[t][2]) << "type " << t;
    EXPECT_EQ(s.Up, expected[t][3]) << "type " << t;
    EXPECT_EQ(s.Down, expected[t][4]) << "type " << t;
    EXPECT_EQ(s.Points[0], 0);  // every curve starts and ends on its base line
    // Points holds x,y pairs, so index 2*(PointCount-1)+1 is the last point's y; with PointCount
    // 25 that is index 49.
    EXPECT_EQ(s.Points[2 * (s.PointCount - 1) + 1], s.Base);
  }
}

struct Canvas {
  JigsawState State;
  ImageBuffer Buffer;
  TabShapeTable Shapes = PrepareTabShapes();
  ShapeStyleSetup Style;
  RandomGenerator Rng{1};

  // The integer style and border are cast into ShapeKind and BorderKind unchecked, so callers must
  // pass values those enums define.
  Canvas(int w, int h, int tileS, int style = 0, int border = 0) {
    State.ImageW = w;
    State.ImageH = h;
    State.TileS = tileS;
    State.BorderStyle = static_cast<BorderKind>(border);
    State.ShapeStyle = static_cast<ShapeKind>(style);
    // With a border the jigsaw area starts 20 pixels in on the left and top. JigsR and JigsB are
    // the last column and row inside it, inclusive: for w 400, JigsR is 399 without a border and
    // 379 with one.
    State.JigsL = State.JigsT = border ? 20 : 0;
    State.JigsR = w - State.JigsL - 1;
    State.JigsB = h - State.JigsT - 1;
    Style = SetUpShapeStyle(static_cast<ShapeKind>(style));
    PrepareCanvas(Buffer, w, h);
    ClearCanvas(Buffer, w, h);
  }
  // Builds a new context from the canvas members on each call; each test takes one and passes it
  // to all its calls.
  TabContext Context() { return TabContext{Buffer, State, Shapes, Style, Rng}; }
};

// Length is the straight-line distance, e.g. (50,50) to (80,70) gives about 36.06. Neighbour 1
// gives the edge a neighbouring piece; tests overwrite it where they need an outline or a lower
// neighbour.
CutEdge EdgeOfLength(double x1, double y1, double x2, double y2) {
  CutEdge e;
  e.X1 = x1, e.Y1 = y1, e.X2 = x2, e.Y2 = y2;
  e.Length = std::hypot(x2 - x1, y2 - y1);
  e.Neighbour = 1;
  e.Active = 1;
  return e;
}

TEST(ShapeCandidates, ClassicThresholdsAtTileSize48) {
  Canvas c(400, 300, 48);
  const auto ctx = c.Context();
  const struct {
    double Length;
    TabType Type;
  } cases[] = {{20, TabType::kShallowArc}, {23.9, TabType::kShallowArc},
               {24, TabType::kKnob},       {50, TabType::kKnob},
               {57.6, TabType::kKnob},     {58, TabType::kDoubleWave}};
  for (const auto& k : cases) {
    const ShapeList list = ShapeCandidates(ctx, EdgeOfLength(100, 100, 100 + k.Length, 100));
    ASSERT_EQ(list.Count, 1);
    EXPECT_EQ(list.Items[0], k.Type) << k.Length;
  }
}

TEST(ShapeCandidates, ModernAndCurlAndArtisticLists) {
  Canvas modern(400, 300, 48, 1);
  const auto ctx = modern.Context();
  // In the modern style an edge touching JigsL or JigsB gets kFlatEndS, one touching JigsR or
  // JigsT gets kFlatStartS, and an inner edge gets kFullS. Here x1 0 equals JigsL, and in the next
  // case y2 299 equals JigsB of a 300-high canvas.
  EXPECT_EQ(ShapeCandidates(ctx, EdgeOfLength(0, 50, 40, 60)).Items[0],
            TabType::kFlatEndS);  // on JigsL
  EXPECT_EQ(ShapeCandidates(ctx, EdgeOfLength(50, 250, 60, 299)).Items[0],
            TabType::kFlatEndS);  // on JigsB
  EXPECT_EQ(ShapeCandidates(ctx, EdgeOfLength(360, 50, 399, 60)).Items[0],
            TabType::kFlatStartS);  // on JigsR
  EXPECT_EQ(ShapeCandidates(ctx, EdgeOfLength(50, 0, 60, 40)).Items[0],
            TabType::kFlatStartS);  // on JigsT
  EXPECT_EQ(ShapeCandidates(ctx, EdgeOfLength(50, 50, 60, 90)).Items[0], TabType::kFullS);
  EXPECT_TRUE(modern.Style.SideByOrientation);
  ASSERT_EQ(modern.Style.Fallbacks.Count, 1);
  EXPECT_EQ(modern.Style.Fallbacks.Items[0], TabType::kNotchedBump);

  Canvas curl(400, 300, 48, 2);
  const auto curlCtx = curl.Context();
  // Lengths are about 36.06 for the short edges and 101.98 for the long one.
  EXPECT_EQ(ShapeCandidates(curlCtx, EdgeOfLength(50, 50, 80, 70)).Count, 4);   // short, inside
  EXPECT_EQ(ShapeCandidates(curlCtx, EdgeOfLength(0, 50, 30, 70)).Count, 3);    // on JigsL
  EXPECT_EQ(ShapeCandidates(curlCtx, EdgeOfLength(50, 50, 150, 70)).Count, 3);  // long
  Canvas artistic(400, 300, 48, 3);
  const auto artCtx = artistic.Context();
  EXPECT_EQ(ShapeCandidates(artCtx, EdgeOfLength(50, 50, 80, 70)).Count, 7);
  EXPECT_EQ(ShapeCandidates(artCtx, EdgeOfLength(50, 50, 150, 70)).Count, 6);
}

TEST(FitTab, DepthShrinksToKeepClearOfTheSite) {
  Canvas c(400, 300, 48);
  const auto ctx = c.Context();
  TabRequest r;
  r.Type = TabType::kKnob;
  r.Side = 1;                                      // the tab points up on a level edge
  r.X1 = 100, r.Y1 = 150, r.X2 = 227, r.Y2 = 150;  // length 127: shape units are pixels
  r.OwnX = 160, r.OwnY = 140;                      // on the tab's side, 10 pixels away
  r.OtherX = 160, r.OtherY = 250;
  r.RoomOwn = 10;
  r.RoomOther = 100;
  const TabFit fit = FitTab(ctx, r);
  // The edge is 127 long, the same as the shape's Width, so shape units map one to one onto
  // pixels. The room of 10 is scaled by 31/32 and one pixel is taken off.
  EXPECT_DOUBLE_EQ(fit.Depth, 10.0 * 31 / 32 - 1);  // 8.6875
  // Without the site in the way the depth is the shape's own.
  r.RoomOwn = 100;
  EXPECT_DOUBLE_EQ(FitTab(ctx, r).Depth, 31);
  // The curve runs from P to Q.
  const TabFit whole = FitTab(ctx, r);
  // The first x is P's 100 and the last point is Q at (227,150).
  EXPECT_DOUBLE_EQ(whole.Points.front().first, 100);
  EXPECT_DOUBLE_EQ(whole.Points.back().first, 227);
  EXPECT_DOUBLE_EQ(whole.Points.back().second, 150);
}

TEST(FitTab, ApexIsPulledIntoThePicture) {
  Canvas c(400, 300, 48);
  const auto ctx = c.Context();
  TabRequest r;
  r.Type = TabType::kKnob;
  r.Side = 1;
  r.X1 = 100, r.Y1 = 10, r.X2 = 227, r.Y2 = 10;  // near the top, the tab points up
  r.OwnX = 160, r.OwnY = 80;
  r.OtherX = 160, r.OtherY = -80;
  r.RoomOwn = r.RoomOther = 70;
  const TabFit fit = FitTab(ctx, r);
  // The edge lies at y 10, so a full-depth knob of 31 would reach y -21. The apex is held at y 2,
  // which leaves a depth of 10 - 2 = 8.
  EXPECT_EQ(fit.ApexY, 2);
  // The midpoint of x 100 and 227 is 163.5, which is reported as 163.
  EXPECT_EQ(fit.ApexX, 163);  // the midpoint's x: the apex moves straight up the normal
  EXPECT_DOUBLE_EQ(fit.Depth, 8);
}

TEST(PlaceTab, DrawsAConnectedCurveOnACleanCanvasAndRefusesNearLines) {
  Canvas c(300, 200, 48);
  const auto ctx = c.Context();
  TabRequest r;
  r.Type = TabType::kKnob;
  r.Side = 1;
  r.X1 = 80, r.Y1 = 100, r.X2 = 180, r.Y2 = 100;
  r.OwnX = 130, r.OwnY = 160;
  r.OtherX = 130, r.OtherY = 40;
  r.RoomOwn = r.RoomOther = 60;
  const ColorValue colour = 0x190080;
  const TabResult t = PlaceTab(ctx, r, colour);
  ASSERT_TRUE(t.Placed);
  ASSERT_TRUE(t.Drawn);
  // Both ends are drawn and the drawn pixels form one 8-connected chain within the box.
  EXPECT_EQ(GetPixel(c.Buffer, 80, 100), colour);
  EXPECT_EQ(GetPixel(c.Buffer, 180, 100), colour);
  std::set<std::pair<int, int>> drawn;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      if (GetPixel(c.Buffer, x, y) == colour) {
        drawn.insert({x, y});
        EXPECT_TRUE(t.Box.Contains(x, y));
      }
    }
  }
  // Flood-fills the set of drawn pixels from the start point through the eight neighbours of each
  // pixel. If every drawn pixel is reached, the curve has no gap.
  std::set<std::pair<int, int>> reached{{80, 100}}, todo{{80, 100}};
  while (!todo.empty()) {
    auto [x, y] = *todo.begin();
    todo.erase(todo.begin());
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (drawn.count({x + dx, y + dy}) && reached.insert({x + dx, y + dy}).second) {
          todo.insert({x + dx, y + dy});
        }
      }
    }
  }
  EXPECT_EQ(reached.size(), drawn.size());
  EXPECT_LT(t.Box.Y, 100 - 20);  // the knob stands up from the edge

  // A line drawn through where the knob would go makes the same tab fail, drawing nothing.
  Canvas blocked(300, 200, 48);
  // A line at y 85, 15 pixels above the edge across x 100..160, lies in the knob's path. PlaceTab
  // must report the tab not placed and leave no pixel of the tab colour.
  DrawLine(blocked.Buffer, 100, 85, 160, 85, 0x4B0080);
  const auto bctx = blocked.Context();
  EXPECT_FALSE(PlaceTab(bctx, r, colour).Placed);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) ASSERT_NE(GetPixel(blocked.Buffer, x, y), colour);
  }
}

// True only when every pixel inside ImageW by ImageH still reads kWhite.
bool SamePixelsAsWhite(const Canvas& c) {
  for (int y = 0; y < c.State.ImageH; ++y) {
    for (int x = 0; x < c.State.ImageW; ++x) {
      if (GetPixel(c.Buffer, x, y) != kWhite) return false;
    }
  }
  return true;
}

TEST(DrawEdge, OutlineAndLowerNeighbourEdgesAreNotDrawnAndShortOnesAreStraight) {
  Canvas c(300, 200, 48);
  const auto ctx = c.Context();
  std::vector<Piece> pieces(3);
  pieces[0].CenterX = 100, pieces[0].CenterY = 50;
  pieces[1].CenterX = 100, pieces[1].CenterY = 150;
  pieces[2].CenterX = 200, pieces[2].CenterY = 100;
  Rect box;
  CutEdge outline = EdgeOfLength(0, 10, 0, 90);
  outline.Neighbour = -1;
  // Neighbour -1 marks an outline edge: DrawEdge returns false and draws nothing.
  EXPECT_FALSE(DrawEdge(ctx, pieces, 0, outline, 0x19, box));
  CutEdge toLower = EdgeOfLength(50, 100, 150, 100);
  toLower.Neighbour = 0;
  // The edge from piece 1 back to piece 0 is left undrawn; the white check below shows neither
  // call touched the buffer.
  EXPECT_FALSE(DrawEdge(ctx, pieces, 1, toLower, 0x19, box));
  EXPECT_TRUE(SamePixelsAsWhite(c));
  CutEdge shortEdge = EdgeOfLength(50, 100, 50 + 15, 100);  // 15 < 48 / 3
  // Length 15 is under a third of the tile size 48, so a straight line is drawn across x 50..65,
  // yet DrawEdge still returns false. x 66 stays white, so the line stops at the end point.
  EXPECT_FALSE(DrawEdge(ctx, pieces, 0, shortEdge, 0x19, box));
  for (int x = 50; x <= 65; ++x) EXPECT_EQ(GetPixel(c.Buffer, x, 100), 0x19);
  EXPECT_EQ(GetPixel(c.Buffer, 66, 100), kWhite);
}

}  // namespace
}  // namespace orvik
