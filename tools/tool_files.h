// Files a command-line tool reads from the game's program folder: beside the tool when it is
// installed with the game, or in the program folder of the build it came from.
#pragma once

#include <filesystem>
#include <string>

namespace orvik {

// The first of the two places that holds the file; beside the tool when neither does.
inline std::string FindProgramFile(const std::string& relative) {
  std::error_code ec;
  const std::filesystem::path self =
      std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  for (const auto& candidate : {self / relative, self / ".." / "program" / relative}) {
    if (std::filesystem::exists(candidate, ec)) return candidate.string();
  }
  return (self / relative).string();
}

}  // namespace orvik
