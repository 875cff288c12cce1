// Runs a command-line tool of the project as a user would.
#pragma once

#include <string>

namespace orvik::test {

struct RunResult {
  int Status = -1;  // exit status, -1 when the tool did not exit normally
  std::string Out;  // what it wrote to standard output
};

RunResult RunTool(const std::string& tool, const std::string& args);

}  // namespace orvik::test
