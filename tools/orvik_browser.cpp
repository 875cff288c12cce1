// orvik-browser: shows the jigsaw browser on its own, on a jigsaws folder, and prints what the
// user chose. Until the main window exists this is how the browser is run and looked at.
//
//   orvik-browser [JIGSAWS_DIR] [--save] [--select FILE] [--page N] [--lang FILE.lng]
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <string>

#include "browser/browser.h"
#include "cutter/piece_grid.h"
#include "jigsaws/browser_rules.h"
#include "lang/language.h"
#include "platform/object_names.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString exeDir = QCoreApplication::applicationDirPath();
  orvik::FileNames names;
  names.JigsawsDir = orvik::AsFolder((exeDir + "/jigsaws").toStdString());
  std::string langFile = (exeDir + "/language/english.lng").toStdString();
  std::string select;
  bool save = false;
  int page = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--save") {
      save = true;
    } else if (arg == "--select" && i + 1 < argc) {
      select = argv[++i];
    } else if (arg == "--page" && i + 1 < argc) {
      page = std::atoi(argv[++i]);
    } else if (arg == "--lang" && i + 1 < argc) {
      langFile = argv[++i];
    } else {
      names.JigsawsDir =
          orvik::AsFolder(QDir(QString::fromStdString(arg)).absolutePath().toStdString());
    }
  }
  names.AutoSaveFile = names.JigsawsDir + "autosaved" + names.SaveExt;
  std::string message;
  if (!orvik::LoadLanguage(langFile, &message)) std::fprintf(stderr, "%s\n", message.c_str());

  // The new-game choices carry over between runs, as in the game.
  const std::string settingsFile = (exeDir + "/orvik.ini").toStdString();
  orvik::Settings settings = orvik::LoadSettings(settingsFile);

  orvik::ProgramFlags flags;
  orvik::TF_DirViewOrvik browser(names, flags);
  orvik::NewGameDefaultsFromSettings(settings, browser.Records.NewGameDefaults);
  browser.ApplyLanguage();
  browser.BrowserMode = save ? orvik::BrowserModes::kSave : orvik::BrowserModes::kOpen;
  browser.SelectedPath = select.empty() ? "" : names.JigsawsDir + select;
  if (page >= 0) {
    // For screenshots: a page other than the first once the window is up.
    QTimer::singleShot(300, &browser, [&] {
      orvik::Child<QTabWidget>(&browser, "PC_Pages")->setCurrentIndex(page);
    });
  }
  const int result = browser.exec();
  orvik::StoreNewGameDefaults(browser.Records.NewGameDefaults, settings);
  if (!orvik::SaveSettings(settingsFile, settings)) std::fprintf(stderr, "cannot save settings\n");
  if (result != QDialog::Accepted) return 1;
  const orvik::JigsawState& s = browser.Records.BrowserSelection;
  std::printf("%s\nkind %d, level %d, shape %d, border %d, mix %d, rotate %d, fit %d, %d pieces\n",
              browser.SelectedPath.c_str(), static_cast<int>(browser.Records.SelectionKind),
              s.Level, static_cast<int>(s.ShapeStyle), static_cast<int>(s.BorderStyle), s.SpreadOut,
              s.Rotate, s.FitToScreen, s.TotalTileNum);
  return 0;
}
