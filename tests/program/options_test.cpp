// The options dialog and the options command, headless.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "app_fixture.h"
#include "game/help_window.h"
#include "game/main_window.h"
#include "game/options_window.h"
#include "lang/language.h"
#include "platform/object_names.h"
#include "program/program.h"

namespace orvik {
namespace {

using test::MessageAnswers;
using test::ProgramFolder;
using test::StartedProgram;
using test::WaitFor;
using test::WhenModal;

// Looks up the named child of type T and records a non-fatal failure naming it when absent. The
// test goes on, and the null pointer is returned to the caller.
template <typename T>
T* Part(QWidget* window, const char* name) {
  T* part = Child<T>(window, name);
  EXPECT_NE(part, nullptr) << name;
  return part;
}

std::vector<uint8_t> BytesOf(const ImageBuffer& b) {
  // Copies Stride × Height bytes, so row padding is compared too. The stride is widened to int64_t
  // before multiplying; for example, a stride of 400 and a height of 300 give 120000 bytes.
  return std::vector<uint8_t>(b.Bits, b.Bits + static_cast<int64_t>(b.Stride) * b.Height);
}

int Chosen(QWidget* w, const char* list) {
  // Reads a combo box's current index through Part, so a missing box is reported by its name.
  return Part<QComboBox>(w, list)->currentIndex();
}

// Choosing a scheme fills in the play controls, and editing any of them afterwards moves the
// scheme list to "Other" (index 2).
TEST(Options, SchemesSetTheControlsAndAnyChangeShowsOther) {
  ProgramFolder folder;
  StartedProgram s(folder);
  s.Start();
  TF_Options& options = s.P->OptionsWindow();
  options.Preset({});
  options.SetPlayControls(kStandardScheme, true);
  options.show();
  auto* scheme = Part<QComboBox>(&options, "CB_PlayModes");
  EXPECT_EQ(scheme->currentIndex(), 0);
  // The activated signal is emitted because Qt sends it only for user choices, so setCurrentIndex
  // would not imitate picking a scheme.
  emit scheme->activated(1);                        // the user picks "Simple"
  EXPECT_EQ(Chosen(&options, "CB_PlayRotCW"), 3);   // Right
  EXPECT_EQ(Chosen(&options, "CB_PlayRotCCW"), 5);  // Right + Ctrl
  EXPECT_EQ(Chosen(&options, "CB_PlayMoveOW"), 1);  // Left + Ctrl
  EXPECT_TRUE(Part<QCheckBox>(&options, "CB_PlaySingleWin")->isChecked());
  EXPECT_TRUE(Part<QCheckBox>(&options, "CB_PlayClickToDrag")->isChecked());
  EXPECT_FALSE(Part<QComboBox>(&options, "CB_PlayMoveOW")->isEnabled());
  EXPECT_EQ(scheme->currentIndex(), 1);
  // Unlike activated, setCurrentIndex does fire the change signals, and those move the scheme to
  // "Other".
  Part<QComboBox>(&options, "CB_PlayRotCW")->setCurrentIndex(4);
  EXPECT_EQ(scheme->currentIndex(), 2);  // "Other"

  // The same entry for two actions is refused with the play page shown.
  MessageAnswers answers;
  // Index 5 is the entry the "Simple" scheme gave to CB_PlayRotCCW, so two actions now share one
  // entry.
  Part<QComboBox>(&options, "CB_PlayRotCW")->setCurrentIndex(5);
  auto* pages = Part<QTabWidget>(&options, "PC_Pages");
  pages->setCurrentIndex(0);
  // MessageAnswers collects the message text instead of showing a modal box. Pressing OK must keep
  // the dialog open and bring the play page to the front.
  QTest::mouseClick(Part<QPushButton>(&options, "B_Ok"), Qt::LeftButton);
  EXPECT_EQ(answers.Texts, std::vector<std::string>{
                               "The three mouse actions need three different buttons or keys."});
  EXPECT_EQ(pages->currentWidget()->objectName(), "TS_Play");
  EXPECT_TRUE(options.isVisible());
  // Help follows the page on top when asked.
  EXPECT_EQ(options.HelpTopic(), "play-mode.htm");
  // Page index 3 is the page whose help topic is effects.htm.
  pages->setCurrentIndex(3);
  EXPECT_EQ(options.HelpTopic(), "effects.htm");
  // Closes the dialog without applying anything, so no later test sees these settings.
  options.reject();
}

TEST(Options, TheCommandAppliesEveryChangeToTheGameInPlay) {
  ProgramFolder folder;
  folder.WriteJigsaw("Noise");
  // The "~" is checked below as the prefix of the File Open text.
  folder.WriteLanguage("plain", "~");  // a language without a help file
  StartedProgram s(folder);
  s.Start();
  ASSERT_TRUE(s.OpenJigsaw("Noise"));
  Game& g = s.P->GameInPlay();
  // The first five pieces are moved to board 1, so switching to single-board play has pieces to
  // bring back to board 0.
  for (int32_t i = 0; i < 5; ++i) g.Model.Pieces[i].Window = 1;
  const std::vector<uint8_t> maskBefore = BytesOf(g.View.MaskBuffer[0]);
  const ColorValue wood = g.Options.WoodColor;
  // The emboss style must not already be wood, or the last step would show no change.
  ASSERT_NE(g.Options.Emboss, EmbossStyle::kWood);

  // Single-board play, and another language: pieces come off the second board.
  WhenModal([](QWidget* w) {
    // WhenModal runs this once the options dialog is shown modally, and the OK click closes it.
    Part<QCheckBox>(w, "CB_PlaySingleWin")->click();
    auto* languages = Part<QListWidget>(w, "LV_LangList");
    // The list holds the default language at row 0 and "plain" at row 1.
    ASSERT_EQ(languages->count(), 2);
    EXPECT_EQ(languages->item(1)->text(), "plain");
    languages->setCurrentRow(1);
    // "plain" has no help file, so the dialog shows the no-help note.
    EXPECT_FALSE(Part<QLabel>(w, "L_LangNoHelp")->isHidden());
    QTest::mouseClick(Part<QPushButton>(w, "B_Ok"), Qt::LeftButton);
  });
  s.P->Main().Action(Command::kOptions)->trigger();
  for (const Piece& p : g.Model.Pieces) EXPECT_EQ(p.Window, 0);
  EXPECT_EQ(g.View.ShownBoard, 0);
  EXPECT_FALSE(s.P->Main().Action(Command::kGameWin2)->isEnabled());
  EXPECT_EQ(s.P->Main().Action(Command::kFileOpen)->text().toStdString().rfind("~", 0), 0u);
  // With no help in "plain", the help file stays the English one.
  EXPECT_EQ(s.P->Names().HelpFile, folder.Dir() + "/language/english.qch");
  EXPECT_EQ(BytesOf(g.View.MaskBuffer[0]), maskBefore);  // nothing embossed anew

  // A new wood colour alone redraws, without embossing again.
  const std::vector<uint8_t> boardBefore = BytesOf(g.View.WindowBuffer[0]);
  WhenModal([](QWidget* w) {
    auto* options = static_cast<TF_Options*>(w);
    // This hook stands in for the colour dialog. Returning true accepts the colour it has set.
    options->ChooseColor = [](ColorValue& c) {
      c = RGB(200, 40, 40);
      return true;
    };
    // Wood is picked first so the wood colour swatch takes the press. The look is then set back to
    // paper, so only the colour changes.
    Part<QRadioButton>(w, "RB_VisualEmboss4")->click();
    QTest::mousePress(Part<QLabel>(w, "S_ViewEmbossWoodColor"), Qt::LeftButton);
    Part<QRadioButton>(w, "RB_VisualEmboss1")->click();  // back to paper
    QTest::mouseClick(Part<QPushButton>(w, "B_Ok"), Qt::LeftButton);
  });
  s.P->Main().Action(Command::kOptions)->trigger();
  EXPECT_EQ(g.Options.WoodColor, RGB(200, 40, 40));
  EXPECT_NE(g.Options.WoodColor, wood);
  // The emboss style is unchanged, so the masks keep their bytes.
  EXPECT_EQ(BytesOf(g.View.MaskBuffer[0]), maskBefore);

  // The wood look: the masks are embossed anew, and the board shows it.
  WhenModal([](QWidget* w) {
    Part<QRadioButton>(w, "RB_VisualEmboss4")->click();
    QTest::mouseClick(Part<QPushButton>(w, "B_Ok"), Qt::LeftButton);
  });
  s.P->Main().Action(Command::kOptions)->trigger();
  EXPECT_EQ(g.Options.Emboss, EmbossStyle::kWood);
  EXPECT_NE(BytesOf(g.View.MaskBuffer[0]), maskBefore);
  EXPECT_NE(BytesOf(g.View.WindowBuffer[0]), boardBefore);
}

}  // namespace
}  // namespace orvik

namespace orvik {
namespace {

using test::ProgramFolder;
using test::StartedProgram;

TEST(Help, TopicsOpenInTheHelpViewerAndItsTextCanBeSearched) {
  ProgramFolder folder;
  // The built help file is copied into the program folder, so the viewer has real pages to show.
  std::filesystem::copy_file(ORVIK_HELP_QCH, folder.Dir() + "/language/english.qch");
  StartedProgram s(folder);
  s.Start();
  TF_HelpViewer& viewer = s.P->HelpViewer();
  EXPECT_FALSE(viewer.isVisible());
  // F1 over the main window opens the contents.
  s.P->Main().Action(Command::kHelpCont)->trigger();
  ASSERT_TRUE(viewer.isVisible());
  EXPECT_TRUE(viewer.CurrentPage().toString().endsWith("/doc/cont-kesu.htm"));
  EXPECT_TRUE(viewer.PageText().contains("jigsaw", Qt::CaseInsensitive));
  // Every topic a window opens is a page of the help.
  for (const char* topic : {"open.htm", "save.htm", "sound.htm", "play-mode.htm", "effects.htm",
                            "language.htm", "options.htm", "download.htm"}) {
    s.P->Commands().ShowHelpTopic(topic);
    EXPECT_TRUE(viewer.CurrentPage().toString().endsWith(topic));
    // More than 200 characters shows that a real page loaded for the topic.
    EXPECT_GT(viewer.PageText().size(), 200) << topic;
  }
  // Search returns the number of hits, so a made-up word must give 0.
  EXPECT_GT(viewer.Search("pocket"), 0);
  EXPECT_EQ(viewer.Search("xylophonequark"), 0);
}

}  // namespace
}  // namespace orvik

namespace orvik {
namespace {

TEST(Options, AnotherLanguageReachesTheToolkitsOwnTexts) {
  ProgramFolder folder;
  // The shipped German language file sits beside the default one in the test folder.
  std::filesystem::copy_file(ORVIK_SOURCE_DIR "/data/language/german.lng",
                             folder.Dir() + "/language/german.lng");
  StartedProgram s(folder);
  s.Start();
  test::WhenModal([](QWidget* w) {
    auto* languages = Child<QListWidget>(w, "LV_LangList");
    ASSERT_EQ(languages->item(1)->text(), "german");
    languages->setCurrentRow(1);
    QTest::mouseClick(Child<QPushButton>(w, "B_Ok"), Qt::LeftButton);
  });
  s.P->Main().Action(Command::kOptions)->trigger();
  EXPECT_EQ(s.P->Main().Action(Command::kFileOpen)->text(), "&Puzzle öffnen...");
  // Message boxes and the colour dialog speak the language too.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Ja");
  test::WhenModal([](QWidget* w) {
    // Row 0 is the default language. Choosing it must also take the toolkit's translation away
    // again.
    Child<QListWidget>(w, "LV_LangList")->setCurrentRow(0);
    QTest::mouseClick(Child<QPushButton>(w, "B_Ok"), Qt::LeftButton);
  });
  s.P->Main().Action(Command::kOptions)->trigger();
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
}

}  // namespace
}  // namespace orvik
