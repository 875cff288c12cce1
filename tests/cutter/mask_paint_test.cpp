#include "cutter/mask_paint.h"

#include <gtest/gtest.h>

#include "cutter/piece_grid.h"

namespace orvik {
namespace {

JigsawState Area(int w, int h, int border) {
  JigsawState s;
  s.ImageW = w;
  s.ImageH = h;
  s.BorderStyle = static_cast<BorderKind>(border);
  SetCutArea(s);
  return s;
}

TEST(MaskPaint, CanvasHasAWhitePictureAndABlackMargin) {
  ImageBuffer canvas;
  ASSERT_TRUE(PrepareCanvas(canvas, 10, 6));
  ASSERT_EQ(canvas.Width, 13);
  ASSERT_EQ(canvas.Height, 9);
  FillRect(canvas, {0, 0, 13, 9}, 0x123456);  // what an earlier attempt left
  ClearCanvas(canvas, 10, 6);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 13; ++x) {
      EXPECT_EQ(GetPixel(canvas, x, y), x < 10 && y < 6 ? kWhite : kBlack) << x << "," << y;
    }
  }
}

TEST(MaskPaint, FrameCoversExactlyTheBandAndItsLines) {
  const JigsawState s = Area(80, 60, 1);
  ImageBuffer canvas;
  PrepareCanvas(canvas, 80, 60);
  ClearCanvas(canvas, 80, 60);
  const ColorValue frame = PieceColor(kFrameMaskId, 128);
  DrawFrameLines(canvas, s, frame);
  FillFrame(canvas, frame);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 80; ++x) {
      const bool inCut = x >= s.JigsL && x <= s.JigsR && y >= s.JigsT && y <= s.JigsB;
      EXPECT_EQ(GetPixel(canvas, x, y), inCut ? kWhite : frame) << x << "," << y;
    }
  }
}

TEST(MaskPaint, FillUsesTheMeanOfTheEdgeEndsWhenAnOutlineCrossesTheSite) {
  ImageBuffer canvas;
  PrepareCanvas(canvas, 40, 30);
  ClearCanvas(canvas, 40, 30);
  DrawLine(canvas, 20, 0, 20, 29, 0x0000FF);  // an outline through the site at (20, 10)
  std::vector<CutCell> cells(1);
  cells[0].EdgeCount = 2;
  cells[0].Edges[0] = {.X1 = 5, .Y1 = 2, .X2 = 5, .Y2 = 28, .Active = 1};
  cells[0].Edges[1] = {.X1 = 15, .Y1 = 2, .X2 = 15, .Y2 = 28, .Active = 1};
  std::vector<Piece> pieces(1);
  pieces[0].CenterX = 20, pieces[0].CenterY = 10;
  pieces[0].MaskId = 25;
  pieces[0].SrcX = 10, pieces[0].SrcY = 10, pieces[0].SrcW = 1, pieces[0].SrcH = 1;
  const PaintError e = FillPieces(canvas, cells, pieces, 128, PicturePieces::kNone);
  EXPECT_FALSE(e.Occurred);
  EXPECT_EQ(pieces[0].CenterX, 10);  // (5 + 5 + 15 + 15) / 2 / 2
  EXPECT_EQ(pieces[0].CenterY, 15);
  EXPECT_EQ(GetPixel(canvas, 0, 0), PieceColor(25, 128));  // the left part is filled
  EXPECT_EQ(GetPixel(canvas, 30, 5), kWhite);
  EXPECT_EQ((Rect{pieces[0].SrcX, pieces[0].SrcY, pieces[0].SrcW, pieces[0].SrcH}),
            (Rect{0, 0, 20, 30}));  // widened to the fill
  // A site whose substitute is not white either is a paint error, reported with its point.
  std::vector<Piece> blocked(1);
  blocked[0].CenterX = 20, blocked[0].CenterY = 5;
  cells[0].EdgeCount = 0;
  const PaintError b = FillPieces(canvas, cells, blocked, 128, PicturePieces::kNone);
  EXPECT_TRUE(b.Occurred);
  EXPECT_EQ(b.Index, 0);
  EXPECT_EQ(b.X, 20);
  EXPECT_EQ(b.Y, 5);
}

TEST(MaskPaint, LeftoversGoToTheSurroundingPiece) {
  const JigsawState s = Area(20, 20, 0);
  ImageBuffer canvas;
  PrepareCanvas(canvas, 20, 20);
  const ColorValue a = PieceColor(25, 128), b = PieceColor(150, 128);
  FillRect(canvas, {0, 0, 20, 20}, a);
  FillRect(canvas, {10, 0, 10, 20}, b);
  SetPixel(canvas, 4, 4, kWhite);           // enclosed by piece a
  FillRect(canvas, {12, 5, 3, 3}, kWhite);  // a white patch inside piece b
  std::vector<Piece> pieces(2);
  pieces[0].MaskId = 25, pieces[0].SrcX = 0, pieces[0].SrcY = 0, pieces[0].SrcW = 10,
  pieces[0].SrcH = 20;
  pieces[1].MaskId = 150, pieces[1].SrcX = 10, pieces[1].SrcY = 0, pieces[1].SrcW = 10,
  pieces[1].SrcH = 20;
  ClaimLeftovers(canvas, s, pieces, 128, PicturePieces::kNone);
  EXPECT_EQ(GetPixel(canvas, 4, 4), a);
  for (int y = 5; y < 8; ++y) {
    for (int x = 12; x < 15; ++x) EXPECT_EQ(GetPixel(canvas, x, y), b);
  }
}

TEST(MaskPaint, DespeckleGivesStrayPixelsTheirSurroundings) {
  const JigsawState s = Area(12, 12, 0);
  ImageBuffer canvas;
  PrepareCanvas(canvas, 12, 12);
  const ColorValue a = 0x190080, b = 0x960080, c = 0x4B0080;
  FillRect(canvas, {0, 0, 12, 12}, a);
  // (5, 5) alone in b; its N, NE and E are c, its NW is a: the first run of three is N, NE, E.
  SetPixel(canvas, 5, 5, b);
  SetPixel(canvas, 5, 4, c);
  SetPixel(canvas, 6, 4, c);
  SetPixel(canvas, 6, 5, c);
  Despeckle(canvas, s);
  EXPECT_EQ(GetPixel(canvas, 5, 5), c);
  // A one-pixel notch on the top row takes the colour around it.
  FillRect(canvas, {0, 0, 12, 12}, a);
  SetPixel(canvas, 4, 0, b);
  SetPixel(canvas, 5, 0, b);
  FillRect(canvas, {5, 1, 2, 1}, a);
  Despeckle(canvas, s);
  EXPECT_EQ(GetPixel(canvas, 4, 0), a);
}

TEST(MaskPaint, FragmentsHangingByACornerJoinTheirSurroundings) {
  const JigsawState s = Area(12, 8, 0);
  ImageBuffer canvas;
  PrepareCanvas(canvas, 12, 8);
  const ColorValue a = PieceColor(25, 128), b = PieceColor(150, 128);
  FillRect(canvas, {0, 0, 12, 8}, b);
  FillRect(canvas, {0, 0, 4, 8}, a);
  SetPixel(canvas, 4, 3, a);        // joined to a along a side: stays
  SetPixel(canvas, 6, 5, a);        // alone in b: joins b
  SetPixel(canvas, 7, 6, a);        // touches the last only by a corner
  SetPixel(canvas, 10, 2, kWhite);  // a white pixel no fill reached
  std::vector<Piece> pieces(2);
  pieces[0].MaskId = 25, pieces[0].CenterX = 1, pieces[0].CenterY = 1;
  pieces[0].SrcX = 0, pieces[0].SrcY = 0, pieces[0].SrcW = 8, pieces[0].SrcH = 8;
  pieces[1].MaskId = 150, pieces[1].CenterX = 10, pieces[1].CenterY = 1;
  pieces[1].SrcX = 4, pieces[1].SrcY = 0, pieces[1].SrcW = 8, pieces[1].SrcH = 8;
  MergeFragments(canvas, s, pieces, false, 0);
  EXPECT_EQ(GetPixel(canvas, 4, 3), a);
  EXPECT_EQ(GetPixel(canvas, 6, 5), b);
  EXPECT_EQ(GetPixel(canvas, 7, 6), b);
  EXPECT_EQ(GetPixel(canvas, 10, 2), b);
  EXPECT_EQ(GetPixel(canvas, 0, 0), a);
}

}  // namespace
}  // namespace orvik
