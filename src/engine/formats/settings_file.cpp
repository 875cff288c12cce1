/*
 * Keeps the settings file as a list of text lines in three levels: a "[Section]" line, "<Sub>"
 * lines below it, and "key=value" lines below a sub. Find locates the section, sub and key indexes
 * in turn, each search stopping at the next line of an enclosing level. Lookup reads a value from
 * the found line and the typed readers parse it, while WriteString edits the lines Find located or
 * inserts those it did not. Load and Save move the whole line list to and from disk, and every
 * integer read goes through ParseInt32.
 */
#include "formats/settings_file.h"

#include <charconv>
#include <filesystem>

#include "core/file_bytes.h"
#include "core/text.h"
#include "formats/blocks.h"

namespace orvik {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string Bracketed(char open, std::string_view name, char close) {
  std::string s(1, open);
  s += name;
  s += close;
  return s;
}

// A settings file is small; a huge one is not ours and is treated as absent.
constexpr int64_t kMaxSettingsBytes = 16 << 20;

}  // namespace

std::optional<int32_t> ParseInt32(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // A sign comes before the prefix, and both "$" and "0x" mark hex: "-$10" reads as -16.
  if (StartsWith(text, "$")) {
    base = 16;
    text.remove_prefix(1);
  } else if (StartsWith(text, "0x") || StartsWith(text, "0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  // Digits only from here: one sign at the front is all a number has ("--5", "0x-1" are not).
  if (text.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Up to 2^32 is let through so that negating still fits int64; the range check below decides.
  if (magnitude > uint64_t{1} << 32) return std::nullopt;
  int64_t value = static_cast<int64_t>(magnitude);
  if (negative) value = -value;
  // Hex values name bit patterns: 0xFFFFFFFF is -1, as a 32-bit integer would hold it.
  if (base == 16 && !negative && value <= UINT32_MAX) value = static_cast<int32_t>(value);
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

Result<SettingsLines> SettingsLines::Load(const std::string& path) {
  std::error_code ec;
  // A missing file, or one whose existence cannot be checked, gives empty lines rather than an
  // error.
  if (!std::filesystem::exists(path, ec)) return SettingsLines{};
  auto bytes = ReadFileBytes(path, kMaxSettingsBytes);
  if (!bytes) return bytes.error();
  return SettingsLines(SplitTextLines(bytes.value()));
}

Status SettingsLines::Save(const std::string& path) const {
  // Written beside the file and renamed over it: a crash never leaves half a settings file.
  const std::string part = path + ".part";
  if (auto written = WriteFileBytes(part, JoinTextLines(lines_)); !written) return written;
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  if (ec) {
    // Only the .part file is removed; the rename failed, so the settings file itself was not
    // replaced.
    std::filesystem::remove(part, ec);
    return MakeError(ErrorCode::kWriteFailed, path + ": cannot replace the settings file");
  }
  return Ok{};
}

SettingsLines::Found SettingsLines::Find(std::string_view section, std::string_view sub,
                                         std::string_view key) const {
  Found f;
  const std::string sectionLine = Bracketed('[', section, ']');
  const std::string subLine = Bracketed('<', sub, '>');
  const std::string keyLine = std::string(key) + "=";
  size_t i = 0;
  for (; i < lines_.size(); ++i) {
    // Lines are compared after TrimControls and by prefix, so a section line may carry text after
    // its closing bracket.
    if (StartsWith(TrimControls(lines_[i]), sectionLine)) break;
  }
  if (i == lines_.size()) return f;
  f.Section = i;
  for (++i; i < lines_.size(); ++i) {
    const std::string_view t = TrimControls(lines_[i]);
    // A sub belongs only to its section: the search ends at the next "[" line.
    if (StartsWith(t, "[")) return f;
    if (StartsWith(t, subLine)) break;
  }
  if (i == lines_.size()) return f;
  f.Sub = i;
  // With no key, the sub line itself holds the value, so the search ends here.
  if (key.empty()) return f;
  for (++i; i < lines_.size(); ++i) {
    const std::string_view t = TrimControls(lines_[i]);
    // A key is searched for only until the next section or sub line.
    if (StartsWith(t, "[") || StartsWith(t, "<")) return f;
    if (StartsWith(t, keyLine)) {
      f.Key = i;
      return f;
    }
  }
  return f;
}

std::optional<std::string> SettingsLines::Lookup(std::string_view section, std::string_view sub,
                                                 std::string_view key) const {
  const Found f = Find(section, sub, key);
  // With an empty key the value sits on the sub line after "<Sub>", as in "   <Sound> 1";
  // otherwise it follows "key=", as in "      Level=6".
  const std::optional<size_t> index = key.empty() ? f.Sub : f.Key;
  if (!index) return std::nullopt;
  // The value follows the first occurrence of the name in its line.
  const std::string marker = key.empty() ? Bracketed('<', sub, '>') : std::string(key) + "=";
  const std::string& line = lines_[*index];
  const size_t at = line.find(marker);
  return std::string(TrimControls(std::string_view(line).substr(at + marker.size())));
}

std::string SettingsLines::ReadString(std::string_view section, std::string_view sub,
                                      std::string_view key, const std::string& def) const {
  return Lookup(section, sub, key).value_or(def);
}

int32_t SettingsLines::ReadInt(std::string_view section, std::string_view sub, std::string_view key,
                               int32_t def) const {
  const auto text = Lookup(section, sub, key);
  if (!text) return def;
  return ParseInt32(*text).value_or(def);
}

bool SettingsLines::ReadBool(std::string_view section, std::string_view sub, std::string_view key,
                             bool def) const {
  // -1 stands for a missing or unparsable value; only 0 and 1 count, so "2" also gives def.
  const int32_t v = ReadInt(section, sub, key, -1);
  return v == 0 || v == 1 ? v == 1 : def;
}

void SettingsLines::WriteString(std::string_view section, std::string_view sub,
                                std::string_view key, std::string_view value) {
  Found f = Find(section, sub, key);
  if (!f.Section) {
    // A new section goes at the end, after two empty lines unless there are no lines yet.
    if (!lines_.empty()) lines_.insert(lines_.end(), 2, "");
    lines_.push_back(Bracketed('[', section, ']'));
    f.Section = lines_.size() - 1;
  }
  const std::string subLine = Bracketed('<', sub, '>');
  const std::string keyLine = "      " + std::string(key) + "=" + std::string(value);
  const auto at = [&](size_t i) { return lines_.begin() + static_cast<std::ptrdiff_t>(i); };
  if (!f.Sub) {
    if (key.empty()) {
      // A new sub is inserted straight after the section line, so it becomes the section's first
      // sub; subs are indented three spaces and keys six.
      lines_.insert(at(*f.Section + 1), "   " + subLine + " " + std::string(value));
    } else {
      lines_.insert(at(*f.Section + 1), {"   " + subLine, keyLine});
    }
  } else if (key.empty()) {
    lines_[*f.Sub] = "   " + subLine + " " + std::string(value);
  } else if (f.Key) {
    lines_[*f.Key] = keyLine;
  } else {
    // A missing key goes directly under its sub line.
    lines_.insert(at(*f.Sub + 1), keyLine);
  }
}

void SettingsLines::WriteInt(std::string_view section, std::string_view sub, std::string_view key,
                             int32_t value) {
  WriteString(section, sub, key, std::to_string(value));
}

void SettingsLines::WriteBool(std::string_view section, std::string_view sub, std::string_view key,
                              bool value) {
  WriteString(section, sub, key, value ? "1" : "0");
}

}  // namespace orvik
