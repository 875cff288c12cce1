/*
 * Runs a tool through the shell with popen, reads all of its standard output into the result, and
 * turns pclose's wait status into an exit code, or -1 when the tool did not exit normally.
 */
#include "support/run_tool.h"

#include <sys/wait.h>

#include <cstdio>

namespace orvik::test {

RunResult RunTool(const std::string& tool, const std::string& args, bool withErrors) {
  RunResult r;
  const std::string command = tool + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.Out.append(buf, n);
  const int status = pclose(pipe);
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace orvik::test
