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
  options.emplace_back("-h, --help", "Displays help on commandline options.");
  options.emplace_back("-v, --version", "Displays version information.");
  size_t width = 0;
  for (const auto& [flag, what] : options) width = std::max(width, flag.size());
  for (const auto& [flag, what] : options) {
    text += "  " + flag + std::string(width - flag.size() + 2, ' ') + what + "\n";
  }
  return text;
}

bool AnsweredHelpOrVersion(int argc, char** argv, const ToolUsage& usage) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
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
