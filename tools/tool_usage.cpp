/*
 * Builds the --help text from a tool's usage and scans the command line for a help or version
 * request. AnsweredHelpOrVersion skips the value words of each declared option, so only a flag
 * standing on its own counts.
 */
#include "tool_usage.h"

#include <algorithm>
#include <cstdio>

#include "core/file_names.h"

namespace orvik {

std::string HelpText(const ToolUsage& usage) {
  std::string text;
  for (size_t i = 0; i < usage.Forms.size(); ++i) {
    text +=
        (i == 0 ? "Usage: " : "       ") + std::string(usage.Name) + " " + usage.Forms[i] + "\n";
  }
  text += std::string(usage.Description) + "\n\nOptions:\n";
  std::vector<std::pair<std::string, std::string>> options = usage.Options;
  // Appended after the tool's own options, so help and version are always listed last.
  options.emplace_back("-h, --help", "Displays help on commandline options.");
  options.emplace_back("-v, --version", "Displays version information.");
  size_t width = 0;
  // Each description starts two spaces past the longest flag: beside "-h, --help" (10), "--level
  // L" (9) gets three spaces.
  for (const auto& [flag, what] : options) width = std::max(width, flag.size());
  for (const auto& [flag, what] : options) {
    text += "  " + flag + std::string(width - flag.size() + 2, ' ') + what + "\n";
  }
  return text;
}

namespace {

// How many words follow an option on the command line ("--max W H": 2), by its usage.
int ValueWords(const ToolUsage& usage, const std::string& arg) {
  for (const auto& [flag, what] : usage.Options) {
    const size_t space = flag.find(' ');
    // Compares only the word before the first space, so "--max W H" matches the argument "--max".
    if (flag.substr(0, space) != arg) continue;
    if (space == std::string::npos) return 0;
    const std::string values = flag.substr(space + 1);
    // One more word than spaces: "W H" has one space, so two.
    return static_cast<int>(std::count(values.begin(), values.end(), ' ')) + 1;
  }
  return 0;
}

}  // namespace

bool AnsweredHelpOrVersion(int argc, char** argv, const ToolUsage& usage) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option's value is never a request, whatever it reads ("--info -v").
    const int values = ValueWords(usage, arg);
    if (values > 0) {
      // With the loop's ++i, "--info X -v" moves i from 1 to 3, so "-v" is still checked.
      i += values;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(HelpText(usage).c_str(), stdout);
      return true;
    }
    if (arg == "--version" || arg == "-v") {
      std::printf("%s %s\n", usage.Name, kVersion);
      return true;
    }
  }
  return false;
}

}  // namespace orvik
