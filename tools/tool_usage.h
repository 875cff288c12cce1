// How every command-line tool answers --help and --version, before it does anything else: the
// usage on standard output and status 0, in the layout of the game's own --help. An unknown
// option is the tool's own error, with status 2.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvik {

struct ToolUsage {
  const char* Name;                // "orvik-cut"
  std::vector<std::string> Forms;  // each way to call it, without the name
  const char* Description;
  // Each option as written on the command line ("--level L") with what it does.
  std::vector<std::pair<std::string, std::string>> Options;
};

// The text --help prints.
std::string HelpText(const ToolUsage& usage);

// True when the command line asks for --help or --version (anywhere on it but as an option's
// value), which is then answered on standard output.
bool AnsweredHelpOrVersion(int argc, char** argv, const ToolUsage& usage);

}  // namespace orvik
