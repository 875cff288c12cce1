/*
 * Tests the jigsaw browser dialog TF_DirViewOrvik on a temporary folder of jigsaw (.ast) and
 * saved-game (.sv1) files set up by BrowserFolder. BrowserFolder also records each message the
 * dialog shows and answers it with Answer. The dialog has a jigsaws page (0), a saved-games page
 * (1) and a level page (2). Records holds SelectionKind (0 none, 1 jigsaw, 2 saved game),
 * BrowserSelection for the picked file and NewGameDefaults for the user's own choices. The tests
 * follow a selection from the lists through the level page to OK, and cover thumbnails, saving,
 * deleting, menus and texts.
 */
#include "library/browser.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "library/browser_fixture.h"
#include "support/test_images.h"

namespace orvik {
namespace {

using test::BrowserFolder;
using test::ClickItem;
using test::FillThumbnails;
using test::FindItem;

// Item texts in list order, so comparing them also checks the sort.
std::vector<std::string> Captions(const QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
  return out;
}

// A saved game's choices are curl shapes, a frame border, spread out, rotation and fit to screen
// on a 640 x 480 image. Only the level and the piece count differ between callers.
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

// With no files nothing is selected, so OK is off and the level page shows no picture or piece
// count.
TEST(Browser, AnEmptyFolderShowsNothingAndCannotOpen) {
  BrowserFolder folder;
  auto b = folder.Open(BrowserModes::kOpen);
  EXPECT_EQ(b->LV_Jigs->count(), 0);
  EXPECT_EQ(b->LV_Games->count(), 0);
  EXPECT_EQ(b->PC_Pages->currentIndex(), 0);
  EXPECT_FALSE(b->B_Ok->isEnabled());
  EXPECT_EQ(b->Records.SelectionKind, 0);
  EXPECT_TRUE(b->TS_Level->I_Thumb->isHidden());
  EXPECT_TRUE(b->TS_Level->GB_PieceSize->isHidden());
  EXPECT_FALSE(b->TS_Level->SB_PieceSize->isEnabled());
  EXPECT_EQ(b->windowTitle(), "Open Jigsaw");
  EXPECT_EQ(b->B_Ok->text(), "Next >");
}

// Sorting ignores case ("Alpha" before "beta", "autosaved" before "Zed"). The extension counts in
// any case, other files are left out, and captions drop the extension.
TEST(Browser, ListsBothKindsInAnyCaseAndSelectsTheFirstJigsaw) {
  BrowserFolder folder;
  folder.WriteJigsaw("beta.ast", 400, 300);
  folder.WriteJigsaw("Alpha.AST", 400, 300);
  folder.WriteJigsaw("gamma.Ast", 400, 300);
  folder.WriteSavedGame("Zed.SV1", SavedState(3, 4));
  folder.WriteSavedGame("autosaved.sv1", SavedState(3, 4));
  folder.WriteBytes("notes.txt", "not a jigsaw");
  auto b = folder.Open(BrowserModes::kOpen);
  EXPECT_EQ(Captions(b->LV_Jigs), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(Captions(b->LV_Games), (std::vector<std::string>{"autosaved", "Zed"}));
  EXPECT_EQ(b->LV_Jigs->currentRow(), 0);
  EXPECT_EQ(b->E_FileName->text(), "Alpha.ast");
  // The box has the list's extension; the file "Alpha.AST" is still the one read.
  EXPECT_EQ(b->Records.SelectionKind, 1);
  EXPECT_EQ(b->TS_Level->P_Thumb->title(), "Alpha");
  EXPECT_EQ(b->PC_Pages->currentIndex(), 0);
  EXPECT_EQ(b->B_Ok->text(), "Next >");
  // In open mode the name box and the extra button are hidden, and the jigsaws and level tabs are
  // shown.
  EXPECT_TRUE(b->E_FileName->isHidden());
  EXPECT_TRUE(b->PC_Pages->isTabVisible(0));
  EXPECT_TRUE(b->PC_Pages->isTabVisible(2));
  EXPECT_TRUE(b->B_Extra->isHidden());
}

TEST(Browser, ThumbnailsComeFromPreviewsOncePerNameWithTheMarkOnSavedGames) {
  BrowserFolder folder;
  folder.WriteJigsaw("Sunset.AST", 300, 200, RGB(200, 0, 0));
  folder.WriteSavedGame("game.sv1", SavedState(3, 4), RGB(0, 0, 200));
  folder.WriteBytes("broken.ast", "ORVIK1.0 but nothing after it");
  auto b = folder.Open(BrowserModes::kOpen);
  FillThumbnails(*b);
  const ThumbCache& cache = b->Thumbs();
  ASSERT_EQ(cache.Count(), 3);  // the placeholder, the jigsaw, the saved game
  // Cache names are lower case, so "Sunset.AST" is found as "sunset.ast" at an index above the
  // placeholder's 0.
  const int sunset = cache.Find("sunset.ast");
  ASSERT_GT(sunset, 0);
  EXPECT_EQ(cache.Name(sunset), "sunset.ast");
  EXPECT_EQ(FindItem(b->LV_Jigs, "Sunset")->data(Qt::UserRole).toInt(), sunset);
  // A file that cannot be read keeps index 0, the placeholder.
  EXPECT_EQ(FindItem(b->LV_Jigs, "broken")->data(Qt::UserRole).toInt(), 0);
  // 200 x 150 preview scaled to 150 x 112: red all over, no mark.
  EXPECT_EQ(GetPixel(cache.Picture(sunset), 0, 0), RGB(200, 0, 0));
  const int game = cache.Find("game.sv1");
  ASSERT_GT(game, 0);
  // 120 x 90 preview centred at (15, 11); the mark covers (14, 10) to (29, 25).
  const ImageBuffer& thumb = cache.Picture(game);
  // (20, 20) lies under the mark, and (30, 26) just past it inside the preview. (13, 9) is outside
  // the centred preview, on the white ground. The offsets 15 and 11 are (150 - 120) / 2 and (112 -
  // 90) / 2.
  EXPECT_NE(GetPixel(thumb, 20, 20), RGB(0, 0, 200));
  EXPECT_EQ(GetPixel(thumb, 30, 26), RGB(0, 0, 200));
  EXPECT_EQ(GetPixel(thumb, 13, 9), RGB(255, 255, 255));

  // Refilling finds every thumbnail in the cache instead of reading the files again.
  folder.Remove("Sunset.AST");
  // The new file differs only in case, so its lower-case name finds the cached entry, and the red
  // picture stays though the file is now green.
  folder.WriteJigsaw("SUNSET.ast", 300, 200, RGB(0, 200, 0));
  b->FillLists();
  FillThumbnails(*b);
  EXPECT_EQ(cache.Count(), 3);
  EXPECT_EQ(FindItem(b->LV_Jigs, "SUNSET")->data(Qt::UserRole).toInt(), sunset);
  EXPECT_EQ(GetPixel(cache.Picture(sunset), 0, 0), RGB(200, 0, 0));
}

TEST(Browser, TheTimerFillsThumbnailsWhileTheWindowIsOpen) {
  BrowserFolder folder;
  for (int i = 0; i < 12; ++i) folder.WriteJigsaw("j" + std::to_string(i) + ".ast", 320, 240);
  folder.WriteSavedGame("g.sv1", SavedState(3, 4));
  auto b = folder.Open(BrowserModes::kOpen);
  EXPECT_TRUE(b->T_AddItem->isActive());
  auto allShown = [&] {
    for (QListWidget* list : {b->LV_Jigs, b->LV_Games}) {
      for (int i = 0; i < list->count(); ++i) {
        // UserRole 0 means the item still shows the placeholder.
        if (list->item(i)->data(Qt::UserRole).toInt() == 0) return false;
      }
    }
    return true;
  };
  // Waits up to 10 s for every item to get a thumbnail, then up to 1 s for the timer to stop once
  // none is left.
  EXPECT_TRUE(QTest::qWaitFor(allShown, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !b->T_AddItem->isActive(); }, 1000));
  b->B_Cancel->click();
  EXPECT_FALSE(b->T_AddItem->isActive());
}

TEST(Browser, PreselectingTheAutomaticSaveOpensTheSavedGamesPageOnIt) {
  BrowserFolder folder;
  folder.WriteJigsaw("a.ast", 400, 300);
  for (const char* name : {"a1.sv1", "a2.sv1", "a3.sv1", "autosaved.sv1", "b.sv1"}) {
    folder.WriteSavedGame(name, SavedState(4, 6));
  }
  // The automatic save's path opens the saved-games page on that item and leaves no jigsaw
  // selected.
  auto b = folder.Open(BrowserModes::kOpen, folder.Names.AutoSaveFile);
  EXPECT_EQ(b->PC_Pages->currentIndex(), 1);
  ASSERT_NE(b->LV_Games->currentItem(), nullptr);
  EXPECT_EQ(b->LV_Games->currentItem()->text(), "autosaved");
  EXPECT_TRUE(b->LV_Games->currentItem()->isSelected());
  EXPECT_TRUE(b->LV_Jigs->selectedItems().isEmpty());
  EXPECT_EQ(b->E_FileName->text(), "autosaved.sv1");
  // SelectedPath stays empty until OK accepts the dialog.
  EXPECT_TRUE(b->SelectedPath.empty());
  EXPECT_EQ(b->Records.SelectionKind, 2);
  // A saved game opens straight away, so OK reads "Open" rather than "Next >".
  EXPECT_EQ(b->B_Ok->text(), "Open");
  EXPECT_TRUE(b->B_Ok->isEnabled());
}

TEST(Browser, AJigsawPreselectedDuringAGameOpensOnTheLevelPage) {
  BrowserFolder folder;
  folder.WriteJigsaw("a.ast", 400, 300);
  folder.WriteJigsaw("b.ast", 640, 480);
  // With JigLoaded set, a preselected jigsaw goes to the level page, and OK reads "Open".
  folder.Flags.JigLoaded = true;
  auto b = folder.Open(BrowserModes::kOpen, folder.Names.JigsawsDir + "b.ast");
  EXPECT_EQ(b->PC_Pages->currentIndex(), 2);
  EXPECT_EQ(b->B_Ok->text(), "Open");
  EXPECT_EQ(b->LV_Jigs->currentItem()->text(), "b");
  EXPECT_EQ(b->Records.BrowserSelection.ImageW, 640);
  EXPECT_TRUE(b->TS_Level->SB_PieceSize->isEnabled());
  // Without a game in play the same preselection stays on the jigsaws page.
  folder.Flags.JigLoaded = false;
  auto fresh = folder.Open(BrowserModes::kOpen, folder.Names.JigsawsDir + "b.ast");
  EXPECT_EQ(fresh->PC_Pages->currentIndex(), 0);
  EXPECT_EQ(fresh->LV_Jigs->currentItem()->text(), "b");
}

TEST(Browser, ASavedGameShowsItsOwnChoicesGreyedAndUnchangeable) {
  BrowserFolder folder;
  folder.WriteSavedGame("old.sv1", SavedState(9, 48));
  auto b = folder.Open(BrowserModes::kOpen, folder.Names.JigsawsDir + "old.sv1");
  ASSERT_EQ(b->Records.SelectionKind, 2);
  LevelPage& page = *b->TS_Level;
  // Level 9, curl shapes (index 2), the frame (index 1) and spread out (index 1) all come from the
  // file's SavedState.
  EXPECT_EQ(page.SB_PieceSize->value(), 9);
  EXPECT_EQ(page.ChosenShape(), 2);
  EXPECT_TRUE(page.ShapePictures[2]->Chosen());
  EXPECT_TRUE(page.BorderPictures[1]->Chosen());
  EXPECT_TRUE(page.MixPictures[1]->Chosen());
  EXPECT_TRUE(page.P_Rotation->On());
  EXPECT_TRUE(page.P_FitToScreen->On());
  EXPECT_EQ(page.GB_PieceSize->title(), "48 pieces");
  EXPECT_EQ(page.GB_Shapes->title(), "Curl shapes");
  EXPECT_EQ(page.GB_Borders->title(), "Border");
  EXPECT_EQ(page.GB_Mix->title(), "Spread out");
  EXPECT_EQ(page.P_Thumb->title(), "old");
  // Every choice widget is disabled for a saved game.
  for (QWidget* w :
       std::initializer_list<QWidget*>{page.SB_PieceSize, page.GB_Shapes, page.GB_Borders,
                                       page.GB_Mix, page.P_Rotation, page.P_FitToScreen}) {
    EXPECT_FALSE(w->isEnabled());
  }
  // Neither a moved slider nor a click changes either record.
  const JigsawState selection = b->Records.BrowserSelection;
  const JigsawState defaults = b->Records.NewGameDefaults;
  b->PC_Pages->setCurrentIndex(2);
  page.SB_PieceSize->setValue(2);
  QTest::mouseClick(page.ShapePictures[0], Qt::LeftButton);
  QTest::mouseClick(page.P_Rotation, Qt::LeftButton);
  EXPECT_EQ(b->Records.BrowserSelection, selection);
  EXPECT_EQ(b->Records.NewGameDefaults, defaults);
  // The click on the disabled rotation picture leaves it on.
  EXPECT_TRUE(page.P_Rotation->On());
}

TEST(Browser, AJigsawAfterASavedGameGetsTheUsersLastChoices) {
  BrowserFolder folder;
  folder.WriteJigsaw("pic.ast", 800, 600);
  folder.WriteSavedGame("old.sv1", SavedState(9, 48));
  auto b = folder.Open(BrowserModes::kOpen);
  // Sets the user's choices by hand before any jigsaw is picked.
  JigsawState& defaults = b->Records.NewGameDefaults;
  defaults.Level = 7;
  defaults.ShapeStyle = ShapeKind::kModern;
  defaults.BorderStyle = BorderKind::kNone;
  defaults.Rotate = 0;
  b->PC_Pages->setCurrentIndex(1);
  ClickItem(b->LV_Games, "old");
  EXPECT_EQ(b->Records.SelectionKind, 2);
  EXPECT_EQ(b->TS_Level->SB_PieceSize->value(), 9);
  b->PC_Pages->setCurrentIndex(0);
  // Picking the jigsaw clears the saved-game selection and copies NewGameDefaults into
  // BrowserSelection, so none of the saved game's level 9 choices remain.
  ClickItem(b->LV_Jigs, "pic");
  EXPECT_TRUE(b->LV_Games->selectedItems().isEmpty());
  EXPECT_EQ(b->Records.SelectionKind, 1);
  const JigsawState& s = b->Records.BrowserSelection;
  EXPECT_EQ(s.Level, 7);
  EXPECT_EQ(s.ShapeStyle, ShapeKind::kModern);
  EXPECT_EQ(s.BorderStyle, BorderKind::kNone);
  EXPECT_EQ(s.Rotate, 0);
  EXPECT_EQ(s.ImageW, 800);
  // 800 / 48 = 16 by 600 / 48 = 12 gives 192 pieces.
  EXPECT_EQ(s.TotalTileNum, (800 / 48) * (600 / 48));  // level 7: tile 48
  EXPECT_EQ(b->TS_Level->SB_PieceSize->value(), 7);
  EXPECT_FALSE(b->TS_Level->P_Rotation->On());
  EXPECT_TRUE(b->TS_Level->SB_PieceSize->isEnabled());
  EXPECT_EQ(b->B_Ok->text(), "Next >");
}

TEST(Browser, EveryChoiceGoesIntoBothRecordsAndTheCountFollows) {
  BrowserFolder folder;
  folder.WriteJigsaw("small.ast", 400, 300);
  auto b = folder.Open(BrowserModes::kOpen);
  ASSERT_EQ(b->Records.SelectionKind, 1);
  b->PC_Pages->setCurrentIndex(2);
  LevelPage& page = *b->TS_Level;
  const JigsawState& sel = b->Records.BrowserSelection;
  const JigsawState& def = b->Records.NewGameDefaults;
  // Level 0 uses 20-pixel pieces, so 400 / 20 by 300 / 20 gives 300.
  page.SB_PieceSize->setValue(0);
  EXPECT_EQ(sel.Level, 0);
  EXPECT_EQ(def.Level, 0);
  EXPECT_EQ(sel.TotalTileNum, 300);
  EXPECT_EQ(page.GB_PieceSize->title(), "300 pieces");
  // The frame takes 40 pixels from both width and height. (400 - 40) / 20 = 18 by (300 - 40) / 20
  // = 13 gives 234.
  QTest::mouseClick(page.BorderPictures[1], Qt::LeftButton);
  EXPECT_EQ(sel.BorderStyle, BorderKind::kFrame);
  EXPECT_EQ(def.BorderStyle, BorderKind::kFrame);
  EXPECT_EQ(sel.TotalTileNum, 234);
  EXPECT_EQ(page.GB_PieceSize->title(), "234 pieces");
  EXPECT_EQ(page.GB_Borders->title(), "Border");
  EXPECT_TRUE(page.BorderPictures[1]->Chosen());
  EXPECT_FALSE(page.BorderPictures[0]->Chosen());
  QTest::mouseClick(page.ShapePictures[3], Qt::LeftButton);
  EXPECT_EQ(sel.ShapeStyle, ShapeKind::kArtistic);
  EXPECT_EQ(def.ShapeStyle, ShapeKind::kArtistic);
  EXPECT_EQ(page.GB_Shapes->title(), "Artistic shapes");
  QTest::mouseClick(page.MixPictures[1], Qt::LeftButton);
  EXPECT_EQ(sel.SpreadOut, 1);
  EXPECT_EQ(def.SpreadOut, 1);
  EXPECT_EQ(page.GB_Mix->title(), "Spread out");
  // Rotation toggles: the first click turns it on and the second turns it off again.
  QTest::mouseClick(page.P_Rotation, Qt::LeftButton);
  EXPECT_EQ(sel.Rotate, 1);
  EXPECT_EQ(def.Rotate, 1);
  QTest::mouseClick(page.P_Rotation, Qt::LeftButton);
  EXPECT_EQ(def.Rotate, 0);
  // Fit to screen counts the pieces of the fitted size.
  b->FitArea = QSize(200, 150);
  ClickItem(b->LV_Jigs, "small");  // the fit area is taken when the jigsaw is read
  b->PC_Pages->setCurrentIndex(2);
  QTest::mouseClick(page.P_FitToScreen, Qt::LeftButton);
  EXPECT_EQ(sel.FitToScreen, 1);
  EXPECT_EQ(def.FitToScreen, 1);
  EXPECT_EQ(sel.FitW, 200);
  EXPECT_EQ(sel.TotalTileNum, ((200 - 40) / 20) * ((150 - 40) / 20));
}

TEST(Browser, AGameOf32768PiecesCannotBeStarted) {
  BrowserFolder folder;
  folder.WriteJigsaw("a_limit.ast", 3020, 4340);  // 151 x 217 = 32767 at level 0
  folder.WriteJigsaw("b_over.ast", 2560, 5120);   // 128 x 256 = 32768
  folder.Answer = MsgResult::kOk;
  auto b = folder.Open(BrowserModes::kOpen);
  b->Records.NewGameDefaults.Level = 0;
  ClickItem(b->LV_Jigs, "a_limit");
  EXPECT_EQ(b->Records.BrowserSelection.TotalTileNum, 32767);
  EXPECT_TRUE(b->B_Ok->isEnabled());
  ClickItem(b->LV_Jigs, "b_over");
  EXPECT_EQ(b->Records.BrowserSelection.TotalTileNum, 32768);
  // At 32768 pieces OK turns off. Level 1 brings the count below that and turns it back on.
  EXPECT_FALSE(b->B_Ok->isEnabled());
  b->PC_Pages->setCurrentIndex(2);
  b->TS_Level->SB_PieceSize->setValue(1);
  EXPECT_TRUE(b->B_Ok->isEnabled());
  b->TS_Level->SB_PieceSize->setValue(0);
  EXPECT_FALSE(b->B_Ok->isEnabled());
}

TEST(Browser, OkTakesAJigsawThroughTheLevelPageAndASavedGameStraightOut) {
  BrowserFolder folder;
  folder.WriteJigsaw("pic.ast", 640, 480);
  folder.WriteSavedGame("game.sv1", SavedState(3, 12));
  {
    auto b = folder.Open(BrowserModes::kOpen);
    QSignalSpy accepted(b.get(), &QDialog::accepted);
    // For a jigsaw the first OK only moves to the level page, and the second OK accepts.
    b->OkClicked();
    EXPECT_EQ(b->PC_Pages->currentIndex(), 2);
    EXPECT_EQ(b->B_Ok->text(), "Open");
    EXPECT_EQ(accepted.count(), 0);
    b->OkClicked();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(b->SelectedPath, folder.Names.JigsawsDir + "pic.ast");
    EXPECT_EQ(b->Records.SelectionKind, 1);
    // The preview taken for this 640 x 480 jigsaw is 200 pixels wide.
    EXPECT_EQ(b->PreviewBuffer.Width, 200);
  }
  {
    auto b = folder.Open(BrowserModes::kOpen);
    QSignalSpy accepted(b.get(), &QDialog::accepted);
    b->PC_Pages->setCurrentIndex(1);
    ClickItem(b->LV_Games, "game");
    // Return in the saved-games list accepts at once, without the level page.
    QTest::keyClick(b->LV_Games, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(b->SelectedPath, folder.Names.JigsawsDir + "game.sv1");
    // The piece count comes from the saved file, not from the image size.
    EXPECT_EQ(b->Records.BrowserSelection.TotalTileNum, 12);
  }
  // Neither way of opening shows a message.
  EXPECT_TRUE(folder.Messages.empty());
}

TEST(Browser, AFileThatVanishedBeforeOkIsReported) {
  BrowserFolder folder;
  folder.WriteJigsaw("gone.ast", 640, 480);
  auto b = folder.Open(BrowserModes::kOpen);
  QSignalSpy accepted(b.get(), &QDialog::accepted);
  // The first OK only changes page, so the file is removed between reading it and accepting.
  b->OkClicked();  // to the level page
  folder.Remove("gone.ast");
  b->OkClicked();
  EXPECT_EQ(accepted.count(), 0);
  EXPECT_EQ(folder.Messages, std::vector<std::string>{"Cannot find the file \"gone.ast\"."});
  // After the message, OK is off and the level picture is hidden.
  EXPECT_FALSE(b->B_Ok->isEnabled());
  EXPECT_TRUE(b->TS_Level->I_Thumb->isHidden());
}

TEST(Browser, AnUnreadableFileShowsTheNoticeAndCannotBeOpened) {
  BrowserFolder folder;
  folder.WriteJigsaw("fine.ast", 640, 480);
  // 300 bytes of 'x' fail to read as a jigsaw, while fine.ast keeps OK on until junk is picked.
  folder.WriteBytes("junk.ast", std::string(300, 'x'));
  auto b = folder.Open(BrowserModes::kOpen);
  EXPECT_TRUE(b->B_Ok->isEnabled());
  ClickItem(b->LV_Jigs, "junk");
  LevelPage& page = *b->TS_Level;
  EXPECT_FALSE(page.L_Comment->isHidden());
  EXPECT_EQ(page.L_Comment->text(), "Invalid Jigsaw");
  EXPECT_TRUE(page.I_Thumb->isHidden());
  EXPECT_TRUE(page.GB_PieceSize->isHidden());
  EXPECT_FALSE(page.SB_PieceSize->isEnabled());
  EXPECT_FALSE(b->B_Ok->isEnabled());
  // SelectionKind is 0: nothing counts as selected after the failed read.
  EXPECT_EQ(b->Records.SelectionKind, 0);
}

TEST(Browser, SaveModeReducesTheNameAndRefusesBadOnes) {
  // Each case gives the typed text, the start of the expected message ("" when saved), and the
  // path under JigsawsDir. Folders are stripped, surrounding spaces are trimmed and ".sv1" is
  // added. '/' and '?' are refused, and "C:\\" leaves no name at all.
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
    b->E_FileName->setText(c.typed);
    b->OkClicked();
    if (*c.message == '\0') {
      EXPECT_TRUE(folder.Messages.empty()) << c.typed;
      EXPECT_EQ(accepted.count(), 1) << c.typed;
      EXPECT_EQ(b->SelectedPath, folder.Names.JigsawsDir + c.path);
    } else {
      ASSERT_EQ(folder.Messages.size(), 1u) << c.typed;
      // rfind at position 0 compares only the start of the message.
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
  // Built directly, not through Open, so BrowserMode and CurrentGame are set before show().
  auto b = std::make_unique<TF_DirViewOrvik>(folder.Names, folder.Flags);
  const ImageBuffer infoThumb = test::MakeFilled(100, 75, RGB(9, 99, 199));
  b->BrowserMode = BrowserModes::kSave;
  // CurrentGame gives the piece count for the title and the thumbnail used as the preview, 100
  // pixels wide.
  b->CurrentGame = {77, &infoThumb};
  b->show();
  EXPECT_EQ(b->TS_Level->GB_PieceSize->title(), "77 pieces");
  EXPECT_EQ(b->PreviewBuffer.Width, 100);
  EXPECT_EQ(b->windowTitle(), "Save Game");
  EXPECT_EQ(b->B_Ok->text(), "Save");
  // The default name is the current jigsaw sJig without folder or extension.
  EXPECT_EQ(b->E_FileName->text(), "pic");  // the current jigsaw's name
  EXPECT_FALSE(b->E_FileName->isHidden());
  // Save mode hides the jigsaws and level tabs and lists no jigsaws.
  EXPECT_FALSE(b->PC_Pages->isTabVisible(0));
  EXPECT_FALSE(b->PC_Pages->isTabVisible(2));
  EXPECT_EQ(b->LV_Jigs->count(), 0);
  QSignalSpy accepted(b.get(), &QDialog::accepted);
  ClickItem(b->LV_Games, "mine");
  EXPECT_EQ(b->E_FileName->text(), "mine");  // a save's name is shown without extension
  EXPECT_EQ(b->B_Ok->text(), "Save");
  // Cancel to the overwrite question keeps the dialog open. OK then replaces the file.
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
  b->PC_Pages->setCurrentIndex(1);
  ClickItem(b->LV_Games, "one");
  // Cancel keeps both the file and its list item.
  folder.Answer = MsgResult::kCancel;
  b->DeleteSelected();
  EXPECT_TRUE(folder.Exists("one.sv1"));
  EXPECT_EQ(b->LV_Games->count(), 2);
  folder.Answer = MsgResult::kOk;
  // The Delete key in the list deletes just as DeleteSelected does.
  QTest::keyClick(b->LV_Games, Qt::Key_Delete);
  EXPECT_FALSE(folder.Exists("one.sv1"));
  ASSERT_EQ(Captions(b->LV_Games), std::vector<std::string>{"two"});
  // The next item, "two", is selected and read, so its 9 pieces reach BrowserSelection.
  EXPECT_TRUE(b->LV_Games->item(0)->isSelected());
  EXPECT_EQ(b->E_FileName->text(), "two.sv1");
  EXPECT_EQ(b->Records.BrowserSelection.TotalTileNum, 9);
  b->DeleteSelected();
  EXPECT_FALSE(folder.Exists("two.sv1"));
  EXPECT_EQ(b->LV_Games->count(), 0);
  EXPECT_TRUE(b->LV_Games->selectedItems().isEmpty());
  // With the list empty the name box clears and OK turns off.
  EXPECT_TRUE(b->E_FileName->text().isEmpty());
  EXPECT_FALSE(b->B_Ok->isEnabled());
  // Each attempt asks once, the cancelled one included.
  EXPECT_EQ(folder.Messages,
            (std::vector<std::string>{"Delete \"one\"?", "Delete \"one\"?", "Delete \"two\"?"}));
}

TEST(Browser, DeleteAllRemovesEverySavedGameAfterAYes) {
  BrowserFolder folder;
  folder.WriteJigsaw("keep.ast", 640, 480);
  // Saves count with the extension in any case, so Upper.SV1 is removed too.
  for (const char* name : {"autosaved.sv1", "Upper.SV1", "x.sv1"}) {
    folder.WriteSavedGame(name, SavedState(3, 4));
  }
  auto b = folder.Open(BrowserModes::kOpen);
  // kNo keeps every file. Only kYes deletes.
  folder.Answer = MsgResult::kNo;
  b->DeleteAllGames();
  EXPECT_EQ(b->LV_Games->count(), 3);
  EXPECT_TRUE(folder.Exists("x.sv1"));
  folder.Answer = MsgResult::kYes;
  b->DeleteAllGames();
  EXPECT_EQ(b->LV_Games->count(), 0);
  for (const char* name : {"autosaved.sv1", "Upper.SV1", "x.sv1"})
    EXPECT_FALSE(folder.Exists(name));
  // Jigsaws are left in place.
  EXPECT_TRUE(folder.Exists("keep.ast"));
}

TEST(Browser, MenuItemsNeedASelectionAndDeleteAllNeedsItems) {
  BrowserFolder folder;
  folder.WriteSavedGame("g.sv1", SavedState(3, 4));
  auto b = folder.Open(BrowserModes::kOpen);
  // Nothing is selected yet, so only Delete All is on, since it needs just one saved game in the
  // list.
  b->UpdateMenus();
  EXPECT_FALSE(b->PMI_JigsOpen->isEnabled());
  EXPECT_FALSE(b->PMI_JigsDel->isEnabled());
  EXPECT_FALSE(b->PMI_GamesOpen->isEnabled());
  EXPECT_FALSE(b->PMI_GamesDel->isEnabled());
  EXPECT_TRUE(b->PMI_GamesDelAll->isEnabled());
  b->PC_Pages->setCurrentIndex(1);
  ClickItem(b->LV_Games, "g");
  b->UpdateMenus();
  EXPECT_TRUE(b->PMI_GamesOpen->isEnabled());
  EXPECT_TRUE(b->PMI_GamesDel->isEnabled());
  EXPECT_EQ(b->PMI_GamesDelAll->text(), "Delete &All Saved Games");
  folder.Answer = MsgResult::kYes;
  // The menu item runs the delete-all with the kYes answer, which empties the list.
  b->PMI_GamesDelAll->trigger();
  b->UpdateMenus();
  EXPECT_FALSE(b->PMI_GamesDelAll->isEnabled());
  EXPECT_FALSE(b->PMI_GamesDel->isEnabled());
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
  // (75, 56) is the middle of the 150 x 112 thumbnail, inside the preview and clear of the mark.
  EXPECT_EQ(GetPixel(b->Thumbs().Picture(autoIndex), 75, 56), RGB(0, 0, 200));
  // Both files are rewritten green while the dialog is hidden.
  b->hide();
  folder.WriteSavedGame("autosaved.sv1", SavedState(3, 4), RGB(0, 150, 0));
  folder.WriteSavedGame("other.sv1", SavedState(3, 4), RGB(0, 150, 0));
  b->show();
  // Showing again rereads only the automatic save. other.sv1 keeps its cached blue picture.
  EXPECT_EQ(GetPixel(b->Thumbs().Picture(autoIndex), 75, 56), RGB(0, 150, 0));
  EXPECT_EQ(GetPixel(b->Thumbs().Picture(otherIndex), 75, 56), RGB(0, 0, 200));
}

TEST(Browser, TextsComeFromTheLanguageFile) {
  BrowserFolder folder;
  auto b = folder.Open(BrowserModes::kOpen);
  // The expected strings are the English texts. "Extra\nJigsaws" keeps its line break, and '&'
  // marks a menu accelerator.
  EXPECT_EQ(b->PC_Pages->tabText(0), "Jigsaws");
  EXPECT_EQ(b->PC_Pages->tabText(1), "Saved Games");
  EXPECT_EQ(b->PC_Pages->tabText(2), "New Game");
  EXPECT_EQ(b->B_Cancel->text(), "Cancel");
  EXPECT_EQ(b->B_Extra->text(), "Extra\nJigsaws");
  EXPECT_EQ(b->L_FileNameCap->text(), "File name:");
  EXPECT_EQ(b->PMI_JigsDel->text(), "&Delete");
  EXPECT_EQ(b->TS_Level->P_Rotation->Text(), "Rotation");
  EXPECT_EQ(b->TS_Level->P_FitToScreen->Text(), "Fit to screen");
  EXPECT_EQ(b->TS_Level->ShapePictures[1]->toolTip(), "Modern shapes");
  EXPECT_EQ(b->TS_Level->MixPictures[0]->toolTip(), "Scatter at random");
}

}  // namespace
}  // namespace orvik
