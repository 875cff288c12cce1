#include "board/play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "board/arrange.h"
#include "board/draw.h"
#include "board/groups.h"
#include "board/piece_model.h"
#include "board/selection.h"
#include "board_fixture.h"
#include "core/random.h"

namespace orvik {
namespace {

using test::GameSetup;
using test::MakeGame;
using test::RecordingHost;

TEST(HitTest, FindsTheTopPieceThroughTheMaskOnly) {
  auto game = MakeGame({});
  Game& g = *game;
  // Pile every piece on the same spot: the topmost (highest group) wins where it has pixels.
  for (Piece& p : g.Model.Pieces) {
    p.X = 50;
    p.Y = 40;
  }
  int32_t x, y;
  const int32_t top = g.Model.PieceCount() - 1;  // group ids are the indices after the deal
  ASSERT_TRUE(test::FacePoint(g, top, x, y));
  EXPECT_EQ(HitTest(g.Model, g.View, g.Pointer.CurrentWindow, x, y), top);
  // Every face pixel of piece 0, once its group is raised, finds it.
  RaiseGroupOf(g.Model, 0);
  const Piece& p0 = g.Model.Pieces[0];
  int faces = 0;
  for (int32_t v = 0; v < p0.RotH; ++v) {
    for (int32_t u = 0; u < p0.RotW; ++u) {
      const bool face = MaskIdAt(g.View.MaskBuffer[0], p0.RotX + u, p0.RotY + v) == p0.MaskId;
      if (!face) continue;
      ++faces;
      ASSERT_EQ(HitTest(g.Model, g.View, g.Pointer.CurrentWindow, p0.X + u, p0.Y + v), 0);
    }
  }
  EXPECT_GT(faces, p0.RotW * p0.RotH / 3);
  EXPECT_EQ(HitTest(g.Model, g.View, g.Pointer.CurrentWindow, 49, 39), -1) << "outside every box";
  EXPECT_EQ(HitTest(g.Model, g.View, 1, x, y), -1) << "pieces of another window";
}

TEST(ButtonDown, RightClickOnEmptyBoardOpensTheMenuAndOnAPieceMovesItOnRelease) {
  auto game = MakeGame({});
  Game& g = *game;
  RecordingHost host;
  ButtonDown(g, host, 0, kRightButton, 16, g.View.BoardW - 1, g.View.BoardH - 1);
  ASSERT_EQ(host.ContextMenus.size(), 1u);
  int32_t x, y;
  ASSERT_TRUE(test::FacePoint(g, 2, x, y));
  ButtonDown(g, host, 0, kRightButton, 16, x, y);
  EXPECT_EQ(g.Model.Pieces[2].Window, 0) << "nothing happens until the button comes up";
  EXPECT_EQ(host.ContextMenus.size(), 1u);
  ButtonUp(g, host, 0, kRightButton, 0, x, y);
  EXPECT_EQ(g.Model.Pieces[2].Window, 1);
  EXPECT_EQ(g.Pointer.PickedPiece, -1);
  EXPECT_EQ(test::DiffFromRedraw(g, 0), 0);
  EXPECT_EQ(test::DiffFromRedraw(g, 1), 0);
  // With a single board window the move is off.
  g.Options.Controls.SingleMainWindow = 1;
  ASSERT_TRUE(test::FacePoint(g, 3, x, y));
  ButtonUp(g, host, 0, kRightButton, 0, x, y);
  EXPECT_EQ(g.Model.Pieces[3].Window, 0);
}

TEST(ButtonDown, ClickToDragKeepsAShortClickOnThePointerAndDropsOnTheNextClick) {
  auto game = MakeGame({});
  Game& g = *game;
  g.Options.Controls.ClickToDrag = 1;
  RecordingHost host;
  int32_t x, y;
  ASSERT_TRUE(test::FacePoint(g, 1, x, y));
  const int32_t startX = g.Model.Pieces[1].X;
  ButtonDown(g, host, 0, kLeftButton, 8, x, y);
  host.Clock += 0.1;
  ButtonUp(g, host, 0, kLeftButton, 0, x, y);
  EXPECT_TRUE((g.Pointer.Mode == PointerMode::kDraggingGroup)) << "a short click picks up";
  PointerMove(g, host, 0, x + 30, y, {g.View.BoardW, g.View.BoardH});
  EXPECT_EQ(g.Model.Pieces[1].X, startX + 30);
  ButtonDown(g, host, 0, kLeftButton, 8, x + 30, y);
  host.Clock += 0.05;
  ButtonUp(g, host, 0, kLeftButton, 0, x + 40, y);
  EXPECT_FALSE((g.Pointer.Mode == PointerMode::kDraggingGroup)) << "the second click drops";
  EXPECT_EQ(g.Model.Pieces[1].X, startX + 40);
  // A press held longer is an ordinary drag.
  ButtonDown(g, host, 0, kLeftButton, 8, x + 40, y);
  host.Clock += 0.5;
  ButtonUp(g, host, 0, kLeftButton, 0, x + 50, y);
  EXPECT_FALSE((g.Pointer.Mode == PointerMode::kDraggingGroup));
  EXPECT_EQ(g.Model.Pieces[1].X, startX + 50);
}

TEST(PlayControls, EveryChoiceWorksForEveryAction) {
  // Each of the seven choices as the clockwise turn, with the other two actions on choices of
  // their own, then as the move to the other board.
  for (const ButtonAndShift& choice : kControlChoices) {
    SCOPED_TRACE(testing::Message() << int(choice.Button) << "+" << int(choice.Shift));
    GameSetup setup;
    setup.Rotate = true;
    auto game = MakeGame(setup);
    Game& g = *game;
    RecordingHost host;
    PlayControls& c = g.Options.Controls;
    const ButtonAndShift* others[2];
    int k = 0;
    for (const ButtonAndShift& o : kControlChoices) {
      if (!(o == choice) && k < 2) others[k++] = &o;
    }
    c.RotCW = choice;
    c.RotCCW = *others[0];
    c.MoveOW = *others[1];
    int32_t x, y;
    ASSERT_TRUE(test::FacePoint(g, 4, x, y));
    const uint8_t before = g.Model.Pieces[4].Rotation;
    const uint8_t held = choice.Button == kLeftButton ? 8 : 16;
    ButtonDown(g, host, 0, choice.Button, choice.Shift | held, x, y);
    EXPECT_EQ(g.Model.Pieces[4].Rotation, (before + 1) % 4);
    EXPECT_FALSE((g.Pointer.Mode == PointerMode::kDraggingGroup));
    ButtonUp(g, host, 0, choice.Button, choice.Shift, x, y);
    EXPECT_EQ(g.Model.Pieces[4].Window, 0);

    c.MoveOW = choice;
    c.RotCW = *others[1];
    ButtonUp(g, host, 0, choice.Button, choice.Shift, x, y);
    EXPECT_EQ(g.Model.Pieces[4].Window, 1);
  }
}

TEST(RotateAt, TheFramePieceAndItsGroupNeverTurn) {
  GameSetup setup;
  setup.Rotate = true;
  setup.Border = 1;
  auto game = MakeGame(setup);
  Game& g = *game;
  RecordingHost host;
  const int32_t frame = g.Model.FramePiece();
  int32_t x, y;
  ASSERT_TRUE(test::FacePoint(g, frame, x, y));
  RotateAt(g, host, x, y, true);
  EXPECT_EQ(g.Model.Pieces[frame].Rotation, 0);
  g.Model.Pieces[0].Group = g.Model.Pieces[frame].Group;
  g.Model.Pieces[0].Rotation = 0;
  UpdateRotatedBox(g.Model.Pieces[0], g.Model.State.ImageW, g.Model.State.ImageH);
  test::PlaceAsSolved(g, 0, g.Model.Pieces[frame].X, g.Model.Pieces[frame].Y);
  SortZOrder(g.Model);
  RedrawWindow(g, host, 0);
  ASSERT_TRUE(test::FacePoint(g, 0, x, y));
  RotateAt(g, host, x, y, false);
  EXPECT_EQ(g.Model.Pieces[0].Rotation, 0);
}

// Selects with a band from (x0, y0) to (x1, y1) by the handlers.
void Band(Game& g, RecordingHost& host, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  ButtonDown(g, host, 0, kLeftButton, 0, x0, y0);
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
    SelectInBand(g, host, {c.X0, c.Y0, c.X1 - c.X0, c.Y1 - c.Y0});
    EXPECT_EQ(SelectedPieces(g), c.Selected ? std::vector<int32_t>{0} : std::vector<int32_t>{})
        << c.X0 << "," << c.Y0 << " to " << c.X1 << "," << c.Y1;
    EXPECT_EQ(host.ArrangeEnabled, c.Selected);
    if (g.Model.SelectionExists) ClearSelection(g, host);
    EXPECT_FALSE(host.ArrangeEnabled);
  }
  // Drawn by the handlers from empty board, in all four directions.
  const int32_t x0 = p.X - 5, y0 = p.Y - 5, x1 = p.X + p.RotW + 5, y1 = p.Y + p.RotH + 5;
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
  RandomGenerator rng(77);
  for (int round = 0; round < 300; ++round) {
    const int32_t n = 1 + rng.Random(40);
    Game g;
    g.Model.Pieces.resize(static_cast<size_t>(n));
    // Random groups with random ids; a group is selected as a whole.
    std::vector<int32_t> ids(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) ids[i] = i;
    for (int32_t i = 0; i < n; ++i) std::swap(ids[i], ids[rng.Random(n)]);
    const int32_t groups = 1 + rng.Random(n);
    std::vector<uint8_t> selected(static_cast<size_t>(groups));
    for (auto& s : selected) s = static_cast<uint8_t>(rng.Random(3) == 0);
    for (int32_t i = 0; i < n; ++i) {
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
        if (si == sj) {
          ASSERT_EQ(below, before[i].Group < before[j].Group) << "order kept, round " << round;
        } else {
          ASSERT_EQ(below, sj) << "selected above unselected, round " << round;
        }
      }
    }
    EXPECT_EQ(idsBefore, idsAfter);
  }
}

TEST(SelectAll, SelectsTheWindowAndDragsAsOne) {
  auto game = MakeGame({});
  Game& g = *game;
  RecordingHost host;
  g.Model.Pieces[0].Window = 1;
  RedrawAllWindows(g, host);
  SelectAll(g, host);
  EXPECT_TRUE(g.Model.SelectionExists);
  EXPECT_FALSE(g.Model.Pieces[0].Selected) << "only the current window";
  for (int32_t i = 1; i < g.Model.PieceCount(); ++i) EXPECT_TRUE(g.Model.Pieces[i].Selected);
  std::vector<Piece> before = g.Model.Pieces;
  int32_t x, y;
  ASSERT_TRUE(test::FacePoint(g, 1, x, y));
  ButtonDown(g, host, 0, kLeftButton, 0, x, y);
  ASSERT_TRUE((g.Pointer.Mode == PointerMode::kDraggingSelection));
  PointerMove(g, host, 0, x + 7, y + 3, {g.View.BoardW, g.View.BoardH});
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

TEST(KeySpace, SwitchesBoardsUnlessSomethingIsHeld) {
  auto game = MakeGame({});
  Game& g = *game;
  RecordingHost host;
  KeySpace(g, host);
  EXPECT_EQ(host.ShownBoard, 1);
  EXPECT_EQ(g.Pointer.CurrentWindow, 1);
  KeySpace(g, host);
  EXPECT_EQ(g.Pointer.CurrentWindow, 0);
  g.Pointer.Mode = PointerMode::kDraggingGroup;
  KeySpace(g, host);
  EXPECT_EQ(g.Pointer.CurrentWindow, 0);
  g.Pointer.Mode = PointerMode::kIdle;
  g.Options.Controls.SingleMainWindow = 1;
  KeySpace(g, host);
  EXPECT_EQ(g.Pointer.CurrentWindow, 0);
}

TEST(Handlers, DoNothingBeforeStartOrWithoutAGame) {
  auto game = MakeGame({});
  Game& g = *game;
  RecordingHost host;
  int32_t x, y;
  ASSERT_TRUE(test::FacePoint(g, 0, x, y));
  g.Flags.JigLoaded = false;
  ButtonDown(g, host, 0, kLeftButton, 0, x, y);
  EXPECT_FALSE((g.Pointer.Mode == PointerMode::kDraggingGroup));
  g.Flags.JigLoaded = true;
  g.Flags.Started = false;
  ButtonDown(g, host, 0, kLeftButton, 0, x, y);
  EXPECT_FALSE((g.Pointer.Mode == PointerMode::kDraggingGroup));
  EXPECT_FALSE(g.Flags.BusyFlag);
}

}  // namespace
}  // namespace orvik
