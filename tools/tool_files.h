// Files a command-line tool reads from the game's program folder: beside the tool, in the
// program folder of the build it came from, or in the installed game's folder (the tools in
// bin/, the game in lib/orvik-kesu/).
#pragma once

#include <filesystem>
#include <string>

namespace orvik {

// The first of those places that holds the file; beside the tool when none does.
inline std::string FindProgramFile(const std::string& relative) {
  std::error_code ec;
  const std::filesystem::path self =
      std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  for (const auto& candidate : {self / relative, self / ".." / "program" / relative,
                                self / ".." / "lib" / "orvik-kesu" / relative}) {
    if (std::filesystem::exists(candidate, ec)) return candidate.string();
  }
  return (self / relative).string();
}

}  // namespace orvik
