// Undo, sorting edge pieces, the hint and the time played, as the user meets them in the game.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "board/groups.h"
#include "board/play_aids.h"
#include "board/undo.h"
#include "board/windows/pockets.h"
#include "game/board_image.h"
#include "game/image_info.h"
#include "game/main_window.h"
#include "game/pocket_set.h"
#include "game/pocket_window.h"
#include "game/thumbnail_window.h"
#include "program/program.h"

namespace orvik {
namespace {

using test::FacePoint;
using test::MessageAnswers;
using test::ProgramFolder;
using test::StartedProgram;
using test::WaitFor;
using test::WhenModal;

// Writes a saved game named name, points the program clock at the field now, starts the program
// and opens the game. The clock is swapped before Start so the times the program reads come from
// now, which each test moves forward by hand.
struct AidsGame {
  explicit AidsGame(const std::string& name) {
    pieces = folder.WriteSavedGame(name);
    // The lambda captures this, so the clock reads this object's now for as long as the program
    // lives.
    s.P->State().Clock = [this] { return now; };
    s.Start();
    s.P->Session().OpenFile(folder.Jigsaws() + name + ".sv1", true);
  }
  Game& G() { return s.P->GameInPlay(); }
  TF_Main& Main() { return s.P->Main(); }
  // A piece dragged on the board by the mouse, by (dx, dy).
  void Drag(int32_t piece, QPoint by) {
    BoardImage& board = Main().Board(0);
    const QPoint at = FacePoint(G(), piece);
    // FacePoint gives (-1, -1) when no point of the piece can be clicked. A failed ASSERT here
    // returns from Drag only, and the test goes on.
    ASSERT_GE(at.x(), 0);
    QTest::mousePress(&board, Qt::LeftButton, {}, at);
    QTest::mouseMove(&board, at + by / 2);
    QTest::mouseMove(&board, at + by);
    QTest::mouseRelease(&board, Qt::LeftButton, {}, at + by);
    QApplication::processEvents();
  }
  // Processing events afterwards lets the work the command queues finish before the test looks at
  // the model or the windows.
  void Trigger(Command command) {
    Main().Action(command)->trigger();
    QApplication::processEvents();
  }
  // Seconds: the tests add 60 for a minute of play.
  double now = 5000;
  // The piece count that WriteSavedGame returns.
  int32_t pieces = 0;
  ProgramFolder folder;
  // Declared after folder, so the folder exists when the program is built and the program is
  // destroyed before the folder is removed.
  StartedProgram s{folder};
};

TEST(Aids, UndoAndRedoFollowTheMovesInAnyWindowAndAStartClearsThem) {
  AidsGame t("Undo");
  Game& g = t.G();
  EXPECT_FALSE(t.Main().Action(Command::kGameUndo)->isEnabled()) << "nothing to undo after opening";
  const std::vector<PiecePlace> opened = PlacesOf(g.Model);
  t.Drag(2, {40, 25});
  const std::vector<PiecePlace> moved = PlacesOf(g.Model);
  // Makes sure the drag really moved something, or the undo checks below would prove nothing.
  ASSERT_NE(moved, opened);
  EXPECT_TRUE(t.Main().Action(Command::kGameUndo)->isEnabled());
  // The moved piece into a pocket, then the pocket closed.
  t.Trigger(Command::kGameSortEdges);
  // The first window after the boards is the first pocket, which the sort fills.
  const int pocketWindow = kBoardWindowCount;  // the first empty pocket
  TF_Pocket& pocket = t.s.P->Pockets().Pocket(0);
  ASSERT_TRUE(pocket.isVisible());
  ASSERT_GT(GroupsInWindow(g.Model, pocketWindow), 0);
  const std::vector<PiecePlace> sorted = PlacesOf(g.Model);
  pocket.close();
  QApplication::processEvents();
  ASSERT_FALSE(pocket.isVisible());

  // The two undos go back in order: the sort first (back to moved), then the drag (back to
  // opened).
  t.Trigger(Command::kGameUndo);
  EXPECT_EQ(PlacesOf(g.Model), moved);
  t.Trigger(Command::kGameUndo);
  EXPECT_EQ(PlacesOf(g.Model), opened);
  EXPECT_FALSE(t.Main().Action(Command::kGameUndo)->isEnabled());
  // Ctrl+Shift+Z twice: the sorted pieces come back into their pocket, which opens again.
  QApplication::setActiveWindow(&t.Main());
  // Two redos replay the drag and then the sort, which puts pieces back into the closed pocket.
  for (int k = 0; k < 2; ++k) {
    QTest::keyClick(&t.Main(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
  }
  EXPECT_EQ(PlacesOf(g.Model), sorted);
  EXPECT_TRUE(pocket.isVisible()) << "pieces redone into a closed pocket open it";
  EXPECT_FALSE(t.Main().Action(Command::kGameRedo)->isEnabled());
  // Ctrl+Z works from the pocket too.
  QApplication::setActiveWindow(&pocket);
  QTest::keyClick(&pocket, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(PlacesOf(g.Model), moved);
  // Opening a game starts a new history (the changes not saved).
  MessageAnswers answers({MsgResult::kNo});
  t.s.P->Session().OpenFile(t.folder.Jigsaws() + "Undo.sv1", true);
  QApplication::processEvents();
  EXPECT_FALSE(t.Main().Action(Command::kGameUndo)->isEnabled());
  EXPECT_FALSE(t.Main().Action(Command::kGameRedo)->isEnabled());
}

// Sorts edges, closes the pocket, then moves a piece on the board and undoes that move. The pocket
// must stay closed, because the undo put nothing into it.
TEST(Aids, AnUndoOnTheBoardLeavesAPocketClosedThatItDidNotFill) {
  AidsGame t("Closed");
  t.Trigger(Command::kGameSortEdges);
  TF_Pocket& pocket = t.s.P->Pockets().Pocket(0);
  ASSERT_TRUE(pocket.isVisible());
  pocket.close();
  QApplication::processEvents();
  int32_t onBoard = -1;
  // Takes the first piece in board window 0 whose face can be clicked.
  for (int32_t i = 0; i < t.G().Model.PieceCount() && onBoard < 0; ++i) {
    if (t.G().Model.Pieces[i].Window == 0 && FacePoint(t.G(), i).x() >= 0) onBoard = i;
  }
  ASSERT_GE(onBoard, 0);
  t.Drag(onBoard, {30, 20});
  t.Trigger(Command::kGameUndo);
  EXPECT_FALSE(pocket.isVisible());
}

TEST(Aids, SortEdgePiecesFillsAPocketOrOnlySelectsAndSaysWhenNoneAreLeft) {
  AidsGame t("Sort");
  Game& g = t.G();
  // The predicate counts only pieces lying in the board windows, so pieces already in pockets are
  // not loose.
  const std::vector<int32_t> edges =
      LooseEdgePieces(g.Model, g.View, [](int w) { return w < kBoardWindowCount; });
  ASSERT_FALSE(edges.empty());
  // As the loop checks, this call selects exactly the loose edge pieces and moves none.
  t.s.P->Helps().SortEdgePieces(-1, true);
  for (int32_t i = 0; i < g.Model.PieceCount(); ++i) {
    const bool edge = std::find(edges.begin(), edges.end(), i) != edges.end();
    EXPECT_EQ(g.Model.Pieces[i].Selected != 0, edge) << i;
    EXPECT_LT(g.Model.Pieces[i].Window, kBoardWindowCount) << "selecting moves nothing";
  }
  // The command moves them into the first pocket and drops the selection.
  t.Trigger(Command::kGameSortEdges);
  EXPECT_FALSE(g.Model.SelectionExists);
  for (int32_t i : edges) EXPECT_EQ(g.Model.Pieces[i].Window, kBoardWindowCount) << i;
  EXPECT_TRUE(t.s.P->Pockets().Pocket(0).isVisible());
  // Defaults to answering OK. The third sort finds no loose edge piece and shows a single message.
  MessageAnswers answers;
  t.Trigger(Command::kGameSortEdges);
  ASSERT_EQ(answers.Texts.size(), 1u);
  EXPECT_EQ(answers.Texts[0], "No loose edge pieces are left.");
}

TEST(Aids, TheHintFlashesInTheThumbnailAndOutlinesABuiltSpotForTwoSeconds) {
  AidsGame t("Hint");
  Game& g = t.G();
  TF_Small& thumb = t.s.P->Thumbnail();
  // Hidden first, so the test can see that the hint opens it.
  thumb.hide();
  // Piece 0 and a neighbour built together on the board.
  GameModel& m = g.Model;
  std::vector<int32_t> near;
  // Skips missing neighbours (negative) and the frame piece.
  for (int16_t nb : m.Pieces[0].Neighbours) {
    if (nb >= 0 && nb != m.FramePiece()) near.push_back(nb);
  }
  ASSERT_GE(near.size(), 2u);
  const int32_t b = near[0], c = near[1];
  // Joins b to piece 0's group, so that c's neighbours 0 and b are built together on board 0. The
  // z-order is sorted again after the group change.
  m.Pieces[b].Group = m.Pieces[0].Group;
  SortZOrder(m);
  t.s.P->Helps().ShowHint(c);
  EXPECT_TRUE(thumb.isVisible()) << "the thumbnail opens";
  EXPECT_TRUE(thumb.Flashing());
  BoardImage& board = t.Main().Board(0);
  const HintSpot spot = FindHintSpot(m, c);
  ASSERT_EQ(spot.Window, 0);
  // The outline is the spot's rectangle grown by one pixel on each side, e.g. {100, 50, 30, 20}
  // becomes {99, 49, 32, 22}.
  EXPECT_EQ(board.OutlineArea(),
            (Rect{spot.OnBoard.X - 1, spot.OnBoard.Y - 1, spot.OnBoard.W + 2, spot.OnBoard.H + 2}));
  // WaitFor gives up after 5 s, so a 2 s outline has time to clear.
  EXPECT_TRUE(WaitFor([&] { return board.OutlineArea().IsEmpty(); })) << "gone after 2 s";
  EXPECT_TRUE(WaitFor([&] { return !thumb.Flashing(); }));
}

TEST(Aids, TheTimePlayedGoesOnInASavedGameAndShowsInTheImageInfo) {
  AidsGame t("Clock");
  Game& g = t.G();
  // 20 minutes of play with a move now and then, then 30 minutes away from the game.
  for (int k = 0; k < 20; ++k) {
    t.now += 60;
    // Moves pieces 1, 2 and 3 in turn, 5 pixels left or right.
    t.Drag(1 + k % 3, {k % 2 ? 5 : -5, 3});
    t.s.P->Helps().ClockTick();
  }
  // Thirty idle minutes; only 300 s of them should count, so the total is 1200 + 300 = 1500.
  t.now += 1800;
  t.s.P->Helps().ClockTick();
  EXPECT_NEAR(t.s.P->Helps().PlayedSeconds(), 20 * 60 + 300, 2)
      << "idle time beyond 5 min not counted";
  MessageAnswers answers;
  t.s.P->Session().SaveCommand();
  // The save appends the time played, 1500 s, to a line that starts with the jigsaw name noise's
  // game entry.
  std::ifstream file(t.folder.Dir() + "/orvik-times.txt");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("game\t1500\t"), std::string::npos) << text.str();
  // Opened again, the clock goes on from the saved time.
  t.s.P->Session().OpenFile(t.folder.Jigsaws() + "Clock.sv1", true);
  EXPECT_NEAR(t.s.P->Helps().PlayedSeconds(), 1500, 1);
  // Registered before ShowImageInfo, since that call blocks until the modal dialog closes. 1500 s
  // shows as 25 min.
  WhenModal([](QWidget* w) {
    auto* time = w->findChild<QLabel*>("L_PlayTime");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->text().toStdString(), "25 min");
    static_cast<QDialog*>(w)->accept();
  });
  t.s.P->Commands().ShowImageInfo();
  EXPECT_EQ(g.Flags.JigLoaded, true);
}

}  // namespace
}  // namespace orvik
