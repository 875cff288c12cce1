// The sections of a language file: every text the user sees is found by its section and key.
// Here in core so that any engine library can name the text it asks the program to show.
#pragma once

namespace orvik {

// Sections by their number; the file names them by their header text.
enum class LangSection : int {
  kAll = 0,
  kMainForm = 1,
  kLoadSaveForm = 2,
  kPocket = 3,
  kOptions = 4,
  kInfo = 5,
  kCredits = 6,
  kAbout = 7,
  kThumbnail = 8,
  kDownload = 9,
  kFinish = 10,
  kQuickHelp = 11,
};
inline constexpr int kLangSectionCount = 12;

}  // namespace orvik
