// The settings file's own syntax: "[Section]" lines, "<Subsection>" lines that may carry a
// value, and "Key=value" lines under a subsection. Names match as prefixes of the trimmed
// line, case-sensitively. Lines the program does not know are kept as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace orvik {

class SettingsLines {
 public:
  SettingsLines() = default;
  explicit SettingsLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  // An absent file gives no lines; an unreadable one an error.
  static Result<SettingsLines> Load(const std::string& path);
  Status Save(const std::string& path) const;

  const std::vector<std::string>& Lines() const { return lines_; }

  // The value of (section, subsection, key), or of the subsection line itself when key is
  // empty; nothing when a level is missing.
  std::optional<std::string> Lookup(std::string_view section, std::string_view sub,
                                    std::string_view key) const;

  std::string ReadString(std::string_view section, std::string_view sub, std::string_view key,
                         const std::string& def) const;
  // The whole value must read as an integer, else the default.
  int32_t ReadInt(std::string_view section, std::string_view sub, std::string_view key,
                  int32_t def) const;
  // Only 0 and 1 are accepted.
  bool ReadBool(std::string_view section, std::string_view sub, std::string_view key,
                bool def) const;

  // Replaces the value in its line, or inserts the line at the top of its section or
  // subsection; a missing section is appended after two empty lines.
  void WriteString(std::string_view section, std::string_view sub, std::string_view key,
                   std::string_view value);
  void WriteInt(std::string_view section, std::string_view sub, std::string_view key,
                int32_t value);
  void WriteBool(std::string_view section, std::string_view sub, std::string_view key, bool value);

 private:
  struct Found {
    std::optional<size_t> Section, Sub, Key;
  };
  Found Find(std::string_view section, std::string_view sub, std::string_view key) const;

  std::vector<std::string> lines_;
};

// Whole text as an integer: optional sign and decimal digits, or "$" / "0x" and hex digits,
// within 32 bits.
std::optional<int32_t> ParseInt32(std::string_view text);

}  // namespace orvik
