#include "board/arrange.h"

#include <gtest/gtest.h>

#include <set>

#include "board/board_bounds.h"
#include "board/draw.h"
#include "board/groups.h"
#include "board/play.h"
#include "board/selection.h"
#include "board_fixture.h"

namespace orvik {
namespace {

using test::GameSetup;
using test::MakeGame;
using test::RecordingHost;

TEST(ScatterPieces, SpreadGivesEveryLoosePieceItsOwnCellOnTheBoard) {
  struct Case {
    int32_t BoardW, BoardH;
    int Level;
  };
  // The last two: a game of two pieces on a board so wide that the column count rounds to
  // more columns than pieces, and a tall board where it rounds to none.
  for (const Case c :
       {Case{640, 480, 8}, Case{1200, 900, 9}, Case{4000, 150, 13}, Case{150, 4000, 13}}) {
    GameSetup setup;
    setup.BoardW = c.BoardW;
    setup.BoardH = c.BoardH;
    setup.Level = c.Level;
    setup.Spread = true;
    setup.Border = 1;
    auto game = MakeGame(setup);
    const Game& g = *game;
    std::set<std::pair<int32_t, int32_t>> cells;
    for (int32_t i = 0; i < g.Model.PieceCount(); ++i) {
      const Piece& p = g.Model.Pieces[i];
      if (i == g.Model.FramePiece()) {
        EXPECT_EQ(p.X, (c.BoardW - g.Model.State.ImageW) / 2) << "the frame stays centred";
        continue;
      }
      EXPECT_TRUE(cells.insert({p.X, p.Y}).second) << "two pieces share a cell";
      EXPECT_GE(p.X, g.Model.State.Margin);
      EXPECT_GE(p.Y, g.Model.State.Margin);
      EXPECT_LT(p.X, c.BoardW - g.Model.State.Margin);
      EXPECT_LT(p.Y, c.BoardH - g.Model.State.Margin);
    }
  }
}

TEST(ScatterPieces, RandomScatterStaysWithinTheBoardLessTheMargin) {
  auto game = MakeGame({});
  const Game& g = *game;
  for (const Piece& p : g.Model.Pieces) {
    EXPECT_GE(p.X, -g.Model.State.Margin);
    EXPECT_LT(p.X, g.View.BoardW - g.Model.State.TileS - g.Model.State.Margin);
    EXPECT_GE(p.Y, -g.Model.State.Margin);
    EXPECT_LT(p.Y, g.View.BoardH - g.Model.State.TileS - g.Model.State.Margin);
  }
}

TEST(ArrangeSelection, EveryPieceGetsItsOwnCellOfAGridThatFitsTheBoard) {
  struct Case {
    int32_t W, H;
    int Level;
    int32_t Count;
    int32_t BoardW, BoardH;
    int32_t Cols, Rows;  // the grid the board's shape asks for
  };
  // Ten pieces fill five columns of two. For 33 the grid rounds to 7 x 4 and one widening
  // step (8 x 4) still leaves a piece without a cell: it widens again to 9 x 4. Two pieces on
  // a flat board round to no row at all: one row it is.
  for (const Case c :
       {Case{240, 180, 8, 10, 1000, 600, 5, 2}, Case{900, 700, 12, 33, 1000, 600, 9, 4},
        Case{240, 180, 8, 2, 4000, 150, 7, 1}}) {
    SCOPED_TRACE(c.Count);
    GameSetup setup;
    setup.W = c.W;
    setup.H = c.H;
    setup.Level = c.Level;
    setup.BoardW = c.BoardW;
    setup.BoardH = c.BoardH;
    auto game = MakeGame(setup);
    Game& g = *game;
    ASSERT_GE(g.Model.PieceCount(), c.Count);
    RecordingHost host;
    for (int32_t i = 0; i < c.Count; ++i) g.Model.Pieces[i].Selected = 1;
    g.Model.SelectionExists = true;
    RaiseAndPrepareSelection(g, host);
    int32_t left = INT32_MAX, top = INT32_MAX;
    for (int32_t i = 0; i < c.Count; ++i) {
      left = std::min(left, g.Model.Pieces[i].X);
      top = std::min(top, g.Model.Pieces[i].Y);
    }
    RandomGenerator rng(3);
    ArrangeSelection(g, host, rng);
    const int32_t pitch = g.Model.State.MaskS + g.Model.State.Margin;
    // The step is the pitch, or the board shared out when the grid at that pitch is larger.
    const int32_t stepX = std::min(pitch, setup.BoardW / c.Cols);
    const int32_t stepY = std::min(pitch, setup.BoardH / c.Rows);
    std::set<std::pair<int32_t, int32_t>> places;
    for (int32_t i = 0; i < c.Count; ++i) {
      const Piece& p = g.Model.Pieces[i];
      ASSERT_EQ((p.X - left) % stepX, 0);
      ASSERT_EQ((p.Y - top) % stepY, 0);
      places.insert({(p.X - left) / stepX, (p.Y - top) / stepY});
      EXPECT_TRUE(p.Selected) << "arranged pieces stay selected";
    }
    EXPECT_EQ(places.size(), static_cast<size_t>(c.Count)) << "two pieces share a cell";
    for (const auto& [col, row] : places) {
      EXPECT_LT(col, c.Cols);
      EXPECT_LT(row, c.Rows) << "a piece below the grid's last row";
    }
    // The arranged selection drags and drops cleanly.
    int32_t x, y;
    ASSERT_TRUE(test::FacePoint(g, 1, x, y));
    ButtonDown(g, host, 0, kLeftButton, 0, x, y);
    EXPECT_TRUE((g.Pointer.Mode == PointerMode::kDraggingSelection));
    PointerMove(g, host, 0, x + 40, y + 25, {g.View.BoardW, g.View.BoardH});
    ButtonUp(g, host, 0, kLeftButton, 0, x + 40, y + 25);
    ClearSelection(g, host);
    EXPECT_EQ(test::DiffFromRedraw(g, 0), 0);
  }
}

TEST(ArrangeSelection, OnlyGroupsSelectedMovesNothing) {
  auto game = MakeGame({});
  Game& g = *game;
  RecordingHost host;
  g.Model.Pieces[1].Group = g.Model.Pieces[0].Group;
  SortZOrder(g.Model);
  g.Model.Pieces[0].Selected = g.Model.Pieces[1].Selected = 1;
  g.Model.SelectionExists = true;
  RaiseAndPrepareSelection(g, host);
  const std::vector<Piece> before = g.Model.Pieces;
  g.Flags.ModifiedSinceSave = false;
  RandomGenerator rng(3);
  ArrangeSelection(g, host, rng);
  EXPECT_EQ(g.Model.Pieces, before);
  EXPECT_FALSE(g.Flags.ModifiedSinceSave);
}

TEST(FindLost, ThrownAwayPiecesComeBackAndSliversArePulledIn) {
  auto game = MakeGame({});
  Game& g = *game;
  RecordingHost host;
  Piece& far = g.Model.Pieces[0];
  far.X = 250000;
  far.Y = 40;
  EXPECT_TRUE(FindLost(g, host, 0, LostSearch::kQuick));
  EXPECT_EQ(far.X, 0);

  Piece& p = g.Model.Pieces[1];
  struct Case {
    int32_t X;
    LostSearch Search;
    int32_t Want;
  };
  const int32_t q = p.RotW / 4;
  const Case cases[] = {
      {-(p.RotW - q + 5), LostSearch::kQuick, -(p.RotW - q)},  // a sliver: pulled in to a quarter
      {-p.RotW / 2, LostSearch::kQuick, -p.RotW / 2},          // half on the board: left alone
      {-p.RotW / 2, LostSearch::kThorough, -q},  // thorough: three quarters on the board
      {g.View.BoardW - 5, LostSearch::kQuick, g.View.BoardW - q},  // a sliver at the right
  };
  for (const Case& c : cases) {
    p.X = c.X;
    p.Y = 100;
    FindLost(g, host, 0, c.Search);
    EXPECT_EQ(p.X, c.Want) << "from " << c.X
                           << (c.Search == LostSearch::kThorough ? " thorough" : " quick");
  }
  EXPECT_EQ(test::DiffFromRedraw(g, 0), 0);
}

TEST(RescaleBoardWindow, GroupsKeepTheirPlaceInProportion) {
  auto game = MakeGame({});
  Game& g = *game;
  Piece& p = g.Model.Pieces[0];
  p.X = 100;
  p.Y = 50;
  const int32_t cx = p.X * 2 + p.RotW;  // twice the centre
  g.View.BoardW *= 2;
  RescaleBoardWindow(g, 0, g.View.BoardW / 2, g.View.BoardH);
  EXPECT_EQ(p.X, 100 + cx / 2 + (cx % 2 == 1 && (cx / 2) % 2 == 1 ? 1 : 0));
  EXPECT_EQ(p.Y, 50);
}

}  // namespace
}  // namespace orvik
