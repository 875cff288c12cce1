// The texts of one language file, looked up by section and key. Every text the user sees
// comes from here.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/lang_section.h"

namespace orvik {

// The header text of a section: "All", "Main Form", "Load/Save Form", ...
const char* LangSectionName(LangSection section);

struct LangEntry {
  LangSection Section;
  std::string Key;
  std::string Text;
};

class LangList {
 public:
  // Reads a language file's text: headers, entries, everything else ignored. Replaces the
  // entries held before.
  void Parse(std::string_view text);
  // The text of the first entry of the section whose key matches regardless of the case of
  // A..Z; empty when there is none.
  std::string Get(LangSection section, std::string_view key) const;
  void Free();
  const std::vector<LangEntry>& Entries() const { return entries_; }

 private:
  std::vector<LangEntry> entries_;                 // in file order
  std::unordered_map<std::string, size_t> first_;  // section and lower-case key -> entry
};

// The program's one language.
LangList& CurrentLang();
inline std::string GetLangText(LangSection section, std::string_view key) {
  return CurrentLang().Get(section, key);
}

// Loads the file into the program's language. A missing or unreadable file leaves the texts
// as they were, gives false and sets *message to the text of "MS_CantFindLangFile" (section
// "Options") with the path filled in, for the caller to show.
bool LoadLanguage(const std::string& path, std::string* message);

// Files of language name in the language folder (which ends in "/"): name in lower case plus
// ".lng", ".qch" (its help, in Qt's help format) or ".bmp".
std::string LangFilePath(const std::string& languageDir, const std::string& name);
std::string LangHelpPath(const std::string& languageDir, const std::string& name);
std::string LangFlagPath(const std::string& languageDir, const std::string& name);

// "$D" in a text stands for a line break.
std::string WithLineBreaks(std::string text);

// Fills the "%s" and "%d" placeholders of a text, in order, with the arguments ("%%" is a
// percent sign). Placeholders without an argument stay as they are.
std::string FormatLangText(std::string_view text, const std::vector<std::string>& arguments);

// The texts of a duration: hours and minutes, minutes, and less than a minute.
struct DurationTexts {
  std::string HoursMinutes = "%d h %d min";
  std::string Minutes = "%d min";
  std::string UnderMinute = "under 1 min";
};
// A time in whole minutes, rounded down.
std::string FormatDuration(double seconds, const DurationTexts& texts);

}  // namespace orvik
