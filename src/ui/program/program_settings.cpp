/*
 * ProgramSettings moves the settings between the settings file and the running game and its
 * windows. LoadSettings starts from defaults with English loaded, reads the file if there is one,
 * and copies it into the play options, the windows and the recent list; it then switches language
 * and help only when their files exist. SaveSettings copies the game and window state back and
 * writes the file, showing a message if that fails. LoadLanguageNamed applies a loaded language to
 * every window, and AddRecentFile keeps recent_ and the File menu items in step.
 */
#include "program/program_settings.h"

#include <QApplication>
#include <QLibraryInfo>

#include "browser/browser.h"
#include "browser/download_window.h"
#include "core/file_bytes.h"
#include "core/text.h"
#include "game/help_window.h"
#include "game/image_info.h"
#include "game/main_window.h"
#include "game/options_window.h"
#include "game/pocket_set.h"
#include "game/quick_help.h"
#include "game/thumbnail_window.h"
#include "jigsaws/browser_rules.h"
#include "lang/language.h"
#include "platform/message_box.h"

namespace orvik {

ProgramSettings::ProgramSettings(ProgramState& state, GameWindows& windows)
    : state_(state), w_(windows) {}

void ProgramSettings::LoadSettings() {
  Settings& settings = state_.Current;
  FileNames& names = state_.Names;
  PlayOptions& options = state_.Play.Options;
  // Every window starts from the defaults; the file changes what it holds.
  settings = Settings{};
  // English is set first, so the texts and help stay usable if the chosen language cannot be
  // loaded.
  names.HelpFile = LangHelpPath(names.LanguageDir, "english");
  LoadLanguageNamed("english");
  // Without a settings file, the defaults above stay.
  if (FileExists(names.SettingsFile)) settings = orvik::LoadSettings(names.SettingsFile);
  names.MakerSite = settings.MakerSite.empty() ? kMakerSite : settings.MakerSite;
  NewGameDefaultsFromSettings(settings, w_.Browser->Records.NewGameDefaults);
  options.Emboss = settings.Emboss;
  options.WoodColor = settings.WoodColor;
  options.Sound = settings.Sound;
  options.ShowConj = settings.ShowConj;
  options.Controls = settings.Controls;
  w_.QuickHelp->ShowControls(settings.Controls);
  // The window changes only when the stored full-screen state differs, and it is told of its new
  // size.
  if (settings.FullScreen != w_.Main->FullScreen()) {
    w_.Main->SetFullScreen(settings.FullScreen);
    if (w_.Main->OnResized) w_.Main->OnResized();
  }
  recent_ = settings.RecentFiles;
  ShowRecentFiles();
  // Another language is loaded only when its file exists. Otherwise English stays and the message
  // of a failed load never appears.
  if (settings.Lang != "english" && FileExists(LangFilePath(names.LanguageDir, settings.Lang))) {
    LoadLanguageNamed(settings.Lang);
  }
  if (FileExists(LangHelpPath(names.LanguageDir, settings.Lang))) {
    names.HelpFile = LangHelpPath(names.LanguageDir, settings.Lang);
  }
  w_.QuickHelp->SetShowAtStart(settings.QuickHelp);
}

void ProgramSettings::SaveSettings() {
  Settings& settings = state_.Current;
  const PlayOptions& options = state_.Play.Options;
  StoreNewGameDefaults(w_.Browser->Records.NewGameDefaults, settings);
  settings.Emboss = options.Emboss;
  settings.WoodColor = options.WoodColor;
  settings.Sound = options.Sound;
  settings.ShowConj = options.ShowConj;
  settings.Controls = options.Controls;
  settings.FullScreen = w_.Main->FullScreen();
  settings.RecentFiles = recent_;
  settings.QuickHelp = w_.QuickHelp->ShowAtStart();
  if (auto saved = orvik::SaveSettings(state_.Names.SettingsFile, settings); !saved) {
    ShowMessageBox(w_.Main, saved.error().Message, MsgIcon::kExclamation);
  }
}

// On failure, Current.Lang keeps its previous name.
bool ProgramSettings::LoadLanguageNamed(const std::string& name) {
  std::string message;
  if (!LoadLanguage(LangFilePath(state_.Names.LanguageDir, name), &message)) {
    ShowMessageBox(w_.Main, message, MsgIcon::kExclamation);
    return false;
  }
  state_.Current.Lang = name;
  ApplyLanguage();
  return true;
}

void ProgramSettings::ChooseHelpFile(const std::string& language) {
  const std::string help = LangHelpPath(state_.Names.LanguageDir, language);
  state_.Names.HelpFile =
      FileExists(help) ? help : LangHelpPath(state_.Names.LanguageDir, "english");
}

void ProgramSettings::ApplyLanguage() {
  // The toolkit's own texts (message box buttons, the colour dialog) in the same language.
  const std::string qtLanguage = GetLangText(LangSection::kAll, "QtLanguage");
  // The toolkit translator is reloaded only when QtLanguage changes. An empty value or "en" leaves
  // none installed after the old one is removed.
  if (qtLanguage != qtLanguage_) {
    qtLanguage_ = qtLanguage;
    QCoreApplication::removeTranslator(&qtTexts_);
    if (!qtLanguage.empty() && qtLanguage != "en" &&
        qtTexts_.load(QString::fromStdString("qtbase_" + qtLanguage),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(&qtTexts_);
    }
  }
  auto mainText = [](const std::string& key) {
    return QString::fromStdString(GetLangText(LangSection::kMainForm, key));
  };
  // Each command's text comes from its Item key in the main form section.
  for (const CommandInfo& c : CommandTable()) w_.Main->Action(c.Id)->setText(mainText(c.Item));
  Toolbar& toolbar = w_.Main->ToolBar();
  for (QLabel* image : toolbar.findChildren<QLabel*>()) {
    // Only toolbar labels named with BI_, or I_Toolbar itself, get a tooltip, taken from the key
    // of the same name.
    if (image->objectName().startsWith("BI_") || image->objectName() == "I_Toolbar") {
      image->setToolTip(mainText(image->objectName().toStdString()));
    }
  }
  w_.Browser->ApplyLanguage();
  w_.Download->ApplyLanguage();
  w_.Options->ApplyLanguage();
  w_.HelpViewer->ApplyLanguage();
  w_.Info->ApplyLanguage();
  w_.Pockets->ApplyLanguage();
  w_.Thumbnail->SetCaption(
      QString::fromStdString(GetLangText(LangSection::kThumbnail, "FormCaption")));
  w_.Thumbnail->setWindowTitle(w_.Thumbnail->Caption());
  w_.QuickHelp->ApplyLanguage();
}

void ProgramSettings::AddRecentFile(const std::string& path) {
  if (path.empty()) return;
  // Names that differ only in case are one file to the game; the latest spelling is kept.
  std::erase_if(recent_, [&](const std::string& r) { return SameIgnoringCase(r, path); });
  recent_.insert(recent_.begin(), path);
  // The oldest entries beyond kMaxRecentFiles are dropped.
  if (recent_.size() > static_cast<size_t>(kMaxRecentFiles)) recent_.resize(kMaxRecentFiles);
  ShowRecentFiles();
}

void ProgramSettings::ShowRecentFiles() {
  for (int i = 0; i < kMaxRecentFiles; ++i) {
    QAction* item = w_.Main->RecentItem(i);
    const bool used = i < static_cast<int>(recent_.size());
    // Unused items are hidden as well as disabled, and the separator shows only when the list has
    // entries.
    item->setVisible(used);
    item->setEnabled(used);
    // The number after & gives each item its keyboard accelerator.
    if (used) item->setText(QString("&%1. %2").arg(i + 1).arg(QString::fromStdString(recent_[i])));
  }
  w_.Main->RecentSeparator()->setVisible(!recent_.empty());
}

}  // namespace orvik
