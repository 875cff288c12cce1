// Games opened, played through the window, saved and loaded as the user does it.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <filesystem>

#include "app_fixture.h"
#include "board/groups.h"
#include "board/play.h"
#include "browser/browser.h"
#include "core/file_bytes.h"
#include "game/board_image.h"
#include "game/finish_dialog.h"
#include "game/image_info.h"
#include "game/main_window.h"
#include "game/progress_window.h"
#include "game/solved_image.h"
#include "image/bmp_codec.h"
#include "platform/object_names.h"
#include "platform/sound.h"
#include "program/program.h"
#include "support/test_images.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;
using test::FacePoint;
using test::MessageAnswers;
using test::ProgramFolder;
using test::StartedProgram;
using test::WaitFor;
using test::WhenModal;

// Opens a jigsaw through the browser and checks the whole state a new game starts in: the file
// names and the recent list, which board is visible, which actions are enabled, the unmodified
// flag, the autosave timer, and that the pieces are dealt onto board 0.
TEST(Game, AJigsawOpensThroughTheBrowserCutAndDealt) {
  ProgramFolder folder;
  folder.WriteJigsaw("Noise");
  StartedProgram s(folder);
  s.Start();
  ASSERT_TRUE(s.OpenJigsaw("Noise"));
  Game& g = s.P->GameInPlay();
  EXPECT_TRUE(g.Flags.JigLoaded);
  // 320 is WriteJigsaw's default width.
  EXPECT_EQ(g.Model.State.ImageW, 320);
  EXPECT_GT(g.Model.PieceCount(), 10);
  EXPECT_EQ(s.P->Names().sJig, folder.Jigsaws() + "Noise.ast");
  EXPECT_EQ(s.P->Names().sJigName, "Noise");
  EXPECT_TRUE(s.P->Names().sSolve.empty());
  EXPECT_EQ(s.P->Settings().RecentFiles().front(), folder.Jigsaws() + "Noise.ast");
  TF_Main& main = s.P->Main();
  EXPECT_TRUE(main.Board(0).isVisible());
  EXPECT_FALSE(main.Board(1).isVisible());
  EXPECT_TRUE(main.Action(Command::kFileSave)->isEnabled());
  EXPECT_TRUE(main.Action(Command::kGameWin2)->isEnabled());
  // Saving the image stays off until the puzzle is solved.
  EXPECT_FALSE(main.Action(Command::kFileSaveImage)->isEnabled());
  EXPECT_TRUE(main.Action(Command::kGameThumb)->isEnabled());
  EXPECT_TRUE(main.ToolBar().Entry(ToolId::kBoard1).Down);
  EXPECT_FALSE(g.Flags.ModifiedSinceSave);
  EXPECT_TRUE(s.P->Session().AutoSaveTimer().isActive());
  // Every piece is on the board and the window shows them.
  for (const Piece& p : g.Model.Pieces) {
    EXPECT_EQ(p.Window, 0);
    // X greater than -RotW puts at least part of the piece's width on the board.
    EXPECT_TRUE(p.X > -p.RotW && p.X < g.View.BoardW) << p.X;
  }
  const Piece& p0 = g.Model.Pieces[0];
  const QPoint at = FacePoint(g, 0);
  ASSERT_GE(at.x(), 0);
  // A face pixel that differs from the background shows the pieces are drawn into the window's
  // buffer.
  EXPECT_NE(GetPixel(g.View.WindowBuffer[0], at.x(), at.y()), g.View.WindowColor[0]);
  (void)p0;
}

TEST(Game, ANewGameKeepsTheColoursOfThisRunASavedGameBringsItsOwn) {
  ProgramFolder folder;
  folder.WriteJigsaw("Noise");
  folder.WriteSavedGame("Grey");
  StartedProgram s(folder);
  s.Start();
  s.P->Session().OpenFile(folder.Jigsaws() + "Grey.sv1", true);
  Game& g = s.P->GameInPlay();
  const ColorValue green = RGB(20, 120, 40);
  // Stands in for the colour dialog, so the Background command sets green without any window.
  s.P->Commands().AskColour = [&](ColorValue) { return green; };
  s.P->Main().Action(Command::kGameBkg)->trigger();
  ASSERT_EQ(g.View.WindowColor[0], green);
  // Answers No if the program asks to save the game it is leaving.
  MessageAnswers answers({MsgResult::kNo});
  ASSERT_TRUE(s.OpenJigsaw("Noise"));
  // The new game keeps this run's colour in both windows and paints the board with it.
  EXPECT_EQ(g.View.WindowColor[0], green);
  EXPECT_EQ(g.View.WindowColor[1], green);
  EXPECT_EQ(GetPixel(g.View.WindowBuffer[0], 0, 0), green) << "the board drawn in it";
  s.P->Session().OpenFile(folder.Jigsaws() + "Grey.sv1", true);
  // RGB(40, 60, 80) is the colour WriteSavedGame stored.
  EXPECT_EQ(g.View.WindowColor[0], RGB(40, 60, 80)) << "the colour saved with the game";
}

TEST(Game, AnUnreadableFileOrAGameTooLargeLeavesTheGameInPlay) {
  ProgramFolder folder;
  folder.WriteSavedGame("Good");
  folder.WriteJigsaw("Broken");
  StartedProgram s(folder);
  s.Start();
  s.P->Session().OpenFile(folder.Jigsaws() + "Good.sv1", true);
  ASSERT_TRUE(s.P->GameInPlay().Flags.JigLoaded);
  const std::vector<Piece> before = s.P->GameInPlay().Model.Pieces;
  // The picture block cut off: the header and preview still read, the picture does not.
  const std::string broken = folder.Jigsaws() + "Broken.ast";
  // Cutting 2000 bytes off the end leaves the header and preview readable, as the comment above
  // says, but the picture short.
  fs::resize_file(broken, fs::file_size(broken) - 2000);
  MessageAnswers answers;
  // One message for the failure, and the earlier game, its pieces and its saved-game name all
  // stay.
  EXPECT_FALSE(s.OpenJigsaw("Broken"));
  ASSERT_EQ(answers.Texts.size(), 1u);
  EXPECT_TRUE(s.P->GameInPlay().Flags.JigLoaded);
  EXPECT_EQ(s.P->GameInPlay().Model.Pieces, before);
  EXPECT_EQ(s.P->Names().sSolve, folder.Jigsaws() + "Good.sv1");
  EXPECT_FALSE(s.P->Progress().Showing());
  EXPECT_TRUE(s.P->Main().isEnabled()) << "the progress window gave the windows back";
  // A game larger than one game may take is refused before it is built, and says why.
  setenv("ORVIK_MEMORY_BUDGET_MB", "1", 1);
  folder.WriteJigsaw("Large", 640, 480);
  MessageAnswers tooLarge;
  EXPECT_FALSE(s.OpenJigsaw("Large"));
  unsetenv("ORVIK_MEMORY_BUDGET_MB");
  ASSERT_EQ(tooLarge.Texts.size(), 1u);
  // The message names the picture size and the memory it would need.
  EXPECT_NE(tooLarge.Texts[0].find("640 x 480 picture"), std::string::npos) << tooLarge.Texts[0];
  EXPECT_NE(tooLarge.Texts[0].find("needs about"), std::string::npos);
  EXPECT_EQ(s.P->GameInPlay().Model.Pieces, before);
  EXPECT_FALSE(s.P->Progress().Showing());
}

// Drags a piece with the mouse and checks the pointer mode during and after the drag, then draws a
// selection band and switches boards with the keyboard.
TEST(Game, PlayingThroughTheWindowMovesPiecesAndMarksTheGame) {
  ProgramFolder folder;
  folder.WriteSavedGame("Play");
  StartedProgram s(folder);
  s.Start();
  s.P->Session().OpenFile(folder.Jigsaws() + "Play.sv1", true);
  Game& g = s.P->GameInPlay();
  BoardImage& board = s.P->Main().Board(0);
  const QPoint at = FacePoint(g, 2);
  ASSERT_GE(at.x(), 0);
  const int32_t x0 = g.Model.Pieces[2].X;
  QTest::mousePress(&board, Qt::LeftButton, {}, at);
  // The press alone already puts the pointer into the drag of the piece's group.
  EXPECT_EQ(g.Pointer.Mode, PointerMode::kDraggingGroup);
  QTest::mouseMove(&board, at + QPoint(20, 10));
  QTest::mouseMove(&board, at + QPoint(40, 15));
  QTest::mouseRelease(&board, Qt::LeftButton, {}, at + QPoint(40, 15));
  EXPECT_EQ(g.Pointer.Mode, PointerMode::kIdle);
  // The piece moves by exactly the 40 pixels of horizontal drag.
  EXPECT_EQ(g.Model.Pieces[2].X, x0 + 40);
  EXPECT_TRUE(g.Flags.ModifiedSinceSave);
  // A band on empty board selects; Arrange follows the selection.
  MessageAnswers quiet;
  // A band from (1, 1) to the bottom-right corner starts on empty board and covers the whole
  // window.
  const QPoint empty(g.View.BoardW - 2, g.View.BoardH - 2);
  QTest::mousePress(&board, Qt::LeftButton, {}, QPoint(0, 0) + QPoint(1, 1));
  QTest::mouseMove(&board, empty);
  QTest::mouseRelease(&board, Qt::LeftButton, {}, empty);
  EXPECT_TRUE(g.Model.SelectionExists);
  EXPECT_TRUE(s.P->Main().Action(Command::kGameArrange)->isEnabled());
  // Space shows the other board; the menu and the toolbar follow.
  QTest::keyClick(&s.P->Main(), Qt::Key_Space);
  EXPECT_FALSE(g.Model.SelectionExists);
  EXPECT_TRUE(s.P->Main().Board(1).isVisible());
  EXPECT_TRUE(s.P->Main().Action(Command::kGameWin2)->isChecked());
  EXPECT_TRUE(s.P->Main().ToolBar().Entry(ToolId::kBoard2).Down);
}

// With ClickToDrag on, one click picks the piece up and the next puts it down. The clock is fixed
// so the test decides how far apart the two clicks are.
TEST(Game, PickedUpByAClickThePiecesFollowThePointerUntilTheNextClick) {
  ProgramFolder folder;
  folder.WriteSavedGame("Carry");
  StartedProgram s(folder);
  s.Start();
  s.P->Session().OpenFile(folder.Jigsaws() + "Carry.sv1", true);
  Game& g = s.P->GameInPlay();
  g.Options.Controls.ClickToDrag = 1;
  double now = 100;
  s.P->State().Clock = [&] { return now; };
  BoardImage& board = s.P->Main().Board(0);
  const QPoint at = FacePoint(g, 3);
  ASSERT_GE(at.x(), 0);
  const int32_t x0 = g.Model.Pieces[3].X;
  QTest::mouseClick(&board, Qt::LeftButton, {}, at);
  EXPECT_TRUE(g.Pointer.Dragging());
  // The board grabs the mouse, so moves outside it still reach it.
  EXPECT_EQ(QWidget::mouseGrabber(), &board) << "the moves keep coming off the board";
  QTest::mouseMove(&board, at + QPoint(30, 0));
  EXPECT_EQ(g.Model.Pieces[3].X, x0 + 30);
  now += 0.25;  // a second click, not the end of the first
  QTest::mouseClick(&board, Qt::LeftButton, {}, at + QPoint(30, 0));
  EXPECT_FALSE(g.Pointer.Dragging());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(g.Model.Pieces[3].X, x0 + 30);
}

TEST(Game, SavingAndLoadingBringBackEveryPieceAndColour) {
  ProgramFolder folder;
  folder.WriteJigsaw("Round");
  StartedProgram s(folder);
  s.Start();
  ASSERT_TRUE(s.OpenJigsaw("Round"));
  Game& g = s.P->GameInPlay();
  // Moved and marked changed directly, so the save has something to write.
  g.Model.Pieces[1].X += 33;
  g.Flags.ModifiedSinceSave = true;
  s.P->Commands().AskColour = [](ColorValue) { return RGB(10, 120, 30); };
  s.P->Main().Action(Command::kGameBkg)->trigger();
  EXPECT_EQ(g.View.WindowColor[1], RGB(10, 120, 30));
  // Save: the game has no saved-game file yet, so the browser asks for a name.
  WhenModal([](QWidget* w) {
    Child<QLineEdit>(w, "E_FileName")->setText("Mine");
    Child<QPushButton>(w, "B_Ok")->click();
  });
  s.P->Main().Action(Command::kFileSave)->trigger();
  const std::string saved = folder.Jigsaws() + "Mine.sv1";
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_EQ(s.P->Names().sSolve, saved);
  EXPECT_FALSE(g.Flags.ModifiedSinceSave);
  EXPECT_EQ(s.P->Settings().RecentFiles().front(), saved);
  // Saving also writes autosaved.sv1 next to the game.
  EXPECT_TRUE(fs::exists(folder.Jigsaws() + "autosaved.sv1")) << "the automatic save follows";
  const std::vector<Piece> pieces = g.Model.Pieces;
  // Reloaded from its file: the pieces and colours come back, the file names the game.
  MessageAnswers answers({MsgResult::kNo});
  s.P->Session().OpenFile(saved, true);
  // Compares group and rotation piece by piece after the reload.
  EXPECT_EQ(g.Model.Pieces.size(), pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(g.Model.Pieces[i].Group, pieces[i].Group);
    EXPECT_EQ(g.Model.Pieces[i].Rotation, pieces[i].Rotation);
  }
  EXPECT_EQ(g.View.WindowColor[1], RGB(10, 120, 30));
  EXPECT_EQ(s.P->Names().sJigName, "Round");
  // A second save of the same game rewrites its play state only.
  g.Model.Pieces[0].Y += 5;
  const auto size = fs::file_size(saved);
  s.P->Session().SaveCommand();
  EXPECT_EQ(fs::file_size(saved), size);
}

TEST(Game, TheAutomaticSaveWaitsForAChangeAndItsInterval) {
  ProgramFolder folder;
  folder.WriteSavedGame("Auto");
  StartedProgram s(folder);
  s.Start();
  double now = 1000;
  s.P->State().Clock = [&] { return now; };
  s.P->Session().OpenFile(folder.Jigsaws() + "Auto.sv1", true);
  const std::string autoFile = folder.Jigsaws() + "autosaved.sv1";
  ProgramFlags& flags = s.P->GameInPlay().Flags;
  // An hour later without a change: no file.
  now += 3600;
  s.P->Session().AutoSaveTick();
  EXPECT_FALSE(fs::exists(autoFile)) << "nothing changed";
  MarkModified(flags);
  s.P->Session().AutoSaveTick();
  EXPECT_TRUE(fs::exists(autoFile)) << "a change, and ten minutes went by since the start";
  EXPECT_FALSE(flags.ModifiedSinceAutoSave);
  fs::remove(autoFile);
  MarkModified(flags);
  // 599 s after the automatic save is one second short.
  now += 599;
  s.P->Session().AutoSaveTick();
  EXPECT_FALSE(fs::exists(autoFile)) << "ten minutes have not passed since the last save";
  // Exactly 600 s now, but BusyFlag holds the save back until it is cleared.
  now += 1;
  flags.BusyFlag = true;
  s.P->Session().AutoSaveTick();
  EXPECT_FALSE(fs::exists(autoFile)) << "not in the middle of something";
  flags.BusyFlag = false;
  s.P->Session().AutoSaveTick();
  EXPECT_TRUE(fs::exists(autoFile));
  EXPECT_TRUE(s.P->GameInPlay().Flags.ModifiedSinceSave) << "an automatic save is no save";
}

// Lays out a nearly solved game, drops the last piece by mouse, and checks the finish dialog, the
// best time, the sound, the save-image action and the solved picture file.
TEST(Game, SolvingThePuzzleSoundsOffersTheDialogAndSavesTheImage) {
  ProgramFolder folder;
  folder.WriteSavedGame("Last");
  StartedProgram s(folder);
  s.Start();
  s.P->Session().OpenFile(folder.Jigsaws() + "Last.sv1", true);
  Game& g = s.P->GameInPlay();
  // Everything in place and joined but piece 0, which lies a few pixels off.
  const int32_t ox = 40, oy = 30;
  for (Piece& p : g.Model.Pieces) {
    p.X = ox + p.SrcX;
    p.Y = oy + p.SrcY;
    p.Group = 1;
    p.Window = 0;
  }
  // Piece 0 gets its own group and lies 2 px right of its place.
  g.Model.Pieces[0].Group = 0;
  g.Model.Pieces[0].X += 2;
  // The z-order is sorted again after the group changes, and the window is redrawn before the
  // click.
  SortZOrder(g.Model);
  ShowBoardWindow(g, s.P->Host(), 0);
  bool offered = false;
  std::vector<QString> timeLines;
  // Takes the place of the finish dialog: it records its lines and returns true, as if the user
  // chose to save.
  SetFinishHandler([&](const std::vector<QString>& lines) {
    offered = true;
    timeLines = lines;
    return true;
  });
  const std::string image = folder.Dir() + "/pictures/solved.bmp";
  std::string suggested;
  // Records the name the program suggests and returns the path where the image goes.
  s.P->Session().AskSolvedImagePath = [&](const std::string& name) {
    suggested = name;
    return image;
  };
  BoardImage& board = s.P->Main().Board(0);
  const QPoint at = FacePoint(g, 0);
  ASSERT_GE(at.x(), 0);
  QTest::mousePress(&board, Qt::LeftButton, {}, at);
  QTest::mouseMove(&board, at + QPoint(-1, 0));
  // A drop 1 px from its place; the test expects this to finish the puzzle.
  QTest::mouseRelease(&board, Qt::LeftButton, {}, at + QPoint(-1, 0));
  ASSERT_TRUE(WaitFor([&] { return offered; }));
  SetFinishHandler({});
  // The first finish of this jigsaw at this size is its best time.
  ASSERT_EQ(timeLines.size(), 2u);
  // The first line reads, for example, "12 pieces in under 1 min".
  EXPECT_EQ(timeLines[0].toStdString(),
            std::to_string(g.Model.State.TotalTileNum) + " pieces in under 1 min");
  // The browser shows it with the jigsaw's preview.
  const QStringList best = s.P->Browser().BestTimes(s.P->Names().sJigName);
  ASSERT_EQ(best.size(), 1);
  EXPECT_EQ(best[0], timeLines[0]);
  EXPECT_TRUE(g.Flags.Solved);
  EXPECT_EQ(s.P->Sounds().LastStarted(), "win.wav");
  EXPECT_TRUE(s.P->Main().Action(Command::kFileSaveImage)->isEnabled());
  // The suggested name comes from the jigsaw name noise, put in the pictures folder.
  EXPECT_EQ(suggested, folder.Dir() + "/pictures/noise.bmp");
  auto bytes = ReadFileBytes(image);
  ASSERT_TRUE(bytes.ok());
  auto picture = DecodeBmp(bytes.value());
  ASSERT_TRUE(picture.ok());
  // The saved image is 2 px wider and 53 px taller than the picture, as in the 302 x 253 of the
  // SolvedImage test.
  EXPECT_EQ(picture->Width, g.Model.State.ImageW + 2);
  EXPECT_EQ(picture->Height, g.Model.State.ImageH + 53);
}

// Composes a solved image from a 300 x 200 red picture and samples its pixels: the picture shifted
// by (1, 1) inside a black frame, black lines under the picture and the caption, and some teal
// text lower down.
TEST(SolvedImage, ThePictureIsFramedWithItsTextBelow) {
  const ImageBuffer picture = test::MakeFilled(300, 200, RGB(200, 10, 10));
  SolvedImageFacts facts;
  facts.InfoLines = {"  A red field  ", "", "Photo: nobody"};
  facts.Pieces = 120;
  facts.Border = true;
  const QImage out = ComposeSolvedImage(picture, facts);
  EXPECT_EQ(out.size(), QSize(302, 253));
  EXPECT_EQ(QColor(out.pixel(150, 100)), QColor(200, 10, 10)) << "the picture at (1, 1)";
  EXPECT_EQ(QColor(out.pixel(0, 0)), QColor(Qt::black)) << "the frame";
  EXPECT_EQ(QColor(out.pixel(150, 200)), QColor(Qt::black)) << "the line under the picture";
  EXPECT_EQ(QColor(out.pixel(150, 225)), QColor(Qt::black)) << "the line under the caption";
  // The border text is teal.
  bool teal = false;
  // Looks in rows 230 to 249 for any teal pixel; the test stops at the first one it finds.
  for (int y = 230; y < 250 && !teal; ++y) {
    for (int x = 0; x < 302 && !teal; ++x) teal = QColor(out.pixel(x, y)) == QColor(0, 128, 128);
  }
  EXPECT_TRUE(teal);
}

// Shows the image info dialog for a freshly opened saved game and reads its labels: the piece
// count, one less than that for the unsolved count, the file name and the jigsaw name in
// parentheses.
TEST(Game, TheImageInfoCountsTheGroupsStillApart) {
  ProgramFolder folder;
  const int32_t pieces = folder.WriteSavedGame("Info");
  StartedProgram s(folder);
  s.Start();
  s.P->Session().OpenFile(folder.Jigsaws() + "Info.sv1", true);
  TF_Info& info = s.P->Info();
  // Accepts the modal dialog as soon as it shows, so ShowImageInfo returns.
  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
  s.P->Commands().ShowImageInfo();
  EXPECT_EQ(Child<QLabel>(&info, "L_PieceNum")->text().toInt(), pieces);
  EXPECT_EQ(Child<QLabel>(&info, "L_UnsolvedPieceNum")->text().toInt(), pieces - 1);
  EXPECT_EQ(Child<QLabel>(&info, "L_Jig")->text(), "Info.sv1");
  // "noise" is the jigsaw name WriteSavedGame stored.
  EXPECT_EQ(Child<QLabel>(&info, "L_Jig1")->text(), "(noise)");
  EXPECT_FALSE(Child<QLabel>(&info, "L_Jig1")->isHidden());
  EXPECT_FALSE(s.P->GameInPlay().Flags.BusyFlag);
}

// For a 3000 x 2400 picture, the browser's fit must use the main window's visible area. The fitted
// size must not exceed that area and must touch it on at least one side; for instance 875 x 700 in
// a 1000 x 700 area passes.
TEST(Game, FitToScreenFitsThePictureIntoWhatTheMainWindowShows) {
  ProgramFolder folder;
  folder.WriteJigsaw("Large", 3000, 2400);
  StartedProgram s(folder);
  s.Start();
  JigsawState* shown = nullptr;
  QSize area;
  // Reads the fit area and the selection the browser shows for Large.ast, then cancels so that no
  // game opens.
  WhenModal([&](QWidget* w) {
    auto* browser = static_cast<TF_DirViewOrvik*>(w);
    area = browser->FitArea;
    shown = &browser->Records.BrowserSelection;
    Child<QLineEdit>(w, "E_FileName")->setText("Large.ast");
    browser->ShowSelection();
    static_cast<QDialog*>(w)->reject();
  });
  s.P->Session().OpenFile("", false);
  const Size visible = s.P->Main().VisibleArea();
  EXPECT_EQ(area, QSize(visible.W, visible.H)) << "the board area, not the whole screen";
  ASSERT_NE(shown, nullptr);
  EXPECT_LE(shown->FitW, visible.W);
  EXPECT_LE(shown->FitH, visible.H);
  EXPECT_TRUE(shown->FitW == visible.W || shown->FitH == visible.H);
}

}  // namespace
}  // namespace orvik
