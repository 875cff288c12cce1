// Fuzz target: a settings file of any bytes reads as settings within their ranges, and
// writing them back never fails on the lines it kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "formats/settings.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = orvik::fuzz::ScratchFile(data, size, ".ini");
  const orvik::Settings s = orvik::LoadSettings(path);
  if (s.Level < 0 || s.Level > 13 || static_cast<int>(s.Emboss) > 4 || s.RecentFiles.size() > 4)
    std::abort();
  if (!orvik::SaveSettings(path, s).ok()) std::abort();
  if (!(orvik::LoadSettings(path) == s)) std::abort();
  std::filesystem::remove(path);
  return 0;
}
