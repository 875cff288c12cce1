// The settings and the language: read from the settings file into the game and the windows at
// the start, written back at the end; a language loaded and applied to every window; the
// recent files of the File menu.
#pragma once

#include <QObject>
#include <QTranslator>
#include <string>
#include <vector>

#include "program/program_parts.h"

namespace orvik {

class ProgramSettings : public QObject {
  Q_OBJECT
 public:
  ProgramSettings(ProgramState& state, GameWindows& windows);

  // Reads the settings into the game and the windows; every one starts from its default.
  void LoadSettings();
  // Writes what the game and the windows hold back into the settings file.
  void SaveSettings();

  // Loads a language by name (its file in the language folder) and applies it to every
  // window; false (with a message shown) when its file is missing.
  bool LoadLanguageNamed(const std::string& name);
  void ApplyLanguage();
  // The help of the language, or the English one when it has none.
  void ChooseHelpFile(const std::string& language);

  void AddRecentFile(const std::string& path);
  const std::vector<std::string>& RecentFiles() const { return recent_; }

 private:
  void ShowRecentFiles();

  ProgramState& state_;
  GameWindows& w_;
  std::vector<std::string> recent_;  // most recent first, real paths
  QTranslator qtTexts_;              // the toolkit's texts in the language in use
  std::string qtLanguage_;
};

}  // namespace orvik
