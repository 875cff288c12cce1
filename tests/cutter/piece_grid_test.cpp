/*
 * Tests how piece_grid sizes and lays out a cut: the per-level size table, the column and row
 * counts ChooseGrid picks with and without a frame, the limits that make a grid playable, where
 * LayOutCells puts each cell and its provisional box, how ids and edge bits are spread, the frame
 * piece, and SeparateNearbyIds. The Grid helper runs ChooseGrid, then sets the picture size, then
 * calls SetCutArea. Cells then lays out a vector sized to TileNum, so it holds the cells only and
 * no frame piece.
 */
#include "cutter/piece_grid.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace orvik {
namespace {

TEST(PieceSizeTable, RowsFollowFromTheTileSizes) {
  // Each row is TileS, MaskS and Margin. Every row keeps MaskS = TileS * 3 / 2 - 2 and Margin =
  // (MaskS - TileS) / 2; at level 8, 56 * 3 / 2 - 2 = 82 and (82 - 56) / 2 = 13.
  const int expected[kLevelCount][3] = {{20, 28, 4},   {24, 34, 5},   {28, 40, 6},   {32, 46, 7},
                                        {36, 52, 8},   {40, 58, 9},   {44, 64, 10},  {48, 70, 11},
                                        {56, 82, 13},  {64, 94, 15},  {72, 106, 17}, {84, 124, 20},
                                        {96, 142, 23}, {128, 190, 31}};
  for (int level = 0; level < kLevelCount; ++level) {
    EXPECT_EQ(PieceSizeTable[level].TileS, expected[level][0]) << level;
    EXPECT_EQ(PieceSizeTable[level].MaskS, expected[level][1]) << level;
    EXPECT_EQ(PieceSizeTable[level].Margin, expected[level][2]) << level;
  }
  EXPECT_EQ(SnapToleranceFor(PieceSizeTable[0].Margin), 4);    // 4 / 2 = 2, raised to 4
  EXPECT_EQ(SnapToleranceFor(PieceSizeTable[9].Margin), 7);    // 15 / 2
  EXPECT_EQ(SnapToleranceFor(PieceSizeTable[13].Margin), 15);  // 31 / 2
}

JigsawState Grid(int level, int w, int h, int border, int style = 0) {
  JigsawState s;
  s.Level = level;
  s.BorderStyle = static_cast<BorderKind>(border);
  s.ShapeStyle = static_cast<ShapeKind>(style);
  ChooseGrid(s, w, h);
  s.ImageW = w;
  s.ImageH = h;
  SetCutArea(s);
  return s;
}

std::vector<Piece> Cells(const JigsawState& s) {
  std::vector<Piece> pieces(s.TileNum);
  LayOutCells(s, pieces);
  return pieces;
}

// The frame takes 20 pixels from each side, so level 7 with a border sees 360 x 260: 360 / 48 = 7
// columns and 260 / 48 = 5 rows. Without a border it sees 400 / 48 = 8 and 300 / 48 = 6. At level
// 13, 127 / 128 gives 0 columns, so TileNum is 0 even though 500 / 128 gives 3 rows.
TEST(ChooseGrid, PiecesCountWithAndWithoutBorder) {
  const struct {
    int Level, W, H, Border, Px, Py;
  } cases[] = {
      {7, 400, 300, 0, 8, 6},   {7, 400, 300, 1, 7, 5},  {0, 400, 300, 0, 20, 15},
      {0, 400, 300, 1, 18, 13}, {13, 127, 500, 0, 0, 3}, {13, 30, 30, 1, 0, 0},
      {0, 10, 10, 1, 0, 0},  // narrower than its frame: no tiles, not (-1) x (-1)
  };
  for (const auto& c : cases) {
    const JigsawState s = Grid(c.Level, c.W, c.H, c.Border);
    EXPECT_EQ(s.TilePX, c.Px) << c.W << "x" << c.H << " border " << c.Border;
    EXPECT_EQ(s.TilePY, c.Py);
    EXPECT_EQ(s.TileNum, c.Px * c.Py);
    EXPECT_EQ(s.TotalTileNum, s.TileNum);
    EXPECT_EQ(GridAcceptable(s), s.TileNum > 0);
  }
  JigsawState s = Grid(7, 400, 300, 0);
  // Level 7 takes its sizes from row 7 of the table, and SnapToleranceFor(11) = 11 / 2 = 5.
  EXPECT_EQ(s.MaskS, 70);
  EXPECT_EQ(s.TileS, 48);
  EXPECT_EQ(s.Margin, 11);
  EXPECT_EQ(s.SnapTolerance, 5);
  // The bound applies to TotalTileNum, which counts the frame piece too, and 32767 itself is still
  // accepted.
  s.TotalTileNum = 32767;
  EXPECT_TRUE(GridAcceptable(s));
  s.TotalTileNum = 32768;
  EXPECT_FALSE(GridAcceptable(s));
}

TEST(ChooseGrid, APictureTooSmallForItsLevelIsToldWhichLevelsFit) {
  struct Case {
    int Level, W, H, Border;
    int Largest;          // the largest level that gives a piece, -1 for none
    const char* Problem;  // part of the words, "" when the grid can be played
  };
  // At 30000 x 20 only the 20-pixel tiles of level 0 fit the height. At 100 x 100, level 12 (tile
  // 96) is the largest. At 4000 x 3600, level 0 gives 200 x 180 = 36000 pieces, yet every level
  // still yields a piece.
  const Case cases[] = {
      {6, 400, 300, 0, 13, ""},
      {6, 30000, 20, 0, 0, "(30000 x 20) is smaller than one piece at level 6; levels 0 to 0 fit"},
      {6, 1, 1, 0, -1, "(1 x 1) is smaller than one piece at level 6; no piece size fits it"},
      {13, 100, 100, 0, 12, "levels 0 to 12 fit"},
      {0, 50, 50, 1, -1, "no piece size fits it"},  // the frame leaves 10 x 10
      {0, 4000, 3600, 0, 13, "gives 36000 pieces at level 0; a game takes at most 32767"},
  };
  for (const Case& c : cases) {
    const JigsawState s = Grid(c.Level, c.W, c.H, c.Border);
    EXPECT_EQ(LargestLevelWithPieces(c.W, c.H, static_cast<BorderKind>(c.Border)), c.Largest)
        << c.W << "x" << c.H;
    // Finding an empty string always succeeds, so the second check only constrains cases that
    // expect a problem.
    const std::string problem = GridProblem(s, c.W, c.H);
    EXPECT_EQ(problem.empty(), std::string(c.Problem).empty()) << problem;
    EXPECT_NE(problem.find(c.Problem), std::string::npos) << problem;
  }
}

TEST(LayOutCells, CellsTileTheCutAreaWithoutBorder) {
  // Without a border the cut area is the whole picture: 400 - 8 * 48 = 16 spare columns of pixels
  // spread over 8 columns gives 2 each, and 300 - 6 * 48 = 12 spare rows spread over 6 rows gives
  // 2 each.
  const JigsawState s = Grid(7, 400, 300, 0);
  EXPECT_EQ(s.JigsL, 0);
  EXPECT_EQ(s.JigsR, 399);
  EXPECT_EQ(s.JigsB, 299);
  const auto cells = Cells(s);
  // extraX = 16 over 8 columns and extraY = 12 over 6 rows: every cell is 50 x 50.
  for (int i = 0; i < s.TileNum; ++i) {
    EXPECT_EQ(cells[i].CellW, 50) << i;
    EXPECT_EQ(cells[i].CellH, 50) << i;
    EXPECT_EQ(cells[i].CellX, i % 8 * 50) << i;
    EXPECT_EQ(cells[i].CellY, i / 8 * 50) << i;
  }
  // Provisional boxes reach Margin beyond every side that has a neighbour.
  EXPECT_EQ((Rect{cells[0].SrcX, cells[0].SrcY, cells[0].SrcW, cells[0].SrcH}),
            (Rect{0, 0, 61, 61}));
  const Piece& inner = cells[9];
  // Cell 9 sits at row 1, column 1, so its cell starts at 50. Reaching Margin 11 beyond both sides
  // gives 50 - 11 = 39 and a width of 50 + 22 = 72. Edge cells only widen on their inner sides, so
  // cell 0 and cell 47 are 61 wide.
  EXPECT_EQ((Rect{inner.SrcX, inner.SrcY, inner.SrcW, inner.SrcH}), (Rect{39, 39, 72, 72}));
  const Piece& last = cells[47];
  EXPECT_EQ((Rect{last.SrcX, last.SrcY, last.SrcW, last.SrcH}), (Rect{339, 239, 61, 61}));
}

TEST(LayOutCells, RemainderGoesToTheFirstColumnsWithBorder) {
  const JigsawState s = Grid(7, 400, 300, 1);
  EXPECT_EQ(s.JigsL, 20);
  EXPECT_EQ(s.JigsT, 20);
  EXPECT_EQ(s.JigsR, 379);
  EXPECT_EQ(s.JigsB, 279);
  const auto cells = Cells(s);
  const int widths[7] = {52, 52, 52, 51, 51, 51, 51};  // extraX = 24 = 7 x 3 + 3
  int x = 20;
  for (int col = 0; col < 7; ++col) {
    EXPECT_EQ(cells[col].CellW, widths[col]) << col;
    EXPECT_EQ(cells[col].CellX, x) << col;
    x += widths[col];
  }
  EXPECT_EQ(x, s.JigsR + 1);  // the cells end exactly at the cut area's right edge
  // Rows share 260 - 5 * 48 = 20 spare pixels evenly, 4 each, so they must also end exactly at
  // JigsB.
  int y = 20;
  for (int row = 0; row < 5; ++row) {
    y += cells[row * 7].CellH;
  }
  EXPECT_EQ(y, s.JigsB + 1);
}

TEST(LayOutCells, SingleColumnIsNotWidenedSideways) {
  // 60 / 48 gives one column. With no neighbour to the side the box stays the full picture width,
  // while it still reaches Margin above and below.
  const JigsawState s = Grid(7, 60, 300, 0);
  ASSERT_EQ(s.TilePX, 1);
  const auto cells = Cells(s);
  for (const Piece& p : cells) {
    EXPECT_EQ(p.SrcX, 0);
    EXPECT_EQ(p.SrcW, 60);
  }
  EXPECT_EQ(cells[1].SrcY, cells[1].CellY - s.Margin);
}

TEST(LayOutCells, IdsDifferWithinEveryNeighbourhood) {
  // Level 0 gives 20 x 15 cells. Ids must differ across a 5 x 5 window, while edge bits need only
  // differ within one row above or below, across two columns either side.
  const JigsawState s = Grid(0, 400, 300, 0);
  const auto cells = Cells(s);
  for (int r = 0; r < s.TilePY; ++r) {
    for (int c = 0; c < s.TilePX; ++c) {
      const Piece& p = cells[r * s.TilePX + c];
      EXPECT_EQ(__builtin_popcount(p.EdgeBit), 1);
      EXPECT_NE(p.MaskId, kFrameMaskId);
      for (int dr = -2; dr <= 2; ++dr) {
        for (int dc = -2; dc <= 2; ++dc) {
          const int rr = r + dr, cc = c + dc;
          if ((dr == 0 && dc == 0) || rr < 0 || cc < 0 || rr >= s.TilePY || cc >= s.TilePX) {
            continue;
          }
          const Piece& q = cells[rr * s.TilePX + cc];
          EXPECT_NE(p.MaskId, q.MaskId) << r << "," << c << " vs " << rr << "," << cc;
          if (std::abs(dr) <= 1) {
            EXPECT_NE(p.EdgeBit, q.EdgeBit);
          }
        }
      }
      // Layout leaves every neighbour slot at -1.
      for (int16_t n : p.Neighbours) EXPECT_EQ(n, -1);
    }
  }
}

TEST(LayOutCells, PictureCandidatesOfArtisticStyle) {
  // Style 3 marks cells as picture candidates. A 5 x 5 grid gets exactly three of them, and
  // switching to kClassic clears every mark.
  JigsawState s = Grid(0, 100, 100, 0, 3);  // 5 x 5
  ASSERT_EQ(s.TilePX, 5);
  ASSERT_EQ(s.TilePY, 5);
  std::set<std::pair<int, int>> marked;
  auto cells = Cells(s);
  for (int i = 0; i < s.TileNum; ++i) {
    if (cells[i].StyleMark) marked.insert({i / 5, i % 5});
  }
  EXPECT_EQ(marked, (std::set<std::pair<int, int>>{{1, 1}, {1, 3}, {3, 2}}));
  // On a 4 x 4 grid only (1, 1) of the four inner cells is a candidate.
  JigsawState small = Grid(0, 80, 80, 0, 3);
  ASSERT_EQ(small.TilePX, 4);
  ASSERT_EQ(small.TilePY, 4);
  const auto smallCells = Cells(small);
  for (int i = 0; i < small.TileNum; ++i) EXPECT_EQ(smallCells[i].StyleMark, i == 5 ? 1 : 0) << i;
  s.ShapeStyle = ShapeKind::kClassic;
  cells = Cells(s);
  for (const Piece& p : cells) EXPECT_EQ(p.StyleMark, 0);
}

TEST(FramePiece, IsAppendedAsTheWholePicture) {
  JigsawState s = Grid(7, 400, 300, 1);
  std::vector<Piece> pieces = Cells(s);
  ASSERT_EQ(s.TotalTileNum, 35);
  AppendFramePiece(s, pieces);
  EXPECT_EQ(s.TotalTileNum, 36);
  ASSERT_EQ(pieces.size(), 36u);
  const Piece& frame = pieces[35];
  // The frame covers the whole 400 x 300 picture, not just the 20-pixel band, and is appended
  // after the 35 cells at index 35.
  EXPECT_EQ((Rect{frame.SrcX, frame.SrcY, frame.SrcW, frame.SrcH}), (Rect{0, 0, 400, 300}));
  EXPECT_EQ(frame.MaskId, 5);
  EXPECT_EQ(frame.EdgeBit, 128);
  for (int16_t n : frame.Neighbours) EXPECT_EQ(n, -1);
}

}  // namespace
}  // namespace orvik

namespace orvik {
namespace {

// Builds a 20 x 20 box at (x, y) carrying the given id and edge bit.
Piece BoxPiece(int32_t x, int32_t y, uint8_t id, uint8_t bit) {
  Piece p;
  p.SrcX = x, p.SrcY = y, p.SrcW = 20, p.SrcH = 20;
  p.MaskId = id;
  p.EdgeBit = bit;
  return p;
}

TEST(SeparateNearbyIds, OnlyClashingPiecesChangeAndNoClashIsLeft) {
  // 0 and 2 share an id and come within reach of each other; 3 shares it too but lies far off.
  // 1 is a neighbour of 0 with the same edge bit.
  std::vector<Piece> pieces = {BoxPiece(0, 0, 25, 1), BoxPiece(22, 0, 150, 1),
                               BoxPiece(28, 10, 25, 2), BoxPiece(200, 0, 25, 4)};
  pieces[0].Neighbours[0] = 1;
  pieces[1].Neighbours[0] = 0;
  pieces[1].Neighbours[1] = 4;  // the frame piece's index lies past the array
  // Box 2 starts 8 pixels right of box 0's end, yet at reach 5 the test expects the two to be told
  // apart. Piece 3, 180 pixels off, must keep its id.
  SeparateNearbyIds(pieces, 5);
  EXPECT_NE(pieces[0].MaskId, pieces[2].MaskId);
  EXPECT_NE(pieces[0].MaskId, pieces[1].MaskId);
  EXPECT_NE(pieces[2].MaskId, pieces[1].MaskId);
  EXPECT_NE(pieces[0].EdgeBit, pieces[1].EdgeBit);
  EXPECT_EQ(pieces[3].MaskId, 25) << "a piece far from the others keeps its id";
  // Piece 2 keeps its edge bit, since only listed neighbours must have different bits.
  EXPECT_EQ(pieces[2].EdgeBit, 2);
  for (const Piece& p : pieces) {
    EXPECT_NE(p.MaskId, kFrameMaskId);
    EXPECT_EQ(__builtin_popcount(p.EdgeBit), 1);
  }
  // Boxes 1 apart are not within a reach of 0.
  std::vector<Piece> apart = {BoxPiece(0, 0, 25, 1), BoxPiece(21, 0, 25, 2)};
  SeparateNearbyIds(apart, 0);
  EXPECT_EQ(apart[1].MaskId, 25);
}

TEST(SeparateNearbyIds, RegularGridKeepsItsIdsAndCrowdsGetFreshOnes) {
  JigsawState s;
  s.Level = 0;
  ChooseGrid(s, 400, 300);
  s.ImageW = 400;
  s.ImageH = 300;
  SetCutArea(s);
  std::vector<Piece> grid(s.TileNum);
  LayOutCells(s, grid);
  std::vector<Piece> before = grid;
  // At level 0 the reach is 20 / 2 = 10. Layout has already kept ids apart within 2 cells, so
  // nothing may change.
  SeparateNearbyIds(grid, s.TileS / 2);
  EXPECT_EQ(grid, before);
  // Thirty pieces on one spot: every one needs its own id, more than the grid's nine.
  std::vector<Piece> crowd(30, BoxPiece(0, 0, 25, 1));
  SeparateNearbyIds(crowd, 0);
  std::set<int> ids;
  for (const Piece& p : crowd) ids.insert(p.MaskId);
  EXPECT_EQ(ids.size(), crowd.size());
  EXPECT_EQ(ids.count(kFrameMaskId), 0u);
}

}  // namespace
}  // namespace orvik
