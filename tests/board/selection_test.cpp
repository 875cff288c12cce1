/*
 * Tests band selection, the raising of selected groups, select-all, and the selection of a listed
 * set, both through the handlers and by direct calls. Band drives a press, a move and a release on
 * window 0, and it checks that the rubber band mode starts and ends and that the host hid the
 * band. SelectedPieces lists selected indices in ascending order, so expectations can compare
 * vectors. RaiseSelectedGroups is checked on 300 seeded random models against rules that hold for
 * every pair of pieces. Tests that draw end with DiffFromRedraw on each window they touched.
 */
#include "board/selection.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "board/draw.h"
#include "board/groups.h"
#include "board/play.h"
#include "board_fixture.h"
#include "core/random.h"

namespace orvik {
namespace {

using test::GameSetup;
using test::MakeGame;
using test::RecordingHost;

// Selects with a band from (x0, y0) to (x1, y1) by the handlers.
void Band(Game& g, RecordingHost& host, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  ButtonDown(g, host, 0, kLeftButton, 0, x0, y0);
  // The press must land on empty board; over a piece the mode is not the rubber band and the
  // assert ends Band.
  ASSERT_TRUE((g.Pointer.Mode == PointerMode::kRubberBand));
  PointerMove(g, host, 0, x1, y1, {g.View.BoardW, g.View.BoardH});
  ButtonUp(g, host, 0, kLeftButton, 0, x1, y1);
  EXPECT_FALSE((g.Pointer.Mode == PointerMode::kRubberBand));
  EXPECT_TRUE(host.BandHidden);
}

std::vector<int32_t> SelectedPieces(const Game& g) {
  std::vector<int32_t> s;
  for (int32_t i = 0; i < g.Model.PieceCount(); ++i) {
    if (g.Model.Pieces[i].Selected) s.push_back(i);
  }
  return s;
}

TEST(SelectInBand, AThirdMayStickOutAndBandsEitherWaySelectTheSame) {
  GameSetup setup;
  setup.BoardW = 900;
  setup.BoardH = 700;
  auto game = MakeGame(setup);
  Game& g = *game;
  RecordingHost host;
  // Piece 0 alone in the middle of an empty stretch of board.
  for (Piece& q : g.Model.Pieces) q.X = 700;
  Piece& p = g.Model.Pieces[0];
  p.X = 200;
  p.Y = 200;
  RedrawWindow(g, host, 0);
  // A third of the rotated size is cut from each side. With RotW 60, tx is 20 and the band spans
  // X+20 to X+40. Only the exact band selects, and moving any edge inward by one pixel does not,
  // so a piece is taken when the band covers its middle third.
  const int32_t tx = p.RotW / 3, ty = p.RotH / 3;
  const int32_t l = p.X + tx, t = p.Y + ty, r = p.X + p.RotW - tx, b = p.Y + p.RotH - ty;
  struct Case {
    int32_t X0, Y0, X1, Y1;
    bool Selected;
  };
  const Case cases[] = {
      {l, t, r, b, true},      {l + 1, t, r, b, false}, {l, t, r - 1, b, false},
      {l, t + 1, r, b, false}, {l, t, r, b - 1, false},
  };
  for (const Case& c : cases) {
    // The band is a rect of corner, width and height, built from the two corner points.
    SelectInBand(g, host, {c.X0, c.Y0, c.X1 - c.X0, c.Y1 - c.Y0});
    EXPECT_EQ(SelectedPieces(g), c.Selected ? std::vector<int32_t>{0} : std::vector<int32_t>{})
        << c.X0 << "," << c.Y0 << " to " << c.X1 << "," << c.Y1;
    // Arrange is enabled exactly when something is selected, and ClearSelection disables it again.
    EXPECT_EQ(host.ArrangeEnabled, c.Selected);
    if (g.Model.SelectionExists) ClearSelection(g, host);
    EXPECT_FALSE(host.ArrangeEnabled);
  }
  // Drawn by the handlers from empty board, in all four directions.
  const int32_t x0 = p.X - 5, y0 = p.Y - 5, x1 = p.X + p.RotW + 5, y1 = p.Y + p.RotH + 5;
  // The band reaches 5 pixels beyond the piece's box on every side. The rows draw it down-right,
  // up-left, down-left and up-right, and all four must select only piece 0.
  const int32_t corners[4][4] = {
      {x0, y0, x1, y1}, {x1, y1, x0, y0}, {x1, y0, x0, y1}, {x0, y1, x1, y0}};
  for (const auto& c : corners) {
    Band(g, host, c[0], c[1], c[2], c[3]);
    EXPECT_EQ(SelectedPieces(g), std::vector<int32_t>{0});
    ClearSelection(g, host);
  }
  EXPECT_EQ(test::DiffFromRedraw(g, 0), 0);
}

TEST(RaiseSelection, SelectedGroupsGoOnTopAndEachSetKeepsItsOrder) {
  // The fixed seed 77 makes the 300 rounds repeatable.
  RandomGenerator rng(77);
  for (int round = 0; round < 300; ++round) {
    const int32_t n = 1 + rng.Random(40);
    Game g;
    g.Model.Pieces.resize(static_cast<size_t>(n));
    // Random groups with random ids; a group is selected as a whole.
    std::vector<int32_t> ids(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) ids[i] = i;
    // The shuffle gives groups ids that do not follow piece order, so the test cannot pass by
    // chance ordering.
    for (int32_t i = 0; i < n; ++i) std::swap(ids[i], ids[rng.Random(n)]);
    const int32_t groups = 1 + rng.Random(n);
    std::vector<uint8_t> selected(static_cast<size_t>(groups));
    for (auto& s : selected) s = static_cast<uint8_t>(rng.Random(3) == 0);
    for (int32_t i = 0; i < n; ++i) {
      // Each of the first groups pieces takes its own group, so no group is empty. Selection is
      // kept per group, so a whole group is either selected or not.
      const int32_t k = i < groups ? i : rng.Random(groups);
      g.Model.Pieces[i].Group = ids[k];
      g.Model.Pieces[i].Selected = selected[k];
    }
    const std::vector<Piece> before = g.Model.Pieces;
    RaiseSelectedGroups(g.Model);
    std::set<int32_t> idsBefore, idsAfter;
    for (int32_t i = 0; i < n; ++i) {
      idsBefore.insert(before[i].Group);
      idsAfter.insert(g.Model.Pieces[i].Group);
      for (int32_t j = 0; j < n; ++j) {
        const bool same = before[i].Group == before[j].Group;
        ASSERT_EQ(same, g.Model.Pieces[i].Group == g.Model.Pieces[j].Group) << "groups stay whole";
        if (same) continue;
        const bool si = before[i].Selected, sj = before[j].Selected;
        const bool below = g.Model.Pieces[i].Group < g.Model.Pieces[j].Group;
        // Groups with the same selection keep their relative order. Between a selected and an
        // unselected group, i's group lies below j's exactly when j's is selected.
        if (si == sj) {
          ASSERT_EQ(below, before[i].Group < before[j].Group) << "order kept, round " << round;
        } else {
          ASSERT_EQ(below, sj) << "selected above unselected, round " << round;
        }
      }
    }
    // The set of ids is unchanged, so raising only reassigns existing ids.
    EXPECT_EQ(idsBefore, idsAfter);
  }
}

TEST(SelectAll, SelectsTheWindowAndDragsAsOne) {
  auto game = MakeGame({});
  Game& g = *game;
  RecordingHost host;
  g.Model.Pieces[0].Window = 1;
  RedrawAllWindows(g, host);
  SelectAll(g, host, 0);
  EXPECT_TRUE(g.Model.SelectionExists);
  EXPECT_FALSE(g.Model.Pieces[0].Selected) << "only the current window";
  for (int32_t i = 1; i < g.Model.PieceCount(); ++i) EXPECT_TRUE(g.Model.Pieces[i].Selected);
  std::vector<Piece> before = g.Model.Pieces;
  int32_t x, y;
  ASSERT_TRUE(test::FacePoint(g, 1, x, y));
  ButtonDown(g, host, 0, kLeftButton, 0, x, y);
  ASSERT_TRUE((g.Pointer.Mode == PointerMode::kDraggingSelection));
  PointerMove(g, host, 0, x + 7, y + 3, {g.View.BoardW, g.View.BoardH});
  // The release 9 and 4 pixels away, past the last move, sets the final offset of every selected
  // piece.
  ButtonUp(g, host, 0, kLeftButton, 0, x + 9, y + 4);
  for (int32_t i = 1; i < g.Model.PieceCount(); ++i) {
    EXPECT_EQ(g.Model.Pieces[i].X, before[i].X + 9);
    EXPECT_EQ(g.Model.Pieces[i].Y, before[i].Y + 4);
    EXPECT_TRUE(g.Model.Pieces[i].Selected) << "a dropped selection stays selected";
  }
  EXPECT_EQ(g.Model.Pieces[0].X, before[0].X);
  // Right click on a selected piece: the whole selection goes to the other board.
  ButtonUp(g, host, 0, kRightButton, 0, x + 9, y + 4);
  for (const Piece& p : g.Model.Pieces) {
    EXPECT_EQ(p.Window, 1);
    EXPECT_FALSE(p.Selected);
  }
  EXPECT_EQ(test::DiffFromRedraw(g, 0), 0);
  EXPECT_EQ(test::DiffFromRedraw(g, 1), 0);
}

TEST(SelectAll, TheWindowGivenIsTheOneSelectedAndActedOn) {
  auto game = MakeGame({});
  Game& g = *game;
  RecordingHost host;
  g.Model.Pieces[0].Window = 1;
  g.Model.Pieces[1].Window = 1;
  RedrawAllWindows(g, host);
  g.Pointer.CurrentWindow = 0;
  // SelectAll on window 1 also makes window 1 current, and only pieces 0 and 1 lie there.
  SelectAll(g, host, 1);
  EXPECT_EQ(g.Pointer.CurrentWindow, 1);
  for (int32_t i = 0; i < g.Model.PieceCount(); ++i) EXPECT_EQ(g.Model.Pieces[i].Selected, i < 2);
  // Selecting a list in the other board clears this selection first and moves there too.
  SelectPieces(g, host, 0, {2, 3, 0});
  EXPECT_EQ(g.Pointer.CurrentWindow, 0);
  for (int32_t i = 0; i < g.Model.PieceCount(); ++i) {
    EXPECT_EQ(g.Model.Pieces[i].Selected, i == 2 || i == 3) << "piece " << i;
  }
  EXPECT_EQ(test::DiffFromRedraw(g, 0), 0);
  EXPECT_EQ(test::DiffFromRedraw(g, 1), 0);
}

}  // namespace
}  // namespace orvik
