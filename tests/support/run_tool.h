// Runs a command-line tool of the project as a user would.
#pragma once

#include <string>

namespace orvik::test {

struct RunResult {
  int Status = -1;  // exit status, -1 when the tool did not exit normally
  std::string Out;  // what it wrote to standard output
};

// With errors, what the tool writes to its error output comes into Out as well.
RunResult RunTool(const std::string& tool, const std::string& args, bool withErrors = false);

}  // namespace orvik::test
