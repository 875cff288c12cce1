// The jigsaw and saved-game readers take a path: fuzz inputs go through one scratch file per
// process, named with the extension the reader expects.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/file_bytes.h"

namespace orvik::fuzz {

inline std::string ScratchFile(const uint8_t* data, size_t size, const char* extension) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("orvik_fuzz_" + std::to_string(getpid()) + extension))
                               .string();
  (void)WriteFileBytes(path, {data, size});
  return path;
}

}  // namespace orvik::fuzz
