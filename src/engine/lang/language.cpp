/*
 * Reads a language file into entries keyed by section and key, and formats the texts taken from
 * it. Parse turns the raw bytes into UTF-8, splits them into lines, keeps track of the section
 * header last seen, and records each "<key>text" line in file order. It also maps the section and
 * lower-cased key to the first entry with them. CurrentLang holds the one list the program shares,
 * and LoadLanguage refills it from a file read with a size cap. The remaining functions fill
 * placeholders, turn "$D" into line breaks, build file paths and write durations.
 */
#include "lang/language.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/file_bytes.h"
#include "core/text.h"

namespace orvik {

// Far beyond any real language file; a bigger one is not read into memory.
constexpr int64_t kMaxLanguageFileBytes = int64_t{16} << 20;
namespace {

// Indexed by LangSection's number: Parse casts the matching index back to LangSection, so this
// order has to follow the enum's.
constexpr const char* kSectionNames[kLangSectionCount] = {
    "All",     "Main Form", "Load/Save Form", "Pocket",   "Options", "Info",
    "Credits", "About",     "Thumbnail",      "Download", "Finish",  "Quick Help"};

// Section number, a colon, then the key through LowerAscii; section 3 with key "MS_Open" gives
// "3:ms_open", so two sections never share a lookup key.
std::string LookupKey(LangSection section, std::string_view key) {
  return std::to_string(static_cast<int>(section)) + ":" + LowerAscii(key);
}

// Only the byte patterns are checked. A lead byte of the form 110xxxxx, 1110xxxx or 11110xxx needs
// 1, 2 or 3 following bytes of the form 10xxxxxx. Any other lead byte of 0x80 or more, or a
// sequence cut off by the end of the text, gives false.
bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (more < 0 || i + more >= s.size()) return false;
    for (int k = 1; k <= more; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    }
    i += more + 1;
  }
  return true;
}

// Language files written in an 8-bit code page are read as Latin-1.
std::string ToUtf8(std::string_view s) {
  // The choice covers the whole text: one invalid sequence turns every byte of 0x80 or more into
  // two bytes, so 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
  if (IsUtf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() * 2);
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace

const char* LangSectionName(LangSection section) {
  const int i = static_cast<int>(section);
  return i >= 0 && i < kLangSectionCount ? kSectionNames[i] : "";
}

void LangList::Parse(std::string_view raw) {
  Free();
  const std::string text = ToUtf8(raw);
  int section = -1;  // none until the first recognised header
  size_t start = 0;
  // The test uses <= so that a last line with no line break is still read; a "\r\n" pair leaves an
  // empty line between its two characters, which is skipped.
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = TrimControls(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;
    if (line[0] == '[') {
      // An unknown header leaves the section before it open.
      for (int s = 0; s < kLangSectionCount; ++s) {
        const std::string header = std::string("[") + kSectionNames[s] + "]";
        // Only a prefix is compared, so "[Options] anything" still opens Options.
        if (line.substr(0, header.size()) == header) {
          section = s;
          break;
        }
      }
      continue;
    }
    // Lines before the first known header, and lines that do not start with '<', add nothing.
    if (line[0] != '<' || section < 0) continue;
    const size_t close = line.find('>');
    if (close == std::string_view::npos) continue;
    // "<MS_Open>  Open %s" gives key "MS_Open" and text "Open %s", both trimmed; a line with no
    // '>' was skipped just above.
    LangEntry e{static_cast<LangSection>(section),
                std::string(TrimControls(line.substr(1, close - 1))),
                std::string(TrimControls(line.substr(close + 1)))};
    // emplace leaves an existing key alone, so a later duplicate is kept in entries_ and shown by
    // Entries, but Get never returns it.
    first_.emplace(LookupKey(e.Section, e.Key), entries_.size());  // the first one stays
    entries_.push_back(std::move(e));
  }
}

std::string LangList::Get(LangSection section, std::string_view key) const {
  const auto it = first_.find(LookupKey(section, key));
  return it == first_.end() ? std::string() : entries_[it->second].Text;
}

void LangList::Free() {
  entries_.clear();
  first_.clear();
}

LangList& CurrentLang() {
  static LangList list;
  return list;
}

bool LoadLanguage(const std::string& path, std::string* message) {
  // A language file is a few kilobytes; anything that is not a plain file is not one.
  auto bytes = ReadFileBytes(path, kMaxLanguageFileBytes);
  // The list is left untouched here, so the message comes from the language still loaded.
  if (!bytes) {
    if (message != nullptr) {
      *message = FormatLangText(GetLangText(LangSection::kOptions, "MS_CantFindLangFile"), {path});
    }
    return false;
  }
  CurrentLang().Parse(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  return true;
}

std::string LangFilePath(const std::string& dir, const std::string& name) {
  return dir + LowerAscii(name) + ".lng";
}
std::string LangHelpPath(const std::string& dir, const std::string& name) {
  return dir + LowerAscii(name) + ".qch";
}
std::string LangFlagPath(const std::string& dir, const std::string& name) {
  return dir + LowerAscii(name) + ".bmp";
}

// "%d of %s" with {"3"} gives "3 of %s": the second placeholder has no argument left. A '%' at the
// very end, or followed by any other letter, is copied as it is.
std::string FormatLangText(std::string_view text, const std::vector<std::string>& arguments) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      const char kind = text[i + 1];
      if (kind == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
      if ((kind == 's' || kind == 'd') && next < arguments.size()) {
        out += arguments[next++];
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string WithLineBreaks(std::string text) {
  // The search resumes one past the single "\n" just written, so "$D$D" gives two breaks.
  for (size_t at = text.find("$D"); at != std::string::npos; at = text.find("$D", at + 1)) {
    text.replace(at, 2, "\n");
  }
  return text;
}

std::string FormatDuration(double seconds, const DurationTexts& texts) {
  // Negative times count as 0. For 3725 seconds, minutes is 62, so the default texts give "1 h 2
  // min"; 59.9 seconds gives 0 minutes and UnderMinute.
  const auto minutes = static_cast<int64_t>(std::floor(std::max(0.0, seconds) / 60));
  if (minutes < 1) return texts.UnderMinute;
  if (minutes < 60) return FormatLangText(texts.Minutes, {std::to_string(minutes)});
  return FormatLangText(texts.HoursMinutes,
                        {std::to_string(minutes / 60), std::to_string(minutes % 60)});
}

}  // namespace orvik
