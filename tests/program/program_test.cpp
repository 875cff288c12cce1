/*
 * Drives the whole program through the StartedProgram and ProgramFolder helpers. Each test writes
 * jigsaws, saved games or a language into a program folder and starts the program. It answers the
 * program's modal windows and message boxes ahead of time with WhenModal and MessageAnswers. It
 * then checks what the program leaves behind: enabled commands and toolbar entries, what the save
 * question does to the file on disk, which settings reach orvik.ini and return at the next start,
 * full screen, the progress and about windows, the platform choice and the program folder. WaitFor
 * polls a condition, so a test goes on only once start-up or a window change has finished.
 */
#include "program/program.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>

#include "app_fixture.h"
#include "browser/browser.h"
#include "formats/settings.h"
#include "game/about_window.h"
#include "game/image_info.h"
#include "game/main_window.h"
#include "game/progress_window.h"
#include "game/quick_help.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "platform/object_names.h"
#include "support/test_images.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;
using test::MessageAnswers;
using test::ProgramFolder;
using test::StartedProgram;
using test::WaitFor;
using test::WhenModal;

TEST(Program, AFirstStartOffersTheBrowserAndWithoutAChoiceNoGameIsLoaded) {
  ProgramFolder folder;
  folder.WriteJigsaw("Sky");
  StartedProgram s(folder);
  bool browserShown = false;
  // The handler answers the browser as a user who closes it without choosing, by rejecting it, and
  // records from the object name that the browser was the window that came up.
  WhenModal([&](QWidget* w) {
    browserShown = w->objectName() == "F_DirViewOrvik";
    static_cast<QDialog*>(w)->reject();
  });
  s.P->Start();
  // ASSERT rather than EXPECT, because every later check would read a program still part-way
  // through starting.
  ASSERT_TRUE(WaitFor([&] { return s.P->FinishedStarting(); }));
  EXPECT_TRUE(browserShown);
  EXPECT_FALSE(s.P->GameInPlay().Flags.JigLoaded);
  TF_Main& main = s.P->Main();
  EXPECT_EQ(main.windowTitle(), "Orvik Jigsaw Kesu");
  EXPECT_TRUE(main.isEnabled());
  // With no jigsaw loaded, each command that needs a game stays off; InfoOf names the offending
  // command in the failure message.
  for (Command off : {Command::kFileSave, Command::kFileSaveAs, Command::kGame,
                      Command::kFileSaveImage, Command::kGameArrange}) {
    EXPECT_FALSE(main.Action(off)->isEnabled()) << InfoOf(off).Item;
  }
  EXPECT_TRUE(main.Action(Command::kFileOpen)->isEnabled());
  EXPECT_TRUE(main.Action(Command::kFileDownload)->isEnabled());
  EXPECT_TRUE(main.Action(Command::kOptions)->isEnabled());  // settings change without a game too
  EXPECT_FALSE(main.ToolBar().Entry(ToolId::kSave).Enabled);
  EXPECT_TRUE(main.ToolBar().Entry(ToolId::kOpen).Enabled);
  // The credits item is expected to be hidden, not merely disabled.
  EXPECT_FALSE(main.Action(Command::kHelpCredits)->isVisible());
  // The quick help shows at the main window's right, centred down.
  TF_Help& help = s.P->QuickHelp();
  EXPECT_TRUE(help.isVisible());
  const QRect m = main.frameGeometry();
  // The help sits ten pixels in from the main frame's right edge. For a frame at x 0 and 800 wide,
  // with a help window 200 wide, the help's x is 0 + 800 - 200 - 10 = 590.
  EXPECT_EQ(help.x(), m.left() + m.width() - help.width() - 10);
  // The texts of the language are on the windows.
  EXPECT_EQ(main.Action(Command::kFileOpen)->text(), "&Open Jigsaw...");
  EXPECT_EQ(main.ToolBar().Entry(ToolId::kOpen).Image->toolTip(), "Open a jigsaw or a saved game");
}

TEST(Program, TheSavePromptsAnswersDecideWhetherTheGameIsReplaced) {
  ProgramFolder folder;
  folder.WriteSavedGame("Kept");
  StartedProgram s(folder);
  s.Start();
  const std::string path = folder.Jigsaws() + "Kept.sv1";
  // After opening, the saved game's own path becomes sSolve, which is the file a plain Yes later
  // saves to.
  s.P->Session().OpenFile(path, true);
  ASSERT_TRUE(s.P->GameInPlay().Flags.JigLoaded);
  EXPECT_EQ(s.P->Names().sSolve, path);
  ProgramFlags& flags = s.P->GameInPlay().Flags;
  // The file time taken here shows below that neither No nor Cancel writes the file.
  const auto before = fs::last_write_time(path);
  {
    // MessageAnswers queues the replies for the message boxes and collects their texts. No lets
    // the game be replaced without saving, so the call returns true.
    MessageAnswers answers({MsgResult::kNo});
    flags.ModifiedSinceSave = true;
    EXPECT_TRUE(s.P->Session().QuerySaveChanges());
    ASSERT_EQ(answers.Texts.size(), 1u);
    EXPECT_NE(answers.Texts[0].find("Do you want to save it?"), std::string::npos);
  }
  {
    MessageAnswers answers({MsgResult::kCancel});
    // Cancel refuses the replacement, so the caller is told to keep the game in play.
    EXPECT_FALSE(s.P->Session().QuerySaveChanges());
  }
  EXPECT_EQ(fs::last_write_time(path), before) << "nothing saved yet";
  {
    // Yes saves to the game's own file.
    MessageAnswers answers({MsgResult::kYes});
    // Moving a piece gives the save something to write. The X read back from the file must equal
    // the one in memory.
    s.P->GameInPlay().Model.Pieces[0].X += 7;
    EXPECT_TRUE(s.P->Session().QuerySaveChanges());
    EXPECT_FALSE(flags.ModifiedSinceSave);
    // The header is read first because the content reader needs it to read the rest.
    auto header = ReadSavedGameHeader(path);
    ASSERT_TRUE(header.ok());
    auto content = ReadSavedGameContent(path, *header);
    ASSERT_TRUE(content.ok());
    EXPECT_EQ(content->Pieces[0].X, s.P->GameInPlay().Model.Pieces[0].X);
  }
  {
    // A game that came from the automatic save (named in another case) is saved through the
    // browser, never over that file; leaving the browser keeps the game unreplaced.
    MessageAnswers answers({MsgResult::kYes});
    // The copy gives the folder an automatic save whose contents are a real saved game.
    fs::copy_file(path, folder.Jigsaws() + "autosaved.sv1", fs::copy_options::overwrite_existing);
    s.P->Session().OpenFile(folder.Jigsaws() + "AUTOSAVED.SV1", true);
    flags.ModifiedSinceSave = true;
    bool saveMode = false;
    WhenModal([&](QWidget* w) {
      // The browser must come up in save mode, which means the game was about to be saved under a
      // new name and not over the automatic save.
      saveMode = static_cast<TF_DirViewOrvik*>(w)->BrowserMode == BrowserModes::kSave;
      static_cast<QDialog*>(w)->reject();
    });
    // Rejecting the browser saves nothing, so the call returns false and the game is not replaced.
    EXPECT_FALSE(s.P->Session().QuerySaveChanges());
    EXPECT_TRUE(saveMode);
  }
  {
    // Yes with a save that fails: the message is shown and nothing goes on to lose the game.
    flags.ModifiedSinceSave = false;
    s.P->Session().OpenFile(path, true);
    flags.ModifiedSinceSave = true;
    fs::remove(path);
    fs::create_directory(path);  // a folder where the file was: it cannot be replaced
    // There are two replies: Yes to the save question, then Ok to the message reporting that the
    // save failed.
    MessageAnswers answers({MsgResult::kYes, MsgResult::kOk});
    EXPECT_FALSE(s.P->Session().QuerySaveChanges());
    EXPECT_EQ(answers.Texts.size(), 2u) << "the question and the failure";
    // The flag stays set, so the unsaved changes are asked about again later. BusyFlag must be
    // cleared on this failure path as well.
    EXPECT_TRUE(flags.ModifiedSinceSave);
    EXPECT_FALSE(flags.BusyFlag);
  }
}

TEST(Program, ACancelledCloseKeepsTheWindowAndTheGame) {
  ProgramFolder folder;
  folder.WriteSavedGame("Open");
  StartedProgram s(folder);
  s.Start();
  s.P->Session().OpenFile(folder.Jigsaws() + "Open.sv1", true);
  s.P->GameInPlay().Flags.ModifiedSinceSave = true;
  MessageAnswers answers({MsgResult::kCancel});
  // close() returns false when the close is refused, here by the Cancel answer to the save
  // question.
  EXPECT_FALSE(s.P->Main().close());
  EXPECT_TRUE(s.P->Main().isVisible());
  EXPECT_TRUE(s.P->GameInPlay().Flags.JigLoaded);
  EXPECT_FALSE(s.P->GameInPlay().Flags.BusyFlag);
  // Settings are written only when a close goes through, so the refused close leaves no settings
  // file behind.
  EXPECT_FALSE(fs::exists(folder.Dir() + "/orvik.ini")) << "no settings written";
}

TEST(Program, SettingsAreWrittenAtTheEndAndReadAtTheNextStart) {
  ProgramFolder folder;
  folder.WriteSavedGame("One");
  folder.WriteSavedGame("Two");
  {
    // The inner scope ends the first run, so its settings are on disk before the second run reads
    // them.
    StartedProgram s(folder);
    s.Start();
    s.P->Session().OpenFile(folder.Jigsaws() + "One.sv1", true);
    // Opening Two after One puts Two first in the recent list.
    s.P->Session().OpenFile(folder.Jigsaws() + "Two.sv1", true);
    s.P->Browser().Records.NewGameDefaults.Level = 11;
    s.P->QuickHelp().SetShowAtStart(false);
    s.P->GameInPlay().Options.Controls.ClickToDrag = 1;
    s.P->Main().SetFullScreen(true);
    // No answers the save question if the close asks it, so the close goes through.
    MessageAnswers answers({MsgResult::kNo});
    EXPECT_TRUE(s.P->Main().close());
  }
  // The file is read directly, checking what was written apart from the program that wrote it.
  const Settings stored = LoadSettings(folder.Dir() + "/orvik.ini");
  EXPECT_EQ(stored.Level, 11);
  EXPECT_FALSE(stored.QuickHelp);
  EXPECT_TRUE(stored.FullScreen);
  EXPECT_EQ(stored.Controls.ClickToDrag, 1);
  EXPECT_EQ(stored.RecentFiles,
            (std::vector<std::string>{folder.Jigsaws() + "Two.sv1", folder.Jigsaws() + "One.sv1"}));
  StartedProgram again(folder);
  QString offered;
  WhenModal([&](QWidget* w) {
    // The browser of the second start should hold the last file in its file-name field.
    offered = Child<QLineEdit>(w, "E_FileName")->text();
    static_cast<QDialog*>(w)->reject();
  });
  again.P->Start();
  ASSERT_TRUE(WaitFor([&] { return again.P->FinishedStarting(); }));
  EXPECT_EQ(offered, "Two.sv1") << "the last file is offered";
  EXPECT_EQ(again.P->Browser().Records.NewGameDefaults.Level, 11);
  EXPECT_FALSE(again.P->QuickHelp().isVisible());
  EXPECT_TRUE(again.P->Main().FullScreen());
  EXPECT_TRUE(again.P->Main().Action(Command::kFullScreen)->isChecked());
  EXPECT_EQ(again.P->GameInPlay().Options.Controls.ClickToDrag, 1);
  // Recent menu items carry a numbered mnemonic before the full path.
  EXPECT_EQ(again.P->Main().RecentItem(0)->text().toStdString(),
            "&1. " + folder.Jigsaws() + "Two.sv1");
  EXPECT_TRUE(again.P->Main().RecentItem(1)->isVisible());
  // Only two files were opened, so the third recent item stays hidden.
  EXPECT_FALSE(again.P->Main().RecentItem(2)->isVisible());
}

TEST(Program, RecentFilesKeepTheirNamesOnceEachAndAtMostFour) {
  ProgramFolder folder;
  StartedProgram s(folder);
  s.Start();
  // The expected list traces as follows. a gives [a]. b gives [b,a]. A.AST replaces a, since the
  // names match apart from case, giving [A,b]. c gives [c,A,b] and d gives [d,c,A,b]. e gives
  // [e,d,c,A], and b drops off as the fifth entry.
  for (const char* p : {"/j/a.ast", "/j/b.ast", "/j/A.AST", "/j/c.ast", "/j/d.ast", "/j/e.ast"}) {
    s.P->Settings().AddRecentFile(p);
  }
  EXPECT_EQ(s.P->Settings().RecentFiles(),
            (std::vector<std::string>{"/j/e.ast", "/j/d.ast", "/j/c.ast", "/j/A.AST"}));
  // The fourth item shows the spelling of the later add, A.AST, and not a.ast.
  EXPECT_EQ(s.P->Main().RecentItem(3)->text(), "&4. /j/A.AST");
}

// Every caption, menu item and hint follows a language change.
TEST(Program, AnotherLanguageChangesEveryCaption) {
  ProgramFolder folder;
  // Each text of the language written here is expected to begin with "T:", so any caption still in
  // the default language fails the startsWith check.
  folder.WriteLanguage("testish", "T:");
  StartedProgram s(folder);
  s.Start();
  ASSERT_TRUE(s.P->Settings().LoadLanguageNamed("testish"));
  int checked = 0;
  // Each call counts one check, so the total at the end shows the loops really found the widgets.
  auto expectTranslated = [&](const QString& text, const QString& what) {
    EXPECT_TRUE(text.startsWith("T:")) << what.toStdString() << ": " << text.toStdString();
    ++checked;
  };
  TF_Main& main = s.P->Main();
  for (QMenu* menu : {&main.MainMenu(), &main.ContextMenu()}) {
    for (QAction* a : menu->findChildren<QAction*>()) {
      // Separators, actions not named MI_ and actions whose data is 100 or more are left out of
      // the check.
      if (a->isSeparator() || !a->objectName().startsWith("MI_") || a->data().toInt() >= 100) {
        continue;
      }
      expectTranslated(a->text(), a->objectName());
    }
  }
  for (QLabel* image : main.ToolBar().findChildren<QLabel*>()) {
    if (image->objectName().startsWith("BI_"))
      expectTranslated(image->toolTip(), image->objectName());
  }
  TF_DirViewOrvik& browser = s.P->Browser();
  auto* pages = Child<QTabWidget>(&browser, "PC_Pages");
  for (int i = 0; i < pages->count(); ++i) expectTranslated(pages->tabText(i), "browser page");
  expectTranslated(Child<QPushButton>(&browser, "B_Cancel")->text(), "B_Cancel");
  TF_Info& info = s.P->Info();
  expectTranslated(info.windowTitle(), "info caption");
  for (const char* name : {"L_JigCap", "L_PieceNumCap", "L_UnsolvedPieceNumCap", "L_Rotation"}) {
    expectTranslated(Child<QLabel>(&info, name)->text(), name);
  }
  TF_Help& help = s.P->QuickHelp();
  expectTranslated(help.windowTitle(), "quick help caption");
  for (const char* name :
       {"L_Click", "L_Contents", "L_Open", "L_Download", "L_Menu", "L_RotateCW", "L_RotateCCW",
        "L_Ctrl", "L_Ctrl1", "L_MoveOW", "L_Switch", "L_Spacebar"}) {
    expectTranslated(Child<QLabel>(&help, name)->text(), name);
  }
  expectTranslated(Child<QCheckBox>(&help, "CB_Show")->text(), "CB_Show");
  // Requiring more than 70 checks guards against findChildren or the name filters quietly matching
  // nothing.
  EXPECT_GT(checked, 70);
  // A language without its file changes nothing and says so.
  MessageAnswers answers;
  EXPECT_FALSE(s.P->Settings().LoadLanguageNamed("missing"));
  ASSERT_EQ(answers.Texts.size(), 1u);
  EXPECT_NE(answers.Texts[0].find("missing.lng"), std::string::npos);
  // The failed load leaves the earlier language in place.
  EXPECT_TRUE(main.Action(Command::kFileOpen)->text().startsWith("T:"));
}

TEST(Program, FullScreenOffBringsTheWindowBackInsideTheWorkArea) {
  ProgramFolder folder;
  StartedProgram s(folder);
  s.Start();
  TF_Main& main = s.P->Main();
  const QRect work = main.Work().Area;
  main.showNormal();
  // The window extends 40 pixels left, 30 up, 300 right and 200 down beyond the work area, so
  // leaving full screen must both move it and shrink it.
  main.setGeometry(work.adjusted(-40, -30, 300, 200));
  main.SetFullScreen(true);
  EXPECT_TRUE(main.FullScreen());
  EXPECT_FALSE(main.ToolBar().Entry(ToolId::kClose).Image->isHidden())
      << "the close button shows in full-screen mode";
  EXPECT_TRUE(main.ToolBar().Entry(ToolId::kFullScreen).Down);
  main.SetFullScreen(false);
  EXPECT_FALSE(main.FullScreen());
  EXPECT_TRUE(work.contains(main.geometry())) << "inside the work area";
  EXPECT_FALSE(main.ToolBar().Entry(ToolId::kFullScreen).Down);
  EXPECT_TRUE(main.ToolBar().Entry(ToolId::kClose).Image->isHidden());
  // A change of the screen gives a full-screen window the whole screen again.
  main.SetFullScreen(true);
  EXPECT_TRUE(main.isFullScreen());
  // The window is shrunk while still flagged full screen. ScreenChanged must then restore the
  // whole screen, and the geometry is polled because the window system may apply it later.
  main.setGeometry(10, 10, 400, 300);
  main.ScreenChanged();
  EXPECT_TRUE(main.isFullScreen());
  EXPECT_TRUE(WaitFor([&] { return main.geometry() == main.screen()->geometry(); }));
  main.SetFullScreen(false);
}

TEST(ProgressWindow, TheBarFollowsTheStepsAndTheOtherWindowsWait) {
  TF_Progress progress(Skin::BuiltIn());
  QWidget other;
  other.show();
  // The windows to disable are given as a callback, so the list is read at each start.
  progress.SetWindowsToDisable([&] { return std::vector<QWidget*>{&other}; });
  progress.ProgressStart("Working", 23);
  EXPECT_TRUE(progress.Showing());
  EXPECT_FALSE(other.isEnabled());
  progress.ProgressStep(1);
  EXPECT_EQ(progress.FillWidth(), 10);  // 1 x 230 / 23
  // At the last of 23 steps the bar is full: 23 x 230 / 23 = 230.
  progress.ProgressStep(23);
  EXPECT_EQ(progress.FillWidth(), 230);
  progress.ProgressStart("Again", 4);
  EXPECT_EQ(progress.FillWidth(), 0) << "a second start begins anew";
  progress.ProgressDone();
  EXPECT_FALSE(progress.Showing());
  EXPECT_TRUE(other.isEnabled());
  // Dragged by its panel.
  progress.ProgressStart("Drag", 2);
  const QPoint at = progress.pos();
  // The press at (150,90) and the move to (170,95) drag the window by (20,5).
  QTest::mousePress(&progress, Qt::LeftButton, {}, QPoint(150, 90));
  QTest::mouseMove(&progress, QPoint(170, 95));
  QTest::mouseRelease(&progress, Qt::LeftButton, {}, QPoint(170, 95));
  EXPECT_EQ(progress.pos(), at + QPoint(20, 5));
  progress.ProgressDone();
}

TEST(AboutWindow, TheSplashIgnoresClicksAndTheAboutBoxClosesOnOne) {
  TF_AboutOrvikKesu splash(TF_AboutOrvikKesu::Use::kSplash, "CREDITS");
  splash.show();
  // A click on the splash's background leaves it open.
  QTest::mouseClick(Child<QLabel>(&splash, "I_Bkg"), Qt::LeftButton);
  EXPECT_TRUE(splash.isVisible());
  EXPECT_EQ(Child<QLabel>(&splash, "L_Product")->text(), "Orvik Jigsaw");
  EXPECT_EQ(Child<QLabel>(&splash, "L_Product")->palette().color(QPalette::WindowText),
            QColor(255, 82, 43));
  EXPECT_EQ(Child<QLabel>(&splash, "L_Sub")->palette().color(QPalette::WindowText),
            QColor(186, 82, 43));
  EXPECT_EQ(Child<QLabel>(&splash, "L_Version")->text(), kVersionText);
  TF_AboutOrvikKesu about(TF_AboutOrvikKesu::Use::kAbout, "CREDITS");
  about.show();
  // The about box hides the frame label and shows a credits button.
  EXPECT_TRUE(Child<QLabel>(&about, "B_Frame")->isHidden());
  ASSERT_NE(Child<QPushButton>(&about, "B_Credits"), nullptr);
  // A click on a label, here the date, accepts and closes the about box.
  QTest::mouseClick(Child<QLabel>(&about, "L_Date"), Qt::LeftButton);
  EXPECT_EQ(about.result(), QDialog::Accepted);
  EXPECT_FALSE(about.isVisible());
}

TEST(Platform, AWaylandSessionWithXWaylandRunsOnX11UnlessTheUserChose) {
  struct Case {
    std::map<std::string, std::string> Env;
    std::string Platform;
  };
  // A Wayland session is recognised by WAYLAND_DISPLAY or by XDG_SESSION_TYPE. It is sent to X11
  // ("xcb") only when DISPLAY shows that XWayland is there and QT_QPA_PLATFORM has not been set by
  // the user. An empty result leaves the platform to Qt.
  const Case cases[] = {
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb"},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, "xcb"},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, ""},  // no XWayland: Wayland it is
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}, ""},
      {{{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, ""},
  };
  for (const Case& c : cases) {
    // The lookup returns an empty string for an unset variable, so unset and empty are the same to
    // the function.
    const std::string chosen = PlatformForPlacedWindows([&](const char* name) {
      const auto it = c.Env.find(name);
      return it == c.Env.end() ? std::string() : it->second;
    });
    // The size of the environment identifies the failing case in the message.
    EXPECT_EQ(chosen, c.Platform) << c.Env.size();
  }
}

TEST(Platform, AnInstalledCopyPlaysFromTheUsersFolderKeptUpToDateWithoutLosingTheirFiles) {
  namespace fs = std::filesystem;
  const std::string root = test::MakeTempDir();
  const std::string exeDir = root + "/lib/orvik-kesu", user = root + "/home/orvik-kesu";
  const auto write = [](const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  };
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  fs::create_directories(exeDir + "/jigsaws");
  fs::create_directories(exeDir + "/language");
  write(exeDir + "/jigsaws/Sample.ast", "shipped 1");
  write(exeDir + "/language/english.lng", "texts 1");
  std::string error;
  // A copy the user built or unpacked plays from its own folder.
  EXPECT_EQ(ChooseProgramFolder(exeDir, user, &error), exeDir + "/");
  EXPECT_FALSE(fs::exists(user));
  // An installed one never does, even where the user may write (as root may): what the game
  // writes stays out of the folder the package manager owns.
  write(exeDir + "/" + kInstalledMark, "orvik-kesu 1.0.0\n");
  EXPECT_EQ(ChooseProgramFolder(exeDir, user, &error), user + "/") << error;
  EXPECT_EQ(read(user + "/jigsaws/Sample.ast"), "shipped 1");
  EXPECT_EQ(read(user + "/language/english.lng"), "texts 1");
  EXPECT_FALSE(fs::exists(user + "/" + kInstalledMark)) << "the mark is not copied";
  // The user's own files, and a shipped jigsaw they changed.
  write(user + "/orvik.ini", "settings");
  write(user + "/jigsaws/Mine.sv1", "a saved game");
  write(user + "/language/klingon.lng", "their own language");
  write(user + "/jigsaws/Sample.ast", "changed by the user");
  // The same version again changes nothing; a new one brings its shipped files up to date.
  write(exeDir + "/language/english.lng", "texts 2");
  // The mark still holds the same version, so the changed shipped language is not copied.
  ChooseProgramFolder(exeDir, user, &error);
  EXPECT_EQ(read(user + "/language/english.lng"), "texts 1");
  // A new version in the mark refreshes the shipped language. The jigsaw the user changed, the
  // settings and the user's own files all stay as they were.
  write(exeDir + "/" + kInstalledMark, "orvik-kesu 1.1.0\n");
  EXPECT_EQ(ChooseProgramFolder(exeDir, user, &error), user + "/") << error;
  EXPECT_EQ(read(user + "/language/english.lng"), "texts 2");
  EXPECT_EQ(read(user + "/jigsaws/Sample.ast"), "changed by the user");
  EXPECT_EQ(read(user + "/orvik.ini"), "settings");
  EXPECT_EQ(read(user + "/jigsaws/Mine.sv1"), "a saved game");
  EXPECT_EQ(read(user + "/language/klingon.lng"), "their own language");
  fs::remove_all(root);
}

}  // namespace
}  // namespace orvik
