// Fuzz target: a saved game of any bytes gives a checked game or an error, never a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "formats/saved_game.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = orvik::fuzz::ScratchFile(data, size, ".sv1");
  auto header = orvik::ReadSavedGameHeader(path);
  if (header.ok()) {
    auto content = orvik::ReadSavedGameContent(path, header.value());
    if (content.ok() &&
        static_cast<int32_t>(content->Pieces.size()) != header->State.TotalTileNum) {
      std::abort();
    }
  }
  std::filesystem::remove(path);
  return 0;
}
