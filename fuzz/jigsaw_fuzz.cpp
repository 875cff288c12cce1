// Fuzz target: a jigsaw file of any bytes gives its header and content or an error, never a
// fault, a hang or a picture of another size than its header announced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "formats/jigsaw_file.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = orvik::fuzz::ScratchFile(data, size, ".ast");
  auto header = orvik::ReadJigsawHeader(path);
  if (header.ok()) {
    auto content =
        orvik::ReadJigsawContent(path, header->DataOffset, header->Width, header->Height);
    if (content.ok() &&
        (content->Picture.Width != header->Width || content->Picture.Height != header->Height)) {
      std::abort();
    }
  }
  std::filesystem::remove(path);
  return 0;
}
