/*
 * Drives the jigsaw browser dialog the way a user would, finding each widget by its object name,
 * over folders built with BrowserFolder. The tests cover listing and sorting, thumbnails and their
 * cache, and preselection on showing. They also cover the level page's choices, the two records
 * those choices update, and the piece-count limits. Further tests check OK in open and save mode,
 * deletion, the list menus and the language texts. Every message box goes to the folder's handler,
 * so a test sets folder.Answer before a step that asks a question and reads folder.Messages
 * afterwards.
 */
#include "browser/browser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTest>

#include "browser/browser_fixture.h"
#include "support/test_images.h"

namespace orvik {
namespace {

using test::BrowserFolder;
using test::ClickItem;
using test::FillThumbnails;
using test::FindItem;
using test::Part;

// The item texts in list order, so a whole list can be compared in one expectation.
std::vector<std::string> Captions(const QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
  return out;
}

// A saved game's choices with every option set: curl shapes, frame border, spread out, rotation
// and fit to screen. The page then shows something other than a new game's defaults; the level and
// piece count vary per test.
JigsawState SavedState(int level, int pieces) {
  JigsawState s;
  s.Level = level;
  s.ShapeStyle = ShapeKind::kCurl;
  s.BorderStyle = BorderKind::kFrame;
  s.SpreadOut = 1;
  s.Rotate = 1;
  s.FitToScreen = 1;
  s.ImageW = 640;
  s.ImageH = 480;
  s.TotalTileNum = pieces;
  return s;
}

TEST(Browser, AnEmptyFolderShowsNothingAndCannotOpen) {
  BrowserFolder folder;
  auto b = folder.Open(BrowserModes::kOpen);
  EXPECT_EQ(Part<QListWidget>(*b, "LV_Jigs")->count(), 0);
  EXPECT_EQ(Part<QListWidget>(*b, "LV_Games")->count(), 0);
  EXPECT_EQ(Part<QTabWidget>(*b, "PC_Pages")->currentIndex(), 0);
  // With nothing selected, OK stays off and the piece-size controls are hidden or disabled.
  EXPECT_FALSE(Part<QPushButton>(*b, "B_Ok")->isEnabled());
  EXPECT_EQ(b->Records.SelectionKind, SelectedFile::kNothing);
  EXPECT_TRUE(Part<QLabel>(*b, "I_Thumb")->isHidden());
  EXPECT_TRUE(Part<QGroupBox>(*b, "GB_PieceSize")->isHidden());
  EXPECT_FALSE(Part<QSlider>(*b, "SB_PieceSize")->isEnabled());
  EXPECT_EQ(b->windowTitle(), "Open Jigsaw");
  EXPECT_EQ(Part<QPushButton>(*b, "B_Ok")->text(), "Next >");
}

TEST(Browser, ListsBothKindsInAnyCaseAndSelectsTheFirstJigsaw) {
  BrowserFolder folder;
  folder.WriteJigsaw("beta.ast", 400, 300);
  folder.WriteJigsaw("Alpha.AST", 400, 300);
  folder.WriteJigsaw("gamma.Ast", 400, 300);
  folder.WriteSavedGame("Zed.SV1", SavedState(3, 4));
  folder.WriteSavedGame("autosaved.sv1", SavedState(3, 4));
  folder.WriteBytes("notes.txt", "not a jigsaw");
  auto b = folder.Open(BrowserModes::kOpen);
  // Extensions match in any case and notes.txt is left out; captions lose their extension and sort
  // without regard to case, so "Alpha" comes before "beta" and "autosaved" before "Zed".
  EXPECT_EQ(Captions(Part<QListWidget>(*b, "LV_Jigs")),
            (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(Captions(Part<QListWidget>(*b, "LV_Games")),
            (std::vector<std::string>{"autosaved", "Zed"}));
  EXPECT_EQ(Part<QListWidget>(*b, "LV_Jigs")->currentRow(), 0);
  EXPECT_EQ(Part<QLineEdit>(*b, "E_FileName")->text(), "Alpha.ast");
  // The box has the list's extension; the file "Alpha.AST" is still the one read.
  EXPECT_EQ(b->Records.SelectionKind, SelectedFile::kJigsaw);
  EXPECT_EQ(Part<QGroupBox>(*b, "P_Thumb")->title(), "Alpha");
  EXPECT_EQ(Part<QTabWidget>(*b, "PC_Pages")->currentIndex(), 0);
  EXPECT_EQ(Part<QPushButton>(*b, "B_Ok")->text(), "Next >");
  // In open mode the file-name box and the Extra button are hidden, while the Jigsaws and New Game
  // tabs are shown.
  EXPECT_TRUE(Part<QLineEdit>(*b, "E_FileName")->isHidden());
  EXPECT_TRUE(Part<QTabWidget>(*b, "PC_Pages")->isTabVisible(0));
  EXPECT_TRUE(Part<QTabWidget>(*b, "PC_Pages")->isTabVisible(2));
  EXPECT_TRUE(Part<QPushButton>(*b, "B_Extra")->isHidden());
}

TEST(Browser, ThumbnailsComeFromPreviewsOncePerNameWithTheMarkOnSavedGames) {
  BrowserFolder folder;
  folder.WriteJigsaw("Sunset.AST", 300, 200, RGB(200, 0, 0));
  folder.WriteSavedGame("game.sv1", SavedState(3, 4), RGB(0, 0, 200));
  folder.WriteBytes("broken.ast", "ORVIK1.0 but nothing after it");
  auto b = folder.Open(BrowserModes::kOpen);
  FillThumbnails(*b);
  const ThumbCache& cache = b->Thumbs();
  // Index 0 is the placeholder. A real thumbnail's index is above 0, and an item left at 0, such
  // as the unreadable "broken.ast", shows the placeholder.
  ASSERT_EQ(cache.Count(), 3);  // the placeholder, the jigsaw, the saved game
  // Cache keys are lower-case file names, so "Sunset.AST" is found as "sunset.ast".
  const int sunset = cache.Find("sunset.ast");
  ASSERT_GT(sunset, 0);
  EXPECT_EQ(cache.Name(sunset), "sunset.ast");
  EXPECT_EQ(FindItem(Part<QListWidget>(*b, "LV_Jigs"), "Sunset")->data(Qt::UserRole).toInt(),
            sunset);
  EXPECT_EQ(FindItem(Part<QListWidget>(*b, "LV_Jigs"), "broken")->data(Qt::UserRole).toInt(), 0);
  // 200 x 150 preview scaled to 150 x 112: red all over, no mark.
  EXPECT_EQ(GetPixel(cache.Picture(sunset), 0, 0), RGB(200, 0, 0));
  const int game = cache.Find("game.sv1");
  ASSERT_GT(game, 0);
  // 120 x 90 preview centred at (15, 11); the mark covers (14, 10) to (29, 25).
  const ImageBuffer& thumb = cache.Picture(game);
  // (20, 20) lies inside the mark, so the blue is covered there. (30, 26) lies just past the mark
  // and shows the preview's blue. (13, 9) lies left of and above both the mark and the preview, in
  // the thumbnail's white margin.
  EXPECT_NE(GetPixel(thumb, 20, 20), RGB(0, 0, 200));
  EXPECT_EQ(GetPixel(thumb, 30, 26), RGB(0, 0, 200));
  EXPECT_EQ(GetPixel(thumb, 13, 9), RGB(255, 255, 255));

  // Refilling finds every thumbnail in the cache instead of reading the files again.
  folder.Remove("Sunset.AST");
  // The same name in another case maps to the same key. The item therefore gets the cached index
  // back, and the picture stays red although the new file's preview is green.
  folder.WriteJigsaw("SUNSET.ast", 300, 200, RGB(0, 200, 0));
  b->FillLists();
  FillThumbnails(*b);
  EXPECT_EQ(cache.Count(), 3);
  EXPECT_EQ(FindItem(Part<QListWidget>(*b, "LV_Jigs"), "SUNSET")->data(Qt::UserRole).toInt(),
            sunset);
  EXPECT_EQ(GetPixel(cache.Picture(sunset), 0, 0), RGB(200, 0, 0));
}

TEST(Browser, TheTimerFillsThumbnailsWhileTheWindowIsOpen) {
  BrowserFolder folder;
  for (int i = 0; i < 12; ++i) folder.WriteJigsaw("j" + std::to_string(i) + ".ast", 320, 240);
  folder.WriteSavedGame("g.sv1", SavedState(3, 4));
  auto b = folder.Open(BrowserModes::kOpen);
  // Showing starts the thumbnail timer; it runs while items still lack a thumbnail.
  EXPECT_TRUE(Part<QTimer>(*b, "T_AddItem")->isActive());
  auto allShown = [&] {
    for (QListWidget* list :
         {Part<QListWidget>(*b, "LV_Jigs"), Part<QListWidget>(*b, "LV_Games")}) {
      for (int i = 0; i < list->count(); ++i) {
        // An index of 0 means this item's thumbnail has not been made yet.
        if (list->item(i)->data(Qt::UserRole).toInt() == 0) return false;
      }
    }
    return true;
  };
  // qWaitFor runs the event loop, so the timer's ticks fill both lists; afterwards the timer stops
  // by itself and stays stopped after Cancel.
  EXPECT_TRUE(QTest::qWaitFor(allShown, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Part<QTimer>(*b, "T_AddItem")->isActive(); }, 1000));
  Part<QPushButton>(*b, "B_Cancel")->click();
  EXPECT_FALSE(Part<QTimer>(*b, "T_AddItem")->isActive());
}

TEST(Browser, PreselectingTheAutomaticSaveOpensTheSavedGamesPageOnIt) {
  BrowserFolder folder;
  folder.WriteJigsaw("a.ast", 400, 300);
  for (const char* name : {"a1.sv1", "a2.sv1", "a3.sv1", "autosaved.sv1", "b.sv1"}) {
    folder.WriteSavedGame(name, SavedState(4, 6));
  }
  // Preselection is by full path; the automatic save opens the Saved Games page (index 1) with it
  // selected and nothing selected among the jigsaws.
  auto b = folder.Open(BrowserModes::kOpen, folder.Names.AutoSaveFile);
  EXPECT_EQ(Part<QTabWidget>(*b, "PC_Pages")->currentIndex(), 1);
  ASSERT_NE(Part<QListWidget>(*b, "LV_Games")->currentItem(), nullptr);
  EXPECT_EQ(Part<QListWidget>(*b, "LV_Games")->currentItem()->text(), "autosaved");
  EXPECT_TRUE(Part<QListWidget>(*b, "LV_Games")->currentItem()->isSelected());
  EXPECT_TRUE(Part<QListWidget>(*b, "LV_Jigs")->selectedItems().isEmpty());
  EXPECT_EQ(Part<QLineEdit>(*b, "E_FileName")->text(), "autosaved.sv1");
  // Once applied on showing, the preselected path is emptied; the choice now lives in the list and
  // in Records.
  EXPECT_TRUE(b->SelectedPath.empty());
  EXPECT_EQ(b->Records.SelectionKind, SelectedFile::kSavedGame);
  // A saved game needs no level page, so OK reads "Open" at once.
  EXPECT_EQ(Part<QPushButton>(*b, "B_Ok")->text(), "Open");
  EXPECT_TRUE(Part<QPushButton>(*b, "B_Ok")->isEnabled());
}

TEST(Browser, AJigsawPreselectedDuringAGameOpensOnTheLevelPage) {
  BrowserFolder folder;
  folder.WriteJigsaw("a.ast", 400, 300);
  folder.WriteJigsaw("b.ast", 640, 480);
  folder.Flags.JigLoaded = true;
  // With a game loaded, a preselected jigsaw opens straight on the New Game page (index 2) with
  // the slider enabled.
  auto b = folder.Open(BrowserModes::kOpen, folder.Names.JigsawsDir + "b.ast");
  EXPECT_EQ(Part<QTabWidget>(*b, "PC_Pages")->currentIndex(), 2);
  EXPECT_EQ(Part<QPushButton>(*b, "B_Ok")->text(), "Open");
  EXPECT_EQ(Part<QListWidget>(*b, "LV_Jigs")->currentItem()->text(), "b");
  // BrowserSelection takes the jigsaw's declared width, the 640 that WriteJigsaw put in its
  // header.
  EXPECT_EQ(b->Records.BrowserSelection.ImageW, 640);
  EXPECT_TRUE(Part<QSlider>(*b, "SB_PieceSize")->isEnabled());
  // Without a game in play the same preselection stays on the jigsaws page.
  folder.Flags.JigLoaded = false;
  auto fresh = folder.Open(BrowserModes::kOpen, folder.Names.JigsawsDir + "b.ast");
  EXPECT_EQ(Part<QTabWidget>(*fresh, "PC_Pages")->currentIndex(), 0);
  EXPECT_EQ(Part<QListWidget>(*fresh, "LV_Jigs")->currentItem()->text(), "b");
}

TEST(Browser, ASavedGameShowsItsOwnChoicesGreyedAndUnchangeable) {
  BrowserFolder folder;
  folder.WriteSavedGame("old.sv1", SavedState(9, 48));
  auto b = folder.Open(BrowserModes::kOpen, folder.Names.JigsawsDir + "old.sv1");
  ASSERT_EQ(b->Records.SelectionKind, SelectedFile::kSavedGame);
  const LevelPage& page = *Part<LevelPage>(*b, "TS_Level");
  // The page shows the saved game's own state: level 9 on the slider, curl as I_Shape2, frame as
  // I_Border1 and spread out as I_Mix1.
  EXPECT_EQ(Part<QSlider>(page, "SB_PieceSize")->value(), 9);
  EXPECT_EQ(page.ChosenShape(), ShapeKind::kCurl);
  EXPECT_TRUE(Part<ChoicePicture>(page, "I_Shape2")->Chosen());
  EXPECT_TRUE(Part<ChoicePicture>(page, "I_Border1")->Chosen());
  EXPECT_TRUE(Part<ChoicePicture>(page, "I_Mix1")->Chosen());
  EXPECT_TRUE(Part<TogglePanel>(page, "P_Rotation")->On());
  EXPECT_TRUE(Part<TogglePanel>(page, "P_FitToScreen")->On());
  // The count in the title is the 48 stored in the save, not one worked out from the picture size.
  EXPECT_EQ(Part<QGroupBox>(page, "GB_PieceSize")->title(), "48 pieces");
  EXPECT_EQ(Part<QGroupBox>(page, "GB_Shapes")->title(), "Curl shapes");
  EXPECT_EQ(Part<QGroupBox>(page, "GB_Borders")->title(), "Border");
  EXPECT_EQ(Part<QGroupBox>(page, "GB_Mix")->title(), "Spread out");
  EXPECT_EQ(Part<QGroupBox>(page, "P_Thumb")->title(), "old");
  for (QWidget* w : std::initializer_list<QWidget*>{
           Part<QSlider>(page, "SB_PieceSize"), Part<QGroupBox>(page, "GB_Shapes"),
           Part<QGroupBox>(page, "GB_Borders"), Part<QGroupBox>(page, "GB_Mix"),
           Part<TogglePanel>(page, "P_Rotation"), Part<TogglePanel>(page, "P_FitToScreen")}) {
    // Every choice control is disabled, because a saved game's cut cannot be changed.
    EXPECT_FALSE(w->isEnabled());
  }
  // Neither a moved slider nor a click changes either record.
  const JigsawState selection = b->Records.BrowserSelection;
  const JigsawState defaults = b->Records.NewGameDefaults;
  Part<QTabWidget>(*b, "PC_Pages")->setCurrentIndex(2);
  // setValue still moves a disabled slider. The records staying equal shows that the page ignores
  // the change while a saved game is selected, and rotation stays on.
  Part<QSlider>(page, "SB_PieceSize")->setValue(2);
  QTest::mouseClick(Part<ChoicePicture>(page, "I_Shape0"), Qt::LeftButton);
  QTest::mouseClick(Part<TogglePanel>(page, "P_Rotation"), Qt::LeftButton);
  EXPECT_EQ(b->Records.BrowserSelection, selection);
  EXPECT_EQ(b->Records.NewGameDefaults, defaults);
  EXPECT_TRUE(Part<TogglePanel>(page, "P_Rotation")->On());
}

TEST(Browser, AJigsawAfterASavedGameGetsTheUsersLastChoices) {
  BrowserFolder folder;
  folder.WriteJigsaw("pic.ast", 800, 600);
  folder.WriteSavedGame("old.sv1", SavedState(9, 48));
  auto b = folder.Open(BrowserModes::kOpen);
  JigsawState& defaults = b->Records.NewGameDefaults;
  // Defaults are set straight on the record to stand for the user's last choices before any file
  // is picked.
  defaults.Level = 7;
  defaults.ShapeStyle = ShapeKind::kModern;
  defaults.BorderStyle = BorderKind::kNone;
  defaults.Rotate = 0;
  Part<QTabWidget>(*b, "PC_Pages")->setCurrentIndex(1);
  ClickItem(Part<QListWidget>(*b, "LV_Games"), "old");
  EXPECT_EQ(b->Records.SelectionKind, SelectedFile::kSavedGame);
  // Selecting the saved game shows its level 9, not the defaults' 7.
  EXPECT_EQ(Part<QSlider>(*b, "SB_PieceSize")->value(), 9);
  Part<QTabWidget>(*b, "PC_Pages")->setCurrentIndex(0);
  // Picking a jigsaw builds BrowserSelection from NewGameDefaults, not from the saved game shown
  // before, and drops the saved game's selection.
  ClickItem(Part<QListWidget>(*b, "LV_Jigs"), "pic");
  EXPECT_TRUE(Part<QListWidget>(*b, "LV_Games")->selectedItems().isEmpty());
  EXPECT_EQ(b->Records.SelectionKind, SelectedFile::kJigsaw);
  const JigsawState& s = b->Records.BrowserSelection;
  EXPECT_EQ(s.Level, 7);
  EXPECT_EQ(s.ShapeStyle, ShapeKind::kModern);
  EXPECT_EQ(s.BorderStyle, BorderKind::kNone);
  EXPECT_EQ(s.Rotate, 0);
  EXPECT_EQ(s.ImageW, 800);
  // For example, 800 / 48 = 16 columns and 600 / 48 = 12 rows give 192 pieces.
  EXPECT_EQ(s.TotalTileNum, (800 / 48) * (600 / 48));  // level 7: tile 48
  EXPECT_EQ(Part<QSlider>(*b, "SB_PieceSize")->value(), 7);
  EXPECT_FALSE(Part<TogglePanel>(*b, "P_Rotation")->On());
  EXPECT_TRUE(Part<QSlider>(*b, "SB_PieceSize")->isEnabled());
  EXPECT_EQ(Part<QPushButton>(*b, "B_Ok")->text(), "Next >");
}

TEST(Browser, APictureTooSmallForThePieceSizeSaysWhichSizesFit) {
  BrowserFolder folder;
  folder.WriteJigsaw("tiny.ast", 60, 40);
  auto b = folder.Open(BrowserModes::kOpen);
  ASSERT_EQ(b->Records.SelectionKind, SelectedFile::kJigsaw);
  Part<QTabWidget>(*b, "PC_Pages")->setCurrentIndex(2);
  const LevelPage& page = *Part<LevelPage>(*b, "TS_Level");
  // Level 13 cuts no piece from 60 x 40, so the count is 0 and the title says how many sizes would
  // fit instead of a count.
  Part<QSlider>(page, "SB_PieceSize")->setValue(13);
  EXPECT_EQ(b->Records.BrowserSelection.TotalTileNum, 0);
  // Pieces of 40 pixels and less fit its 40 rows: the six smallest sizes.
  EXPECT_EQ(Part<QGroupBox>(page, "GB_PieceSize")->title(),
            "Too small for pieces this size: the 6 smallest sizes fit");
  EXPECT_FALSE(Part<QPushButton>(*b, "B_Ok")->isEnabled());
  // At level 5 one piece fits; the title keeps the plain count form and OK comes back on.
  Part<QSlider>(page, "SB_PieceSize")->setValue(5);
  EXPECT_EQ(Part<QGroupBox>(page, "GB_PieceSize")->title(), "1 pieces");
  EXPECT_TRUE(Part<QPushButton>(*b, "B_Ok")->isEnabled());
}

TEST(Browser, EveryChoiceGoesIntoBothRecordsAndTheCountFollows) {
  BrowserFolder folder;
  folder.WriteJigsaw("small.ast", 400, 300);
  auto b = folder.Open(BrowserModes::kOpen);
  ASSERT_EQ(b->Records.SelectionKind, SelectedFile::kJigsaw);
  Part<QTabWidget>(*b, "PC_Pages")->setCurrentIndex(2);
  const LevelPage& page = *Part<LevelPage>(*b, "TS_Level");
  const JigsawState& sel = b->Records.BrowserSelection;
  const JigsawState& def = b->Records.NewGameDefaults;
  // Level 0 cuts 20-pixel tiles: 400 / 20 x 300 / 20 = 20 x 15 = 300 pieces. Both records take the
  // level.
  Part<QSlider>(page, "SB_PieceSize")->setValue(0);
  EXPECT_EQ(sel.Level, 0);
  EXPECT_EQ(def.Level, 0);
  EXPECT_EQ(sel.TotalTileNum, 300);
  EXPECT_EQ(Part<QGroupBox>(page, "GB_PieceSize")->title(), "300 pieces");
  QTest::mouseClick(Part<ChoicePicture>(page, "I_Border1"), Qt::LeftButton);
  EXPECT_EQ(sel.BorderStyle, BorderKind::kFrame);
  EXPECT_EQ(def.BorderStyle, BorderKind::kFrame);
  // The frame takes 40 pixels off each side length: (400 - 40) / 20 x (300 - 40) / 20 = 18 x 13 =
  // 234.
  EXPECT_EQ(sel.TotalTileNum, 234);
  EXPECT_EQ(Part<QGroupBox>(page, "GB_PieceSize")->title(), "234 pieces");
  EXPECT_EQ(Part<QGroupBox>(page, "GB_Borders")->title(), "Border");
  EXPECT_TRUE(Part<ChoicePicture>(page, "I_Border1")->Chosen());
  EXPECT_FALSE(Part<ChoicePicture>(page, "I_Border0")->Chosen());
  QTest::mouseClick(Part<ChoicePicture>(page, "I_Shape3"), Qt::LeftButton);
  EXPECT_EQ(sel.ShapeStyle, ShapeKind::kArtistic);
  EXPECT_EQ(def.ShapeStyle, ShapeKind::kArtistic);
  EXPECT_EQ(Part<QGroupBox>(page, "GB_Shapes")->title(), "Artistic shapes");
  QTest::mouseClick(Part<ChoicePicture>(page, "I_Mix1"), Qt::LeftButton);
  EXPECT_EQ(sel.SpreadOut, 1);
  EXPECT_EQ(def.SpreadOut, 1);
  EXPECT_EQ(Part<QGroupBox>(page, "GB_Mix")->title(), "Spread out");
  QTest::mouseClick(Part<TogglePanel>(page, "P_Rotation"), Qt::LeftButton);
  EXPECT_EQ(sel.Rotate, 1);
  EXPECT_EQ(def.Rotate, 1);
  // A second click turns rotation off again, in the defaults as well.
  QTest::mouseClick(Part<TogglePanel>(page, "P_Rotation"), Qt::LeftButton);
  EXPECT_EQ(def.Rotate, 0);
  // Fit to screen counts the pieces of the fitted size.
  b->FitArea = QSize(200, 150);
  ClickItem(Part<QListWidget>(*b, "LV_Jigs"),
            "small");  // the fit area is taken when the jigsaw is read
  Part<QTabWidget>(*b, "PC_Pages")->setCurrentIndex(2);
  QTest::mouseClick(Part<TogglePanel>(page, "P_FitToScreen"), Qt::LeftButton);
  EXPECT_EQ(sel.FitToScreen, 1);
  EXPECT_EQ(def.FitToScreen, 1);
  EXPECT_EQ(sel.FitW, 200);
  // The frame is still on, so (200 - 40) / 20 x (150 - 40) / 20 = 8 x 5 = 40 pieces.
  EXPECT_EQ(sel.TotalTileNum, ((200 - 40) / 20) * ((150 - 40) / 20));
}

TEST(Browser, AGameOf32768PiecesCannotBeStarted) {
  BrowserFolder folder;
  folder.WriteJigsaw("a_limit.ast", 3020, 4340);  // 151 x 217 = 32767 at level 0
  folder.WriteJigsaw("b_over.ast", 2560, 5120);   // 128 x 256 = 32768
  folder.Answer = MsgResult::kOk;
  auto b = folder.Open(BrowserModes::kOpen);
  b->Records.NewGameDefaults.Level = 0;
  ClickItem(Part<QListWidget>(*b, "LV_Jigs"), "a_limit");
  // 32767 is the largest count that can be started, so OK stays on.
  EXPECT_EQ(b->Records.BrowserSelection.TotalTileNum, 32767);
  EXPECT_TRUE(Part<QPushButton>(*b, "B_Ok")->isEnabled());
  ClickItem(Part<QListWidget>(*b, "LV_Jigs"), "b_over");
  // The count of 32768 is still recorded; only OK is turned off.
  EXPECT_EQ(b->Records.BrowserSelection.TotalTileNum, 32768);
  EXPECT_FALSE(Part<QPushButton>(*b, "B_Ok")->isEnabled());
  Part<QTabWidget>(*b, "PC_Pages")->setCurrentIndex(2);
  Part<QSlider>(*b, "SB_PieceSize")->setValue(1);
  // Level 1's larger tiles bring the count back under the limit, and level 0 takes it over again.
  EXPECT_TRUE(Part<QPushButton>(*b, "B_Ok")->isEnabled());
  Part<QSlider>(*b, "SB_PieceSize")->setValue(0);
  EXPECT_FALSE(Part<QPushButton>(*b, "B_Ok")->isEnabled());
}

TEST(Browser, OkTakesAJigsawThroughTheLevelPageAndASavedGameStraightOut) {
  BrowserFolder folder;
  folder.WriteJigsaw("pic.ast", 640, 480);
  folder.WriteSavedGame("game.sv1", SavedState(3, 12));
  {
    auto b = folder.Open(BrowserModes::kOpen);
    QSignalSpy accepted(b.get(), &QDialog::accepted);
    // On a jigsaw the first OK only moves to the level page, and nothing is accepted yet.
    b->OkClicked();
    EXPECT_EQ(Part<QTabWidget>(*b, "PC_Pages")->currentIndex(), 2);
    EXPECT_EQ(Part<QPushButton>(*b, "B_Ok")->text(), "Open");
    EXPECT_EQ(accepted.count(), 0);
    b->OkClicked();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(b->SelectedPath, folder.Names.JigsawsDir + "pic.ast");
    EXPECT_EQ(b->Records.SelectionKind, SelectedFile::kJigsaw);
    // The stored preview is capped at 200 wide, so the 640-wide jigsaw gives a 200-wide preview.
    EXPECT_EQ(b->PreviewBuffer.Width, 200);
  }
  {
    auto b = folder.Open(BrowserModes::kOpen);
    QSignalSpy accepted(b.get(), &QDialog::accepted);
    Part<QTabWidget>(*b, "PC_Pages")->setCurrentIndex(1);
    ClickItem(Part<QListWidget>(*b, "LV_Games"), "game");
    // Return on the games list accepts a saved game directly, with its stored count of 12.
    QTest::keyClick(Part<QListWidget>(*b, "LV_Games"), Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(b->SelectedPath, folder.Names.JigsawsDir + "game.sv1");
    EXPECT_EQ(b->Records.BrowserSelection.TotalTileNum, 12);
  }
  // Neither path asked a question or reported anything.
  EXPECT_TRUE(folder.Messages.empty());
}

TEST(Browser, AFileThatVanishedBeforeOkIsReported) {
  BrowserFolder folder;
  folder.WriteJigsaw("gone.ast", 640, 480);
  auto b = folder.Open(BrowserModes::kOpen);
  QSignalSpy accepted(b.get(), &QDialog::accepted);
  b->OkClicked();  // to the level page
  // The file goes between the level page and the final OK.
  folder.Remove("gone.ast");
  b->OkClicked();
  EXPECT_EQ(accepted.count(), 0);
  // The second OK reports the missing file by name, accepts nothing, turns OK off and hides the
  // thumbnail.
  EXPECT_EQ(folder.Messages, std::vector<std::string>{"Cannot find the file \"gone.ast\"."});
  EXPECT_FALSE(Part<QPushButton>(*b, "B_Ok")->isEnabled());
  EXPECT_TRUE(Part<QLabel>(*b, "I_Thumb")->isHidden());
}

TEST(Browser, AnUnreadableFileShowsTheNoticeAndCannotBeOpened) {
  BrowserFolder folder;
  folder.WriteJigsaw("fine.ast", 640, 480);
  // 300 bytes of 'x', which the jigsaw reader cannot read.
  folder.WriteBytes("junk.ast", std::string(300, 'x'));
  auto b = folder.Open(BrowserModes::kOpen);
  // The readable "fine.ast" is selected first, so OK starts enabled.
  EXPECT_TRUE(Part<QPushButton>(*b, "B_Ok")->isEnabled());
  ClickItem(Part<QListWidget>(*b, "LV_Jigs"), "junk");
  const LevelPage& page = *Part<LevelPage>(*b, "TS_Level");
  EXPECT_FALSE(Part<QLabel>(page, "L_Comment")->isHidden());
  EXPECT_EQ(Part<QLabel>(page, "L_Comment")->text(), "Invalid Jigsaw");
  EXPECT_TRUE(Part<QLabel>(page, "I_Thumb")->isHidden());
  EXPECT_TRUE(Part<QGroupBox>(page, "GB_PieceSize")->isHidden());
  EXPECT_FALSE(Part<QSlider>(page, "SB_PieceSize")->isEnabled());
  EXPECT_FALSE(Part<QPushButton>(*b, "B_Ok")->isEnabled());
  // The unreadable file leaves no selection at all, not a jigsaw.
  EXPECT_EQ(b->Records.SelectionKind, SelectedFile::kNothing);
}

TEST(Browser, SaveModeReducesTheNameAndRefusesBadOnes) {
  const struct {
    const char* typed;
    const char* message;  // "" when the save goes ahead
    const char* path;
  } cases[] = {
      {"C:\\games\\old\\My Game.sv1", "", "My Game.sv1"},
      {"  evening  ", "", "evening.sv1"},
      {"a/b", "A file name cannot contain", ""},
      {"why?", "A file name cannot contain", ""},
      {"C:\\", "Please enter a file name.", ""},
  };
  for (const auto& c : cases) {
    BrowserFolder folder;
    auto b = folder.Open(BrowserModes::kSave);
    QSignalSpy accepted(b.get(), &QDialog::accepted);
    Part<QLineEdit>(*b, "E_FileName")->setText(c.typed);
    b->OkClicked();
    // An empty message marks a case where the save goes ahead: a typed path is cut to its last
    // part, spaces are trimmed and ".sv1" is added.
    if (*c.message == '\0') {
      EXPECT_TRUE(folder.Messages.empty()) << c.typed;
      EXPECT_EQ(accepted.count(), 1) << c.typed;
      EXPECT_EQ(b->SelectedPath, folder.Names.JigsawsDir + c.path);
    } else {
      ASSERT_EQ(folder.Messages.size(), 1u) << c.typed;
      // rfind from position 0 tests only that the message starts with the expected text.
      EXPECT_EQ(folder.Messages[0].rfind(c.message, 0), 0u) << folder.Messages[0];
      EXPECT_EQ(accepted.count(), 0) << c.typed;
    }
  }
}

TEST(Browser, SaveModeAsksBeforeOverwriting) {
  BrowserFolder folder;
  folder.WriteJigsaw("pic.ast", 640, 480);
  folder.WriteSavedGame("mine.sv1", SavedState(3, 4));
  folder.Names.sJig = folder.Names.JigsawsDir + "pic.ast";
  // The browser is built by hand, not with Open, so that CurrentGame can be set before showing.
  auto b = std::make_unique<TF_DirViewOrvik>(folder.Names, folder.Flags);
  const ImageBuffer infoThumb = test::MakeFilled(100, 75, RGB(9, 99, 199));
  b->BrowserMode = BrowserModes::kSave;
  b->CurrentGame = {77, &infoThumb};
  b->show();
  // In save mode the count 77 and the 100-wide info thumbnail come from CurrentGame, not from a
  // file.
  EXPECT_EQ(Part<QGroupBox>(*b, "GB_PieceSize")->title(), "77 pieces");
  EXPECT_EQ(b->PreviewBuffer.Width, 100);
  EXPECT_EQ(b->windowTitle(), "Save Game");
  EXPECT_EQ(Part<QPushButton>(*b, "B_Ok")->text(), "Save");
  EXPECT_EQ(Part<QLineEdit>(*b, "E_FileName")->text(), "pic");  // the current jigsaw's name
  EXPECT_FALSE(Part<QLineEdit>(*b, "E_FileName")->isHidden());
  // Save mode hides the Jigsaws and New Game tabs and lists no jigsaws.
  EXPECT_FALSE(Part<QTabWidget>(*b, "PC_Pages")->isTabVisible(0));
  EXPECT_FALSE(Part<QTabWidget>(*b, "PC_Pages")->isTabVisible(2));
  EXPECT_EQ(Part<QListWidget>(*b, "LV_Jigs")->count(), 0);
  QSignalSpy accepted(b.get(), &QDialog::accepted);
  ClickItem(Part<QListWidget>(*b, "LV_Games"), "mine");
  EXPECT_EQ(Part<QLineEdit>(*b, "E_FileName")->text(),
            "mine");  // a save's name is shown without extension
  EXPECT_EQ(Part<QPushButton>(*b, "B_Ok")->text(), "Save");
  // Cancel to the replace question keeps the dialog open; OK then accepts with ".sv1" added to the
  // name.
  folder.Answer = MsgResult::kCancel;
  b->OkClicked();
  EXPECT_EQ(accepted.count(), 0);
  ASSERT_EQ(folder.Messages.size(), 1u);
  EXPECT_EQ(folder.Messages[0], "\"mine\" already exists.\nDo you want to replace it?");
  folder.Answer = MsgResult::kOk;
  b->OkClicked();
  EXPECT_EQ(accepted.count(), 1);
  EXPECT_EQ(b->SelectedPath, folder.Names.JigsawsDir + "mine.sv1");
}

TEST(Browser, DeletingSelectsTheNextItemAndTheLastLeavesNothing) {
  BrowserFolder folder;
  folder.WriteSavedGame("one.sv1", SavedState(3, 4));
  folder.WriteSavedGame("two.sv1", SavedState(5, 9));
  auto b = folder.Open(BrowserModes::kOpen);
  Part<QTabWidget>(*b, "PC_Pages")->setCurrentIndex(1);
  ClickItem(Part<QListWidget>(*b, "LV_Games"), "one");
  folder.Answer = MsgResult::kCancel;
  // Cancel to the question keeps the file and the list as they were.
  b->DeleteSelected();
  EXPECT_TRUE(folder.Exists("one.sv1"));
  EXPECT_EQ(Part<QListWidget>(*b, "LV_Games")->count(), 2);
  folder.Answer = MsgResult::kOk;
  // The Delete key asks the same question, and with OK the file goes.
  QTest::keyClick(Part<QListWidget>(*b, "LV_Games"), Qt::Key_Delete);
  EXPECT_FALSE(folder.Exists("one.sv1"));
  ASSERT_EQ(Captions(Part<QListWidget>(*b, "LV_Games")), std::vector<std::string>{"two"});
  EXPECT_TRUE(Part<QListWidget>(*b, "LV_Games")->item(0)->isSelected());
  EXPECT_EQ(Part<QLineEdit>(*b, "E_FileName")->text(), "two.sv1");
  // The next item is selected and read, so its record (9 pieces) replaces the deleted one's.
  EXPECT_EQ(b->Records.BrowserSelection.TotalTileNum, 9);
  b->DeleteSelected();
  EXPECT_FALSE(folder.Exists("two.sv1"));
  EXPECT_EQ(Part<QListWidget>(*b, "LV_Games")->count(), 0);
  EXPECT_TRUE(Part<QListWidget>(*b, "LV_Games")->selectedItems().isEmpty());
  // Deleting the last item leaves no selection, an empty name and OK off.
  EXPECT_TRUE(Part<QLineEdit>(*b, "E_FileName")->text().isEmpty());
  EXPECT_FALSE(Part<QPushButton>(*b, "B_Ok")->isEnabled());
  // The question about "one" appears twice because the first answer was Cancel.
  EXPECT_EQ(folder.Messages,
            (std::vector<std::string>{"Delete \"one\"?", "Delete \"one\"?", "Delete \"two\"?"}));
}

TEST(Browser, DeleteAllRemovesEverySavedGameAfterAYes) {
  BrowserFolder folder;
  folder.WriteJigsaw("keep.ast", 640, 480);
  for (const char* name : {"autosaved.sv1", "Upper.SV1", "x.sv1"}) {
    folder.WriteSavedGame(name, SavedState(3, 4));
  }
  auto b = folder.Open(BrowserModes::kOpen);
  // Delete All asks a yes-or-no question; No keeps every file.
  folder.Answer = MsgResult::kNo;
  b->DeleteAllGames();
  EXPECT_EQ(Part<QListWidget>(*b, "LV_Games")->count(), 3);
  EXPECT_TRUE(folder.Exists("x.sv1"));
  folder.Answer = MsgResult::kYes;
  // Yes removes every saved game, the automatic save and the upper-case extension included, and
  // leaves the jigsaw alone.
  b->DeleteAllGames();
  EXPECT_EQ(Part<QListWidget>(*b, "LV_Games")->count(), 0);
  for (const char* name : {"autosaved.sv1", "Upper.SV1", "x.sv1"})
    EXPECT_FALSE(folder.Exists(name));
  EXPECT_TRUE(folder.Exists("keep.ast"));
}

TEST(Browser, MenuItemsNeedASelectionAndDeleteAllNeedsItems) {
  BrowserFolder folder;
  folder.WriteSavedGame("g.sv1", SavedState(3, 4));
  auto b = folder.Open(BrowserModes::kOpen);
  // UpdateMenus is called directly to set the actions' state as it would be before a menu opens.
  // Nothing is selected yet, but Delete All needs only items in the list.
  b->UpdateMenus();
  EXPECT_FALSE(Part<QAction>(*b, "PMI_JigsOpen")->isEnabled());
  EXPECT_FALSE(Part<QAction>(*b, "PMI_JigsDel")->isEnabled());
  EXPECT_FALSE(Part<QAction>(*b, "PMI_GamesOpen")->isEnabled());
  EXPECT_FALSE(Part<QAction>(*b, "PMI_GamesDel")->isEnabled());
  EXPECT_TRUE(Part<QAction>(*b, "PMI_GamesDelAll")->isEnabled());
  Part<QTabWidget>(*b, "PC_Pages")->setCurrentIndex(1);
  ClickItem(Part<QListWidget>(*b, "LV_Games"), "g");
  b->UpdateMenus();
  EXPECT_TRUE(Part<QAction>(*b, "PMI_GamesOpen")->isEnabled());
  EXPECT_TRUE(Part<QAction>(*b, "PMI_GamesDel")->isEnabled());
  EXPECT_EQ(Part<QAction>(*b, "PMI_GamesDelAll")->text(), "Delete &All Saved Games");
  folder.Answer = MsgResult::kYes;
  Part<QAction>(*b, "PMI_GamesDelAll")->trigger();
  b->UpdateMenus();
  // Once every game is gone, Delete All and Delete both turn off.
  EXPECT_FALSE(Part<QAction>(*b, "PMI_GamesDelAll")->isEnabled());
  EXPECT_FALSE(Part<QAction>(*b, "PMI_GamesDel")->isEnabled());
}

TEST(Browser, TheAutomaticSavesThumbnailIsReadAgainOnEveryShowing) {
  BrowserFolder folder;
  folder.WriteSavedGame("autosaved.sv1", SavedState(3, 4), RGB(0, 0, 200));
  folder.WriteSavedGame("other.sv1", SavedState(3, 4), RGB(0, 0, 200));
  auto b = folder.Open(BrowserModes::kOpen);
  FillThumbnails(*b);
  const int autoIndex = b->Thumbs().Find("autosaved.sv1");
  const int otherIndex = b->Thumbs().Find("other.sv1");
  ASSERT_GT(autoIndex, 0);
  // (75, 56) lies inside the preview part of both thumbnails.
  EXPECT_EQ(GetPixel(b->Thumbs().Picture(autoIndex), 75, 56), RGB(0, 0, 200));
  b->hide();
  folder.WriteSavedGame("autosaved.sv1", SavedState(3, 4), RGB(0, 150, 0));
  folder.WriteSavedGame("other.sv1", SavedState(3, 4), RGB(0, 150, 0));
  // Showing again reads the automatic save's thumbnail anew, so it turns green. "other.sv1" keeps
  // its cached blue although its file changed too.
  b->show();
  EXPECT_EQ(GetPixel(b->Thumbs().Picture(autoIndex), 75, 56), RGB(0, 150, 0));
  EXPECT_EQ(GetPixel(b->Thumbs().Picture(otherIndex), 75, 56), RGB(0, 0, 200));
}

TEST(Browser, TextsComeFromTheLanguageFile) {
  BrowserFolder folder;
  auto b = folder.Open(BrowserModes::kOpen);
  // The texts come from the English language file loaded by BrowserFolder.
  EXPECT_EQ(Part<QTabWidget>(*b, "PC_Pages")->tabText(0), "Jigsaws");
  EXPECT_EQ(Part<QTabWidget>(*b, "PC_Pages")->tabText(1), "Saved Games");
  EXPECT_EQ(Part<QTabWidget>(*b, "PC_Pages")->tabText(2), "New Game");
  EXPECT_EQ(Part<QPushButton>(*b, "B_Cancel")->text(), "Cancel");
  EXPECT_EQ(Part<QPushButton>(*b, "B_Extra")->text(), "Extra\nJigsaws");
  EXPECT_EQ(Part<QLabel>(*b, "L_FileNameCap")->text(), "File name:");
  EXPECT_EQ(Part<QAction>(*b, "PMI_JigsDel")->text(), "&Delete");
  EXPECT_EQ(Part<TogglePanel>(*b, "P_Rotation")->Text(), "Rotation");
  EXPECT_EQ(Part<TogglePanel>(*b, "P_FitToScreen")->Text(), "Fit to screen");
  EXPECT_EQ(Part<ChoicePicture>(*b, "I_Shape1")->toolTip(), "Modern shapes");
  EXPECT_EQ(Part<ChoicePicture>(*b, "I_Mix0")->toolTip(), "Scatter at random");
}

// The list menu acts on the file the user right-clicked, Open as well as Delete.
TEST(Browser, TheListMenuOpensTheFileThatWasRightClicked) {
  BrowserFolder folder;
  folder.WriteSavedGame("first.sv1", SavedState(3, 4));
  folder.WriteSavedGame("second.sv1", SavedState(5, 6));
  auto b = folder.Open(BrowserModes::kOpen);
  Part<QTabWidget>(*b, "PC_Pages")->setCurrentIndex(1);
  auto* list = Part<QListWidget>(*b, "LV_Games");
  // "first" is selected, so the menu must act on "second" only because the right click was made
  // there.
  ClickItem(list, "first");
  const QPoint at = list->visualItemRect(FindItem(list, "second")).center();
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &menu);
  // The menu the event opened is closed again, and Open is triggered as a choice from it would be.
  Part<QMenu>(*b, "GamesMenu")->hide();
  Part<QAction>(*b, "PMI_GamesOpen")->trigger();
  EXPECT_EQ(b->result(), QDialog::Accepted);
  EXPECT_EQ(b->SelectedPath, folder.Names.JigsawsDir + "second.sv1");
  EXPECT_EQ(b->Records.BrowserSelection.Level, 5) << "the record is the right-clicked game's";
}

// A showing with nothing to preselect keeps no name from the showing before.
TEST(Browser, ShowingWithNothingToPreselectClearsTheName) {
  BrowserFolder folder;
  folder.WriteSavedGame("kept.sv1", SavedState(3, 4));
  auto b = folder.Open(BrowserModes::kOpen, folder.Names.JigsawsDir + "kept.sv1");
  EXPECT_EQ(Part<QLineEdit>(*b, "E_FileName")->text(), "kept.sv1");
  EXPECT_TRUE(Part<QPushButton>(*b, "B_Ok")->isEnabled());
  b->hide();
  // With the path cleared, the next showing has nothing to preselect.
  b->SelectedPath.clear();
  b->show();
  EXPECT_EQ(Part<QLineEdit>(*b, "E_FileName")->text(), "");
  EXPECT_FALSE(Part<QPushButton>(*b, "B_Ok")->isEnabled());
  EXPECT_EQ(b->Records.SelectionKind, SelectedFile::kNothing);
}

}  // namespace
}  // namespace orvik
