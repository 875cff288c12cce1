// The pockets and the thumbnail window as the user meets them: opened from the menu and the
// toolbar, pieces dragged in and out, resized by their frames, saved with the game.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "app_fixture.h"
#include "board/groups.h"
#include "board/memory_need.h"
#include "board/play.h"
#include "game/main_window.h"
#include "game/pocket_set.h"
#include "game/thumbnail_window.h"
#include "program/program.h"

namespace orvik {
namespace {

using test::FacePoint;
using test::MessageAnswers;
using test::ProgramFolder;
using test::StartedProgram;

struct PocketGame {
  explicit PocketGame(const std::string& name) {
    folder.WriteSavedGame(name);
    s.Start();
    s.P->Session().OpenFile(folder.Jigsaws() + name + ".sv1", true);
  }
  Game& G() { return s.P->GameInPlay(); }
  PocketSet& Pockets() { return s.P->Pockets(); }
  TF_Main& Main() { return s.P->Main(); }
  // A piece dragged by the mouse from the board to a screen point, dropped or still held.
  void DragTo(int32_t piece, QPoint screen, bool drop = true) {
    BoardImage& board = Main().Board(0);
    const QPoint at = FacePoint(G(), piece);
    ASSERT_GE(at.x(), 0);
    QTest::mousePress(&board, Qt::LeftButton, {}, at);
    QTest::mouseMove(&board, at + QPoint(3, 3));
    QTest::mouseMove(&board, board.mapFromGlobal(screen));
    if (drop) QTest::mouseRelease(&board, Qt::LeftButton, {}, board.mapFromGlobal(screen));
  }
  ProgramFolder folder;
  StartedProgram s{folder};
};

// The middle of what a pocket's scroll box shows, on screen.
QPoint ViewMiddle(TF_Pocket& p) {
  const QWidget& w = *p.ScrollBox().viewport();
  return w.mapToGlobal(QPoint(w.width() / 2, w.height() / 2));
}

TEST(Pockets, APocketThatWouldTakeTheGameBeyondItsMemoryStaysShutAndSaysWhy) {
  PocketGame t("Tight");
  Game& g = t.G();
  const GameMemory m = EstimateGameMemory(g.Model.State, g.View.BoardW, g.View.BoardH);
  const int64_t budgetMb = (m.Total() + (int64_t{1} << 20) - 1) >> 20;
  ASSERT_GT(m.Total() + m.Pockets / 4, budgetMb << 20) << "a pocket must not fit in the rounding";
  setenv("ORVIK_MEMORY_BUDGET_MB", std::to_string(budgetMb).c_str(), 1);
  MessageAnswers answers;
  t.Main().Action(Command::kPocketsPocket1)->trigger();
  unsetenv("ORVIK_MEMORY_BUDGET_MB");
  ASSERT_EQ(answers.Texts.size(), 1u);
  EXPECT_NE(answers.Texts[0].find("a pocket of this game needs another"), std::string::npos)
      << answers.Texts[0];
  EXPECT_FALSE(t.Pockets().Pocket(0).isVisible());
  EXPECT_EQ(g.View.WindowBuffer[2].Width, 0);
  // With room, it opens.
  t.Main().Action(Command::kPocketsPocket1)->trigger();
  EXPECT_TRUE(t.Pockets().Pocket(0).isVisible());
}

TEST(Pockets, OpenAtAQuarterOfTheBoardAndAnEmptyOneGivesItsPictureBackOnClosing) {
  PocketGame t("Open");
  Game& g = t.G();
  TF_Pocket& p = t.Pockets().Pocket(0);
  EXPECT_FALSE(p.isVisible());
  EXPECT_EQ(g.View.WindowBuffer[2].Width, 0);
  t.Main().ToolBar().Entry(ToolId::kPocket1).Action();
  ASSERT_TRUE(p.isVisible());
  EXPECT_EQ(g.View.WindowBuffer[2].Width, g.View.BoardW);
  EXPECT_EQ(g.View.WindowBuffer[2].Height, g.View.BoardH);
  EXPECT_EQ(p.ScrollBox().size(), QSize(g.View.BoardW / 4, g.View.BoardH / 4));
  EXPECT_EQ(p.size(), QSize(g.View.BoardW / 4 + 8, g.View.BoardH / 4 + 26));
  // At the top right of what the main window shows of the board.
  const QWidget& view = *t.Main().ScrollBox().viewport();
  EXPECT_EQ(p.geometry().right(), view.mapToGlobal(QPoint(view.width(), 0)).x() - 1);
  EXPECT_EQ(p.Caption(), "Pocket 1 (0)");
  EXPECT_TRUE(t.Main().Action(Command::kPocketsPocket1)->isChecked());
  EXPECT_TRUE(t.Main().ToolBar().Entry(ToolId::kPocket1).Down);
  // The second one goes 40 pixels left of and lower than the first.
  t.Main().Action(Command::kPocketsPocket2)->trigger();
  EXPECT_EQ(t.Pockets().Pocket(1).pos(), p.pos() + QPoint(-40, 40));
  // Tile: down the right quarter of the board the window shows, one under the other.
  t.Main().Action(Command::kPocketsTile)->trigger();
  const QWidget& board = t.Main().Board(0);
  const QRect shown = QRect(board.mapToGlobal(QPoint(0, 0)), board.size()) &
                      QRect(view.mapToGlobal(QPoint(0, 0)), view.size());
  const QRect quarter(shown.right() + 1 - shown.width() / 4, shown.top(), shown.width() / 4,
                      shown.height() / 2);
  EXPECT_EQ(p.geometry(), quarter);
  EXPECT_EQ(t.Pockets().Pocket(1).geometry(), quarter.translated(0, shown.height() / 2));
  EXPECT_EQ(t.Pockets().Ranks().Order()[0], 1) << "the last one placed is on top";
  // Resized, then closed while empty: the picture goes, and the next opening starts afresh.
  p.PlacePocket({p.x(), p.y(), 300, 300});
  t.Main().Action(Command::kPocketsPocket1)->trigger();
  EXPECT_FALSE(p.isVisible());
  EXPECT_EQ(g.View.WindowBuffer[2].Width, 0);
  EXPECT_FALSE(t.Main().Action(Command::kPocketsPocket1)->isChecked());
  EXPECT_FALSE(t.Main().ToolBar().Entry(ToolId::kPocket1).Down);
  t.Main().Action(Command::kPocketsPocket1)->trigger();
  EXPECT_EQ(p.ScrollBox().size(), QSize(g.View.BoardW / 4, g.View.BoardH / 4));
}

TEST(Pockets, AGroupDraggedOverAPocketGoesInAndComesBackAndAClosedPocketKeepsIt) {
  PocketGame t("Drag");
  Game& g = t.G();
  t.Main().Action(Command::kPocketsPocket1)->trigger();
  TF_Pocket& p = t.Pockets().Pocket(0);
  BoardImage& board = t.Main().Board(0);
  const QPoint at = FacePoint(g, 4);
  ASSERT_GE(at.x(), 0);
  QTest::mousePress(&board, Qt::LeftButton, {}, at);
  QTest::mouseMove(&board, at + QPoint(2, 2));
  // Over the pocket: the group is in it at once and follows the pointer there.
  QTest::mouseMove(&board, board.mapFromGlobal(ViewMiddle(p)));
  EXPECT_EQ(g.Model.Pieces[4].Window, 2);
  EXPECT_EQ(g.Pointer.CurrentWindow, 2);
  EXPECT_EQ(p.Caption(), "Pocket 1 (1)");
  EXPECT_EQ(t.Main().ToolBar().Entry(ToolId::kPocket1).Column, kSkinColPocketFull);
  const int32_t x = g.Model.Pieces[4].X;
  QTest::mouseMove(&board, board.mapFromGlobal(ViewMiddle(p) + QPoint(5, 0)));
  EXPECT_EQ(g.Model.Pieces[4].X, x + 5);
  // Back over the board (away from the pocket), and in again to stay.
  const QWidget& view = *t.Main().ScrollBox().viewport();
  QTest::mouseMove(&board, board.mapFromGlobal(view.mapToGlobal(QPoint(30, view.height() - 30))));
  EXPECT_EQ(g.Model.Pieces[4].Window, 0);
  EXPECT_EQ(p.Caption(), "Pocket 1 (0)");
  const QPoint inside = board.mapFromGlobal(ViewMiddle(p));
  QTest::mouseMove(&board, inside);
  QTest::mouseRelease(&board, Qt::LeftButton, {}, inside);
  EXPECT_EQ(g.Model.Pieces[4].Window, 2);
  EXPECT_EQ(g.Pointer.Mode, PointerMode::kIdle);
  // Closed with a piece in it: kept, with its picture; the button still shows it full.
  t.Main().Action(Command::kPocketsPocket1)->trigger();
  EXPECT_FALSE(p.isVisible());
  EXPECT_EQ(g.Model.Pieces[4].Window, 2);
  EXPECT_GT(g.View.WindowBuffer[2].Width, 0);
  EXPECT_FALSE(t.Main().Action(Command::kPocketsPocket1)->isChecked());
  EXPECT_EQ(t.Main().ToolBar().Entry(ToolId::kPocket1).Column, kSkinColPocketFull);
  // Reopened as it was; Space there shows the hidden board.
  t.Main().Action(Command::kPocketsPocket1)->trigger();
  EXPECT_TRUE(p.isVisible());
  EXPECT_EQ(p.Caption(), "Pocket 1 (1)");
  QTest::keyClick(&p, Qt::Key_Space);
  EXPECT_TRUE(t.Main().Board(1).isVisible());
  QTest::keyClick(&p, Qt::Key_Space);
  EXPECT_TRUE(t.Main().Board(0).isVisible());
}

TEST(Pockets, OverlappingPocketsTheMostRecentlyActivatedTakesThePiece) {
  PocketGame t("Overlap");
  Game& g = t.G();
  PocketSet& pockets = t.Pockets();
  t.Main().Action(Command::kPocketsPocket1)->trigger();
  t.Main().Action(Command::kPocketsPocket2)->trigger();
  TF_Pocket& first = pockets.Pocket(0);
  TF_Pocket& second = pockets.Pocket(1);
  first.PlacePocket({100, 100, 208, 126});
  second.PlacePocket({150, 150, 208, 126});
  const QPoint overlap(200, 200);
  pockets.Activate(0);
  t.DragTo(2, overlap);
  EXPECT_EQ(g.Model.Pieces[2].Window, 2) << "pocket 1 was activated last";
  pockets.Activate(1);
  pockets.ActivateMain();
  t.DragTo(3, overlap);
  EXPECT_EQ(g.Model.Pieces[3].Window, 3) << "pocket 2 was activated last";
  // Dragged inside pocket 2 out over a part of pocket 1 that pocket 2 does not cover: it goes
  // into pocket 1, while pocket 2's picture keeps the events.
  BoardImage& image = second.Image();
  const QPoint at = FacePoint(g, 3);
  ASSERT_GE(at.x(), 0);
  QTest::mousePress(&image, Qt::LeftButton, {}, at);
  QTest::mouseMove(&image, at + QPoint(2, 2));
  EXPECT_EQ(g.Model.Pieces[3].Window, 3);
  const QPoint onFirst = image.mapFromGlobal(QPoint(120, 140));
  QTest::mouseMove(&image, onFirst);
  QTest::mouseRelease(&image, Qt::LeftButton, {}, onFirst);
  EXPECT_EQ(g.Model.Pieces[3].Window, 2);
  EXPECT_EQ(first.Caption(), "Pocket 1 (2)");
  EXPECT_EQ(second.Caption(), "Pocket 2 (0)");
  EXPECT_EQ(pockets.Ranks().Order()[0], 0);
}

TEST(Pockets, TheCaptionCountsGroupsAndTheFrameResizesWithinLimits) {
  PocketGame t("Frame");
  Game& g = t.G();
  t.Main().Action(Command::kPocketsPocket1)->trigger();
  TF_Pocket& p = t.Pockets().Pocket(0);
  // Three groups of two, two and one pieces.
  GameModel& m = g.Model;
  for (int i = 0; i < 5; ++i) {
    m.Pieces[i].Window = 2;
    m.Pieces[i].Group = i < 2 ? 0 : (i < 4 ? 2 : 4);
  }
  SortZOrder(m);
  EXPECT_EQ(t.Pockets().UpdatePocketCaption(0), 3);
  EXPECT_EQ(p.Caption(), "Pocket 1 (3)");
  // Pieces beyond the view one way: a scroll bar that way only.
  const QSize box = p.ScrollBox().size();
  p.SetRange({box.width() + 150, box.height() / 2});
  QApplication::processEvents();
  EXPECT_EQ(p.ScrollBox().horizontalScrollBar()->maximum(), 150);
  EXPECT_EQ(p.ScrollBox().verticalScrollBar()->maximum(), 0);
  p.SetRange({});
  // The left edge dragged far right: 100 wide, the right edge where it was.
  p.PlacePocket({300, 200, 308, 226});
  const int right = p.geometry().right();
  QTest::mousePress(&p, Qt::LeftButton, {}, QPoint(1, 60));
  QTest::mouseMove(&p, QPoint(150, 60));
  QTest::mouseMove(&p, QPoint(400, 60));
  QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(400, 60));
  EXPECT_EQ(p.ScrollBox().width(), 100);
  EXPECT_EQ(p.geometry().right(), right);
  // The bottom right corner far out: no larger than the board.
  const QPoint corner(p.width() - 2, p.height() - 2);
  QTest::mousePress(&p, Qt::LeftButton, {}, corner);
  QTest::mouseMove(&p, corner + QPoint(3000, 3000));
  QTest::mouseRelease(&p, Qt::LeftButton, {}, corner + QPoint(3000, 3000));
  EXPECT_EQ(p.ScrollBox().size(), QSize(g.View.BoardW, g.View.BoardH));
  // The caption moves the window.
  const QPoint before = p.pos();
  QTest::mousePress(&p, Qt::LeftButton, {}, QPoint(40, 10));
  QTest::mouseMove(&p, QPoint(10, 30));
  QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(10, 30));
  EXPECT_EQ(p.pos(), before + QPoint(-30, 20));
}

TEST(Pockets, ASavedGameBringsItsPocketsBack) {
  PocketGame t("Kept");
  Game& g = t.G();
  PocketSet& pockets = t.Pockets();
  t.Main().Action(Command::kPocketsPocket1)->trigger();
  t.Main().Action(Command::kPocketsPocket3)->trigger();
  TF_Pocket& p = pockets.Pocket(0);
  p.PlacePocket({60, 70, 180, 140});
  t.DragTo(5, ViewMiddle(p));
  ASSERT_EQ(g.Model.Pieces[5].Window, 2);
  t.Main().Action(Command::kPocketsPocket3)->trigger();  // closed empty: no picture to keep
  // A second pocket that holds a piece but is closed.
  t.Main().Action(Command::kPocketsPocket4)->trigger();
  t.DragTo(6, ViewMiddle(pockets.Pocket(3)));
  ASSERT_EQ(g.Model.Pieces[6].Window, 5);
  t.Main().Action(Command::kPocketsPocket4)->trigger();
  t.s.P->Session().SaveCommand();
  ASSERT_FALSE(g.Flags.ModifiedSinceSave);
  // Another game resets them; the saved one brings them back.
  t.folder.WriteSavedGame("Other", 9);
  t.s.P->Session().OpenFile(t.folder.Jigsaws() + "Other.sv1", true);
  EXPECT_FALSE(p.isVisible());
  EXPECT_EQ(g.View.WindowBuffer[2].Width, 0);
  t.s.P->Session().OpenFile(t.folder.Jigsaws() + "Kept.sv1", true);
  EXPECT_TRUE(p.isVisible());
  EXPECT_EQ(p.geometry(), QRect(60, 70, 180, 140));
  EXPECT_EQ(g.Model.Pieces[5].Window, 2);
  EXPECT_EQ(p.Caption(), "Pocket 1 (1)");
  EXPECT_TRUE(t.Main().Action(Command::kPocketsPocket1)->isChecked());
  EXPECT_FALSE(pockets.Pocket(2).isVisible());
  EXPECT_EQ(g.View.WindowBuffer[4].Width, 0);
  EXPECT_FALSE(pockets.Pocket(3).isVisible());
  EXPECT_GT(g.View.WindowBuffer[5].Width, 0) << "closed with a piece: its picture comes back";
  EXPECT_EQ(t.Main().ToolBar().Entry(ToolId::kPocket4).Column, kSkinColPocketFull);
  // The pieces are drawn in the pocket's picture.
  const Piece& piece = g.Model.Pieces[5];
  int drawn = 0;
  for (int32_t y = piece.Y; y < piece.Y + piece.RotH; ++y) {
    for (int32_t x = piece.X; x < piece.X + piece.RotW; ++x) {
      if (x >= 0 && y >= 0 && x < g.View.BoardW && y < g.View.BoardH)
        drawn += GetPixel(g.View.WindowBuffer[2], x, y) != g.View.WindowColor[2];
    }
  }
  EXPECT_GT(drawn, 20);
}

TEST(Thumbnail, AQuarterOfThePictureResizedInProportionWithinItsLimits) {
  ProgramFolder folder;
  folder.WriteJigsaw("Wide", 640, 480);
  folder.WriteJigsaw("Small", 320, 240);
  StartedProgram s(folder);
  s.Start();
  ASSERT_TRUE(s.OpenJigsaw("Wide", 12));
  TF_Small& thumb = s.P->Thumbnail();
  EXPECT_FALSE(thumb.isVisible());
  s.P->Main().Action(Command::kGameThumb)->trigger();
  ASSERT_TRUE(thumb.isVisible());
  EXPECT_EQ(thumb.PictureSize(), (Size{160, 120}));
  EXPECT_EQ(thumb.size(), QSize(168, 146));
  EXPECT_EQ(thumb.Prepared().Width, 320);
  EXPECT_EQ(thumb.Caption(), "Thumbnail");
  // The left edge dragged to a 150-pixel picture: 112 high, the right edge in place.
  const int right = thumb.geometry().right();
  QTest::mousePress(&thumb, Qt::LeftButton, {}, QPoint(1, 60));
  QTest::mouseMove(&thumb, QPoint(11, 60));
  QTest::mouseRelease(&thumb, Qt::LeftButton, {}, QPoint(11, 60));
  EXPECT_EQ(thumb.PictureSize(), (Size{150, 112}));
  EXPECT_EQ(thumb.geometry().right(), right);
  // Never larger than half the picture.
  const QPoint corner(thumb.width() - 2, thumb.height() - 2);
  QTest::mousePress(&thumb, Qt::LeftButton, {}, corner);
  QTest::mouseMove(&thumb, corner + QPoint(900, 10));
  QTest::mouseRelease(&thumb, Qt::LeftButton, {}, corner + QPoint(900, 10));
  EXPECT_EQ(thumb.PictureSize(), (Size{320, 240}));
  // The picture in the prepared buffer is the game's, scaled: its middle matches.
  const Game& g = s.P->GameInPlay();
  const ColorValue source = GetPixel(g.View.PictureBuffer[0], 320, 240);
  const ColorValue shown = GetPixel(thumb.Prepared(), 160, 120);
  EXPECT_LT(std::abs((source & 0xFF) - (shown & 0xFF)), 100);
  // Another game: a quarter of its picture; the window stays shown.
  MessageAnswers answers({MsgResult::kNo});
  ASSERT_TRUE(s.OpenJigsaw("Small", 12));
  EXPECT_TRUE(thumb.isVisible());
  EXPECT_EQ(thumb.PictureSize(), (Size{80, 60}));
  // The toolbar button hides it.
  s.P->Main().ToolBar().Entry(ToolId::kThumbnail).Action();
  EXPECT_FALSE(thumb.isVisible());
}

}  // namespace
}  // namespace orvik
