// Fuzz target: unpacking a downloaded archive. Whatever the bytes, the archive lands whole
// inside the jigsaws folder or not at all: nothing beside the folder, no unpacking folder left
// behind, and the files reported are exactly the files there.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "core/file_bytes.h"
#include "jigsaws/unpack.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path root =
      fs::temp_directory_path() / ("orvik_fuzz_unpack_" + std::to_string(getpid()));
  const fs::path archive = root / "x.exe";
  const fs::path folder = root / "jigsaws";
  fs::remove_all(root);
  fs::create_directories(folder);
  if (!orvik::WriteFileBytes(archive.string(), {data, size})) std::abort();

  const orvik::UnpackResult result = orvik::UnpackArchive(archive.string(), folder.string());

  std::set<std::string> beside;
  for (const auto& e : fs::directory_iterator(root)) beside.insert(e.path().filename().string());
  if (beside != std::set<std::string>{"x.exe", "jigsaws"}) std::abort();
  std::set<std::string> there;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_symlink() || e.path().filename().string().rfind(".unpack-", 0) == 0) std::abort();
    if (e.is_regular_file()) there.insert(e.path().string());
  }
  const std::set<std::string> reported(result.Accepted.begin(), result.Accepted.end());
  if (result.Message.empty() ? reported != there : !there.empty() || !reported.empty()) {
    std::abort();
  }
  fs::remove_all(root);
  return 0;
}
