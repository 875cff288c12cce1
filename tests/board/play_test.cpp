/*
 * Tests the board's pointer and key handlers: hit testing through each piece's mask, the right
 * button's menu and its move to the other board, click-to-drag timing, the configurable turn and
 * move controls, turning, the Space key, and the guards before a game starts. Each test builds a
 * game with MakeGame and drives ButtonDown, ButtonUp, PointerMove, RotateAt or KeySpace against a
 * RecordingHost. It then reads the model, the pointer state and what the host recorded. Many tests
 * end with DiffFromRedraw, so whatever a handler draws must match a full redraw of that window.
 */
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
  // FacePoint gives a point on the piece's face, and the assert stops the test if there is none.
  ASSERT_TRUE(test::FacePoint(g, top, x, y));
  EXPECT_EQ(HitTest(g.Model, g.View, g.Pointer.CurrentWindow, x, y), top);
  // Every face pixel of piece 0, once its group is raised, finds it.
  RaiseGroupOf(g.Model, 0);
  const Piece& p0 = g.Model.Pieces[0];
  int faces = 0;
  for (int32_t v = 0; v < p0.RotH; ++v) {
    for (int32_t u = 0; u < p0.RotW; ++u) {
      // A box pixel counts as face only where the mask buffer at the rotated box holds the piece's
      // MaskId. Box pixels outside the shape are skipped, since other pieces of the pile show
      // through there.
      const bool face = MaskIdAt(g.View.MaskBuffer[0], p0.RotX + u, p0.RotY + v) == p0.MaskId;
      if (!face) continue;
      ++faces;
      ASSERT_EQ(HitTest(g.Model, g.View, g.Pointer.CurrentWindow, p0.X + u, p0.Y + v), 0);
    }
  }
  // This keeps the loop from passing with nothing to check: more than a third of the rotated box
  // must be face.
  EXPECT_GT(faces, p0.RotW * p0.RotH / 3);
  // (49, 39) is one pixel left of and above the pile's corner at (50, 40).
  EXPECT_EQ(HitTest(g.Model, g.View, g.Pointer.CurrentWindow, 49, 39), -1) << "outside every box";
  // The same point asked of window 1, which is not the current window, finds nothing.
  EXPECT_EQ(HitTest(g.Model, g.View, 1, x, y), -1) << "pieces of another window";
}

TEST(ButtonDown, RightClickOnEmptyBoardOpensTheMenuAndOnAPieceMovesItOnRelease) {
  auto game = MakeGame({});
  Game& g = *game;
  RecordingHost host;
  // The press lands on the board's last pixel, which the test takes as empty, and the host records
  // exactly one context menu.
  ButtonDown(g, host, 0, kRightButton, 16, g.View.BoardW - 1, g.View.BoardH - 1);
  ASSERT_EQ(host.ContextMenus.size(), 1u);
  int32_t x, y;
  ASSERT_TRUE(test::FacePoint(g, 2, x, y));
  // A press on a piece opens no second menu and moves nothing. The move to window 1 waits for
  // ButtonUp, which also leaves no piece picked.
  ButtonDown(g, host, 0, kRightButton, 16, x, y);
  EXPECT_EQ(g.Model.Pieces[2].Window, 0) << "nothing happens until the button comes up";
  EXPECT_EQ(host.ContextMenus.size(), 1u);
  ButtonUp(g, host, 0, kRightButton, 0, x, y);
  EXPECT_EQ(g.Model.Pieces[2].Window, 1);
  EXPECT_EQ(g.Pointer.PickedPiece, -1);
  // Both boards' buffers must equal a full redraw after the move.
  EXPECT_EQ(test::DiffFromRedraw(g, 0), 0);
  EXPECT_EQ(test::DiffFromRedraw(g, 1), 0);
  // With a single board window the move is off.
  g.Options.Controls.SingleMainWindow = 1;
  ASSERT_TRUE(test::FacePoint(g, 3, x, y));
  // Only a release is sent here, with no press, and piece 3 stays on window 0.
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
  // Between press and release, 0.1 on the host clock counts as a short click, so the group stays
  // on the pointer.
  host.Clock += 0.1;
  ButtonUp(g, host, 0, kLeftButton, 0, x, y);
  EXPECT_TRUE((g.Pointer.Mode == PointerMode::kDraggingGroup)) << "a short click picks up";
  // With no button down, the held piece follows the pointer's 30 pixel move.
  PointerMove(g, host, 0, x + 30, y, {g.View.BoardW, g.View.BoardH});
  EXPECT_EQ(g.Model.Pieces[1].X, startX + 30);
  ButtonDown(g, host, 0, kLeftButton, 8, x + 30, y);
  host.Clock += 0.05;
  // The drop takes the release point, so the piece ends 40 right of its start rather than 30.
  ButtonUp(g, host, 0, kLeftButton, 0, x + 40, y);
  EXPECT_FALSE((g.Pointer.Mode == PointerMode::kDraggingGroup)) << "the second click drops";
  EXPECT_EQ(g.Model.Pieces[1].X, startX + 40);
  // A press held longer is an ordinary drag.
  ButtonDown(g, host, 0, kLeftButton, 8, x + 40, y);
  // Held for 0.5, the press is a plain drag: the piece lands at the release point and is not kept
  // on the pointer.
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
    // others holds the first two entries of kControlChoices that differ from choice, so the three
    // actions never share a choice.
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
    // The press alone turns piece 4 a quarter, from before to (before + 1) % 4, for example 3 to
    // 0, and starts no drag.
    ButtonDown(g, host, 0, choice.Button, choice.Shift | held, x, y);
    EXPECT_EQ(g.Model.Pieces[4].Rotation, (before + 1) % 4);
    EXPECT_FALSE((g.Pointer.Mode == PointerMode::kDraggingGroup));
    ButtonUp(g, host, 0, choice.Button, choice.Shift, x, y);
    EXPECT_EQ(g.Model.Pieces[4].Window, 0);

    // The roles swap: choice now moves to the other board, and RotCW takes others[1], which MoveOW
    // gave up, so no two actions still share a choice. The release alone then sends piece 4 to
    // window 1.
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
  RotateAt(g, host, 0, x, y, Turn::kClockwise);
  EXPECT_EQ(g.Model.Pieces[frame].Rotation, 0);
  // Piece 0 joins the frame's group, upright and at its solved place beside the frame. Sorting the
  // z order and redrawing puts it into the buffer before FacePoint looks for it.
  g.Model.Pieces[0].Group = g.Model.Pieces[frame].Group;
  g.Model.Pieces[0].Rotation = 0;
  UpdateRotatedBox(g.Model.Pieces[0], g.Model.State.ImageW, g.Model.State.ImageH);
  test::PlaceAsSolved(g, 0, g.Model.Pieces[frame].X, g.Model.Pieces[frame].Y);
  SortZOrder(g.Model);
  RedrawWindow(g, host, 0);
  ASSERT_TRUE(test::FacePoint(g, 0, x, y));
  RotateAt(g, host, 0, x, y, Turn::kCounterClockwise);
  EXPECT_EQ(g.Model.Pieces[0].Rotation, 0);
}

TEST(RotateAt, TurningTheWholePictureUprightInADragCompletesItOnTheDrop) {
  GameSetup setup;
  setup.Rotate = true;
  auto game = MakeGame(setup);
  Game& g = *game;
  RecordingHost host;
  test::PlaceAllJoined(g, 200, 150);
  RedrawWindow(g, host, 0);
  int32_t x, y;
  ASSERT_TRUE(test::FacePoint(g, 0, x, y));
  // A counterclockwise turn leaves the joined picture no longer upright, so no solution is
  // reported yet.
  RotateAt(g, host, 0, x, y, Turn::kCounterClockwise);
  ASSERT_EQ(host.Solved, 0);
  ASSERT_TRUE(test::FacePoint(g, 0, x, y));
  ButtonDown(g, host, 0, kLeftButton, 0, x, y);
  ASSERT_EQ(g.Pointer.Mode, PointerMode::kDraggingGroup);
  // The clockwise turn in the hand brings rotation back to 0, but the host hears of the solution
  // only on the drop.
  RotateAt(g, host, 0, x, y, Turn::kClockwise);
  EXPECT_EQ(g.Model.Pieces[0].Rotation, 0);
  EXPECT_EQ(host.Solved, 0) << "still in the hand";
  PointerMove(g, host, 0, x + 15, y + 10, {g.View.BoardW, g.View.BoardH});
  ButtonUp(g, host, 0, kLeftButton, 0, x + 15, y + 10);
  EXPECT_EQ(host.Solved, 1);
  EXPECT_TRUE(g.Flags.Solved);
  EXPECT_EQ(g.Pointer.Mode, PointerMode::kIdle);
  // The solved picture is centred: a board 640 wide and an image 400 wide with SrcX 0 put piece 0
  // at X 120.
  EXPECT_EQ(g.Model.Pieces[0].X,
            (g.View.BoardW - g.Model.State.ImageW) / 2 + g.Model.Pieces[0].SrcX);
  EXPECT_EQ(test::DiffFromRedraw(g, 0), 0) << "the board shows the centred picture";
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
  // While a group is being dragged, Space leaves the current window unchanged.
  g.Pointer.Mode = PointerMode::kDraggingGroup;
  KeySpace(g, host);
  EXPECT_EQ(g.Pointer.CurrentWindow, 0);
  g.Pointer.Mode = PointerMode::kIdle;
  // After play in a pocket, Space shows the board that is hidden now, whichever it is.
  for (int shown : {0, 1}) {
    ShowBoardWindow(g, host, shown);
    // Window 3 is neither board. Space then shows whichever board ShowBoardWindow left hidden.
    g.Pointer.CurrentWindow = 3;
    KeySpace(g, host);
    EXPECT_EQ(host.ShownBoard, 1 - shown);
    EXPECT_EQ(g.View.ShownBoard, 1 - shown);
  }
  ShowBoardWindow(g, host, 0);
  // With a single main window, Space does not switch boards.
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
  // Without a loaded jig, a press on a face starts no drag.
  g.Flags.JigLoaded = false;
  ButtonDown(g, host, 0, kLeftButton, 0, x, y);
  EXPECT_FALSE((g.Pointer.Mode == PointerMode::kDraggingGroup));
  g.Flags.JigLoaded = true;
  g.Flags.Started = false;
  ButtonDown(g, host, 0, kLeftButton, 0, x, y);
  EXPECT_FALSE((g.Pointer.Mode == PointerMode::kDraggingGroup));
  // The ignored press also leaves BusyFlag false.
  EXPECT_FALSE(g.Flags.BusyFlag);
}

}  // namespace
}  // namespace orvik
