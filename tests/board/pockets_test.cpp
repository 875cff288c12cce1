// The pocket rules without windows: ranks, counts, hit tests, placement, the frame's zones and
// resizing, and the move of dragged pieces from one window into another.
#include "board/windows/pockets.h"

#include <gtest/gtest.h>

#include "board/draw.h"
#include "board/groups.h"
#include "board/play.h"
#include "board/selection.h"
#include "board/windows/tool_frame.h"
#include "board_fixture.h"

namespace orvik {
namespace {

using test::DiffFromRedraw;
using test::FacePoint;
using test::MakeGame;
using test::RecordingHost;

TEST(PocketRanks, TheMostRecentlyActivatedPocketIsOnTop) {
  PocketRanks r;
  EXPECT_EQ(r.Order(), (std::array<int, 4>{0, 1, 2, 3})) << "never activated: pocket order";
  EXPECT_EQ(r.ActivationList(), (std::vector<int>{2, 3, 4, 5, kThumbnailWindow}))
      << "the pockets' windows, then the thumbnail";
  struct Step {
    int Activate;
    std::array<int, 4> Ranks;
    std::array<int, 4> Order;
  };
  const Step steps[] = {
      {2, {-1, -1, 3, -1}, {2, 0, 1, 3}}, {0, {3, -1, 2, -1}, {0, 2, 1, 3}},
      {3, {2, -1, 1, 3}, {3, 0, 2, 1}},   {2, {1, -1, 3, 2}, {2, 3, 0, 1}},
      {1, {0, 3, 2, 1}, {1, 2, 3, 0}},    {1, {0, 3, 2, 1}, {1, 2, 3, 0}},
      {0, {3, 2, 1, 0}, {0, 1, 2, 3}},
  };
  for (const Step& s : steps) {
    r.Activate(s.Activate);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(r.Rank(k), s.Ranks[k]) << "after " << s.Activate;
    EXPECT_EQ(r.Order(), s.Order) << "after " << s.Activate;
  }
  r.MoveToFront(kThumbnailWindow);
  EXPECT_EQ(r.ActivationList(), (std::vector<int>{kThumbnailWindow, 2, 3, 4, 5}));
  EXPECT_EQ(r.Order()[0], 0) << "the thumbnail takes no rank";
  r.Activate(3);
  EXPECT_EQ(r.ActivationList(), (std::vector<int>{PocketWindow(3), kThumbnailWindow, 2, 3, 4}));
}

TEST(PocketAt, TheTopUsablePocketUnderThePointAnswers) {
  PocketRanks r;
  std::array<PocketSpot, 4> spots;
  spots[0] = {true, {100, 100, 200, 200}};
  spots[1] = {true, {250, 250, 200, 200}};  // overlaps pocket 0 in (250..299, 250..299)
  spots[2] = {false, {0, 0, 1000, 1000}};   // hidden
  r.Activate(0);
  r.Activate(1);
  EXPECT_EQ(PocketAt(spots, r, {260, 260}, -1), 1);
  r.Activate(0);
  EXPECT_EQ(PocketAt(spots, r, {260, 260}, -1), 0) << "the most recently activated wins";
  EXPECT_EQ(PocketAt(spots, r, {260, 260}, 0), 1) << "the home pocket is skipped";
  EXPECT_EQ(PocketAt(spots, r, {299, 100}, -1), 0);
  EXPECT_EQ(PocketAt(spots, r, {300, 100}, -1), -1) << "the right edge is outside";
  EXPECT_EQ(PocketAt(spots, r, {50, 50}, -1), -1) << "a hidden pocket is never hit";
}

TEST(OutsidePocketView, OnlyBeyondTheVisiblePartCounts) {
  const Rect view{40, 30, 200, 100};  // scrolled by (40, 30), client 200 x 100
  struct Case {
    int32_t X, Y;
    bool Outside;
  };
  for (const Case& c : {Case{40, 30, false}, Case{240, 130, false}, Case{39, 50, true},
                        Case{50, 29, true}, Case{241, 50, true}, Case{50, 131, true}}) {
    EXPECT_EQ(OutsidePocketView(view, c.X, c.Y), c.Outside) << c.X << "," << c.Y;
  }
}

TEST(PocketContent, CountsGroupsNotPiecesAndReachesTheFarthestPiece) {
  auto game = MakeGame({});
  Game& g = *game;
  GameModel& m = g.Model;
  ASSERT_GE(m.PieceCount(), 7);
  EXPECT_EQ(GroupsInWindow(m, 2), 0);
  EXPECT_EQ(PocketRange(m, 2, 640, 480), (Size{0, 0}));
  // Three groups in pocket 1 (window 2): pieces 0 to 2 joined, 3 and 4 joined, 5 alone.
  for (int i = 0; i <= 5; ++i) {
    m.Pieces[i].Window = 2;
    m.Pieces[i].Group = i <= 2 ? 0 : (i <= 4 ? 3 : 5);
    m.Pieces[i].X = m.Pieces[i].Y = 10 * i;
  }
  SortZOrder(m);
  EXPECT_EQ(GroupsInWindow(m, 2), 3);
  EXPECT_EQ(GroupsInWindow(m, 0), m.PieceCount() - 6);
  m.Pieces[4].X = 500;
  m.Pieces[4].Y = 100;
  m.Pieces[5].X = 10;
  m.Pieces[5].Y = 470;
  const Size range = PocketRange(m, 2, 640, 480);
  EXPECT_EQ(range.W, 500 + m.Pieces[4].RotW);
  EXPECT_EQ(range.H, 480) << "never beyond the board";
}

TEST(ToolFrame, ZonesFollowTheEdgesAndCorners) {
  const int32_t w = 208, h = 126;
  struct Case {
    int32_t X, Y;
    FrameZone Zone;
  };
  const Case cases[] = {
      {0, 0, FrameZone::kTopLeft},      {207, 3, FrameZone::kTopRight},
      {3, 125, FrameZone::kBottomLeft}, {204, 122, FrameZone::kBottomRight},
      {4, 0, FrameZone::kTop},          {100, 124, FrameZone::kBottom},
      {0, 22, FrameZone::kLeft},        {0, 21, FrameZone::kNone},  // beside the caption
      {206, 60, FrameZone::kRight},     {100, 10, FrameZone::kNone},
      {w - 20, 3, FrameZone::kNone},  // the close button covers the top edge
      {100, 60, FrameZone::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZoneAt(c.X, c.Y, w, h), c.Zone) << c.X << "," << c.Y;
  }
  EXPECT_EQ(CloseButtonRect(w), (Rect{188, 3, 17, 17}));
}

TEST(ToolFrame, APocketResizesWithinItsLimitsAndKeepsTheOppositeEdges) {
  const Rect window{500, 300, 208, 126};  // a 200 x 100 scroll box
  const Size board{640, 480};
  // The left edge dragged 50 pixels left: 50 wider, the right edge stays.
  Rect r = DragPocketFrame(FrameZone::kLeft, window, {{1, 60}, {1, 60}, {-49, 60}}, board);
  EXPECT_EQ(r, (Rect{450, 300, 258, 126}));
  // Dragged far right: never narrower than 100.
  r = DragPocketFrame(FrameZone::kLeft, window, {{1, 60}, {1, 60}, {400, 60}}, board);
  EXPECT_EQ(r.W - kToolExtraW, kPocketMinView);
  EXPECT_EQ(r.Right(), window.Right());
  // The bottom right corner far out: never larger than the board.
  r = DragPocketFrame(FrameZone::kBottomRight, window, {{206, 124}, {206, 124}, {2000, 2000}},
                      board);
  EXPECT_EQ(r, (Rect{500, 300, 640 + kToolExtraW, 480 + kToolExtraH}));
  // The top edge up by 20: the bottom stays.
  r = DragPocketFrame(FrameZone::kTop, window, {{50, 1}, {50, 1}, {50, -19}}, board);
  EXPECT_EQ(r, (Rect{500, 280, 208, 146}));
  // The right edge without a move along x does nothing; the caption moves the window.
  r = DragPocketFrame(FrameZone::kRight, window, {{206, 50}, {206, 50}, {206, 80}}, board);
  EXPECT_EQ(r, window);
  r = DragPocketFrame(FrameZone::kNone, window, {{50, 10}, {50, 10}, {80, -5}}, board);
  EXPECT_EQ(r, (Rect{530, 285, 208, 126}));
}

TEST(ToolFrame, TheThumbnailKeepsThePicturesProportions) {
  const Size picture{800, 600};
  const Rect window{300, 200, 200 + kToolExtraW, 150 + kToolExtraH};  // a quarter of it
  // The left edge dragged right until the picture is 150 wide: 112 high, the right edge stays.
  Rect r = DragThumbnailFrame(FrameZone::kLeft, window, {{1, 80}, {1, 80}, {51, 80}}, picture);
  EXPECT_EQ(r.W - kToolExtraW, 150);
  EXPECT_EQ(r.H - kToolExtraH, 112);
  EXPECT_EQ(r.Right(), window.Right());
  EXPECT_EQ(r.Y, window.Y);
  // Limits: 32 at least, half the picture at most.
  r = DragThumbnailFrame(FrameZone::kLeft, window, {{1, 80}, {1, 80}, {1000, 80}}, picture);
  EXPECT_EQ(r.W - kToolExtraW, 32);
  EXPECT_EQ(r.H - kToolExtraH, 24);
  r = DragThumbnailFrame(FrameZone::kBottomRight, window, {{207, 175}, {207, 175}, {900, 176}},
                         picture);
  EXPECT_EQ(r.W - kToolExtraW, 400);
  EXPECT_EQ(r.H - kToolExtraH, 300);
  EXPECT_EQ(r.TopLeft(), window.TopLeft());
  // The top edge drives the height; the bottom stays.
  r = DragThumbnailFrame(FrameZone::kTop, window, {{100, 1}, {100, 1}, {100, -59}}, picture);
  EXPECT_EQ(r.H - kToolExtraH, 210);
  EXPECT_EQ(r.W - kToolExtraW, 280);
  EXPECT_EQ(r.Bottom(), window.Bottom());
}

TEST(PocketPlaces, ANewPocketGoesBesideTheLastOneOrTopRight) {
  const Rect boardBox{0, 60, 1280, 700};
  const Size view{320, 175};
  const Size screen{1280, 800};
  std::array<std::optional<Rect>, 4> shown;
  // None shown: at the board box's top right.
  EXPECT_EQ(NewPocketPlace(shown, view, boardBox, 1280, 700, screen), (Point{1280 - 320 - 8, 60}));
  // One shown: 40 left of it and 40 lower.
  shown[0] = Rect{952, 60, 328, 201};
  EXPECT_EQ(NewPocketPlace(shown, view, boardBox, 1280, 700, screen), (Point{912, 100}));
  // The lowest, leftmost one found last is the reference.
  shown[1] = Rect{912, 100, 328, 201};
  EXPECT_EQ(NewPocketPlace(shown, view, boardBox, 1280, 700, screen), (Point{872, 140}));
  // Far down the board: it goes up to fit; never off the screen.
  shown = {};
  shown[2] = Rect{-200, 650, 328, 201};
  const Point p = NewPocketPlace(shown, view, boardBox, 1280, 700, screen);
  EXPECT_EQ(p.X, 0);
  EXPECT_EQ(p.Y, 700 - 175);
}

TEST(PocketPlaces, ASavedPocketKeepsItsPlaceWhileItsCaptionCanBeReached) {
  const Rect desktop{0, 0, 1280, 800};
  const Size board{1280, 720};
  struct Case {
    Rect Saved;
    Rect Restored;
  };
  const Case cases[] = {
      {{100, 100, 328, 201}, {100, 100, 328, 201}},
      {{100, 289, 328, 678}, {100, 289, 328, 678}},    // hanging below the screen
      {{-300, 50, 328, 201}, {-288, 50, 328, 201}},    // 40 pixels of caption stay
      {{3000, 900, 328, 201}, {1240, 778, 328, 201}},  // from a larger screen
      {{10, -50, 328, 201}, {10, 0, 328, 201}},        // caption above the screen
      {{10, 10, -5, 3000}, {10, 10, 108, 746}},        // damaged: sizes within limits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RestoredPocketBounds(c.Saved, desktop, board), c.Restored)
        << c.Saved.X << "," << c.Saved.Y;
  }
}

TEST(PocketPlaces, TileAndCascadeFillTheRightOfTheBoard) {
  const Rect area{0, 60, 1200, 720};
  const std::vector<Rect> tiled = TilePlaces(3, area, 1200, 720);
  ASSERT_EQ(tiled.size(), 3u);
  EXPECT_EQ(tiled[0], (Rect{900, 60, 300, 240}));
  EXPECT_EQ(tiled[2], (Rect{900, 540, 300, 240}));
  const std::vector<Rect> cascaded = CascadePlaces(2, area, 1200);
  ASSERT_EQ(cascaded.size(), 2u);
  EXPECT_EQ(cascaded[0], (Rect{1200 - 300 - 30, 60, 300, 720 - 68}));
  EXPECT_EQ(cascaded[1], (Rect{1200 - 300, 94, 300, 720 - 68}));
  EXPECT_TRUE(TilePlaces(0, area, 1200, 720).empty());
}

// A game with pocket 1 (window 2) open: its buffer, as the application makes it.
std::unique_ptr<Game> GameWithPocket() {
  auto game = MakeGame({});
  Game& g = *game;
  CreateBuffer(g.View.WindowBuffer[2], g.View.BoardW, g.View.BoardH);
  g.View.WindowColor[2] = RGB(30, 90, 40);
  FillRect(g.View.WindowBuffer[2], g.View.Board(), g.View.WindowColor[2]);
  return game;
}

TEST(MoveDraggedInto, AGroupCrossesIntoAPocketFollowsThePointerAndComesBack) {
  auto game = GameWithPocket();
  Game& g = *game;
  RecordingHost host;
  int32_t x, y;
  ASSERT_TRUE(FacePoint(g, 1, x, y));
  const Point grab{g.Model.Pieces[1].X - x, g.Model.Pieces[1].Y - y};
  ButtonDown(g, host, 0, kLeftButton, 0, x, y);
  ASSERT_EQ(g.Pointer.Mode, PointerMode::kDraggingGroup);
  // The pocket's picture lies 700 pixels right of the board's on screen and 40 lower.
  const Point homeToPocket{-700, -40};
  PointerMove(g, host, 0, x + 5, y, {640, 480});
  MoveDraggedInto(g, host, 2, x + 710, y + 50, homeToPocket);
  const Piece& p = g.Model.Pieces[1];
  EXPECT_EQ(p.Window, 2);
  EXPECT_EQ(g.Pointer.CurrentWindow, 2);
  EXPECT_EQ((Point{p.X, p.Y}), (Point{x + 10 + grab.X, y + 10 + grab.Y}))
      << "in the pocket, at the pointer with the offset it was picked up with";
  EXPECT_EQ(DiffFromRedraw(g, 0), 0) << "gone from the board";
  // The home window keeps the events: later points in its coordinates land in the pocket, and
  // the glass maps them in the home window's picture.
  struct GlassHost : RecordingHost {
    int Asked = -1;
    bool MapThroughGlass(int window, int&, int&) override {
      Asked = window;
      return false;
    }
  } glassHost;
  PointerMove(g, glassHost, 0, x + 720, y + 60, {640, 480});
  EXPECT_EQ(glassHost.Asked, 0);
  EXPECT_EQ((Point{p.X, p.Y}), (Point{x + 20 + grab.X, y + 20 + grab.Y}));
  // Back over the board.
  MoveDraggedInto(g, host, 0, x + 30, y + 4, {});
  EXPECT_EQ(p.Window, 0);
  EXPECT_EQ((Point{p.X, p.Y}), (Point{x + 30 + grab.X, y + 4 + grab.Y}));
  EXPECT_EQ(DiffFromRedraw(g, 2), 0) << "gone from the pocket";
  MoveDraggedInto(g, host, 2, x + 800, y + 100, homeToPocket);
  ButtonUp(g, host, 0, kLeftButton, 0, x + 800, y + 100);
  EXPECT_EQ(g.Pointer.Mode, PointerMode::kIdle);
  EXPECT_EQ(p.Window, 2) << "dropped in the pocket, though the board had the events";
  EXPECT_EQ((Point{p.X, p.Y}), (Point{x + 100 + grab.X, y + 60 + grab.Y}));
  EXPECT_EQ(DiffFromRedraw(g, 2), 0);
  EXPECT_EQ(DiffFromRedraw(g, 0), 0);
  EXPECT_TRUE(g.Flags.ModifiedSinceSave);
}

TEST(MoveDraggedInto, ASelectionCrossesWholeAndTurningKeepsItUnderThePointer) {
  auto game = GameWithPocket();
  Game& g = *game;
  RecordingHost host;
  SelectAll(g, host, 0);
  int32_t x, y;
  ASSERT_TRUE(FacePoint(g, 0, x, y));
  ButtonDown(g, host, 0, kLeftButton, 0, x, y);
  ASSERT_EQ(g.Pointer.Mode, PointerMode::kDraggingSelection);
  MoveDraggedInto(g, host, 2, x + 300, y, {-300, 0});
  for (const Piece& p : g.Model.Pieces) EXPECT_EQ(p.Window, 2);
  EXPECT_EQ(GroupsInWindow(g.Model, 2), g.Model.PieceCount());
  ButtonUp(g, host, 0, kLeftButton, 0, x + 300, y);
  EXPECT_EQ(g.Model.Pieces[0].Window, 2);
  EXPECT_EQ(GroupsInWindow(g.Model, 0), 0);
  ClearSelection(g, host);
  EXPECT_EQ(DiffFromRedraw(g, 2), 0);

  // A group turned while in the pocket goes on following the pointer from where it is.
  auto rotating = MakeGame({.Rotate = true});
  Game& r = *rotating;
  CreateBuffer(r.View.WindowBuffer[3], r.View.BoardW, r.View.BoardH);
  ASSERT_TRUE(FacePoint(r, 2, x, y));
  ButtonDown(r, host, 0, kLeftButton, 0, x, y);
  MoveDraggedInto(r, host, 3, x, y, {-100, -100});
  RotateAt(r, host, 3, x - 100, y - 100, Turn::kClockwise);
  const Point turned{r.Model.Pieces[2].X, r.Model.Pieces[2].Y};
  PointerMove(r, host, 0, x + 7, y + 3, {640, 480});
  EXPECT_EQ((Point{r.Model.Pieces[2].X, r.Model.Pieces[2].Y}), (Point{turned.X + 7, turned.Y + 3}));
  // Back on the board and in again, the turn is kept: no jump by the pick-up offset.
  MoveDraggedInto(r, host, 0, x + 7, y + 3, {});
  EXPECT_EQ((Point{r.Model.Pieces[2].X, r.Model.Pieces[2].Y}),
            (Point{turned.X + 107, turned.Y + 103}));
}

TEST(MoveDraggedInto, APressDuringTheDragActsWhereThePiecesAreNow) {
  // Click-to-drag: the second click comes to the board where the drag began, the pieces are in
  // the pocket by then, and there they are dropped.
  auto game = GameWithPocket();
  Game& g = *game;
  g.Options.Controls.ClickToDrag = 1;
  RecordingHost host;
  int32_t x, y;
  ASSERT_TRUE(FacePoint(g, 1, x, y));
  ButtonDown(g, host, 0, kLeftButton, 0, x, y);
  ButtonUp(g, host, 0, kLeftButton, 0, x, y);
  ASSERT_TRUE(g.Pointer.Dragging()) << "a quick click keeps the group on the pointer";
  MoveDraggedInto(g, host, 2, x + 400, y + 10, {-300, 0});
  host.Clock += 1;
  ButtonDown(g, host, 0, kLeftButton, 0, x + 400, y + 10);
  EXPECT_EQ(g.Pointer.CurrentWindow, 2);
  ButtonUp(g, host, 0, kLeftButton, 0, x + 400, y + 10);
  EXPECT_FALSE(g.Pointer.Dragging());
  EXPECT_EQ(g.Model.Pieces[1].Window, 2);
  EXPECT_EQ(DiffFromRedraw(g, 0), 0);
  EXPECT_EQ(DiffFromRedraw(g, 2), 0);

  // Turning with a second button during a drag into a pocket turns the group there.
  auto rotating = MakeGame({.Rotate = true});
  Game& r = *rotating;
  CreateBuffer(r.View.WindowBuffer[2], r.View.BoardW, r.View.BoardH);
  RecordingHost other;
  ASSERT_TRUE(FacePoint(r, 3, x, y));
  ButtonDown(r, other, 0, kLeftButton, 0, x, y);
  MoveDraggedInto(r, other, 2, x + 200, y + 30, {-150, -20});
  const uint8_t turn = r.Model.Pieces[3].Rotation;
  const PlayControls& c = r.Options.Controls;
  ButtonDown(r, other, 0, c.RotCW.Button, c.RotCW.Shift, x + 200, y + 30);
  EXPECT_EQ(r.Model.Pieces[3].Rotation, (turn + 1) & 3);
  EXPECT_TRUE(other.ContextMenus.empty());
  EXPECT_EQ(r.Model.Pieces[3].Window, 2);
}

TEST(MoveDraggedInto, ThroughTheGlassTheWindowNamedIsTheOneActedIn) {
  // The glass maps its points into the window it shows there and names that window: a group
  // carried from the board into the pocket under the lens is dropped where the lens shows it.
  auto game = GameWithPocket();
  Game& g = *game;
  RecordingHost host;
  int32_t x, y;
  ASSERT_TRUE(FacePoint(g, 1, x, y));
  const Point grab{g.Model.Pieces[1].X - x, g.Model.Pieces[1].Y - y};
  ButtonDown(g, host, 0, kLeftButton, 0, x, y, ContextMenu::kNone, PointSource::kGlass);
  ASSERT_EQ(g.Pointer.Mode, PointerMode::kDraggingGroup);
  MoveDraggedInto(g, host, PocketWindow(0), 120, 90, {});
  ButtonUp(g, host, PocketWindow(0), kLeftButton, 0, 130, 95, PointSource::kGlass);
  EXPECT_FALSE(g.Pointer.Dragging());
  EXPECT_EQ(g.Pointer.CurrentWindow, PocketWindow(0));
  EXPECT_EQ(g.Model.Pieces[1].Window, PocketWindow(0));
  EXPECT_EQ((Point{g.Model.Pieces[1].X, g.Model.Pieces[1].Y}), (Point{130 + grab.X, 95 + grab.Y}));
  EXPECT_EQ(DiffFromRedraw(g, kFirstBoard), 0);
  EXPECT_EQ(DiffFromRedraw(g, PocketWindow(0)), 0);

  // A press through the glass on the board not shown picks up a piece there.
  g.Model.Pieces[4].Window = kSecondBoard;
  RedrawAllWindows(g, host);
  ASSERT_TRUE(FacePoint(g, 4, x, y));
  ButtonDown(g, host, kSecondBoard, kLeftButton, 0, x, y, ContextMenu::kNone, PointSource::kGlass);
  EXPECT_EQ(g.Pointer.CurrentWindow, kSecondBoard);
  EXPECT_EQ(g.Pointer.HomeWindow, kSecondBoard);
  EXPECT_EQ(g.Pointer.PickedPiece, 4);
  ButtonUp(g, host, kSecondBoard, kLeftButton, 0, x, y, PointSource::kGlass);
  EXPECT_EQ(g.Model.Pieces[4].Window, kSecondBoard);
}

}  // namespace
}  // namespace orvik
