// Fuzz target: the whole way from a picture file to a jigsaw, as orvik-pack takes it. Any bytes
// give a picture or an error; a picture the game can use becomes a jigsaw file that the reader
// takes back whole, with the size it was packed at.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "core/file_bytes.h"
#include "formats/jigsaw_file.h"
#include "fuzz_file.h"
#include "image/picture_file.h"
#include "jigsaws/jigsaw_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string picturePath = orvik::fuzz::ScratchFile(data, size, ".jpg");
  auto picture = orvik::ReadPictureFile(picturePath);
  std::filesystem::remove(picturePath);
  if (!picture.ok()) return 0;
  orvik::PackOptions options;
  options.InfoLines = {"fuzz"};
  // As a screen would fit it: keeps each run short.
  options.MaxW = 320;
  options.MaxH = 240;
  if (!orvik::CheckPackable(*picture, options).ok()) return 0;
  const orvik::Bytes file = orvik::PackJigsaw(*picture, options);
  const std::string jigsawPath = orvik::fuzz::ScratchFile(file.data(), file.size(), ".ast");
  auto header = orvik::ReadJigsawHeader(jigsawPath);
  if (!header.ok()) std::abort();
  auto content =
      orvik::ReadJigsawContent(jigsawPath, header->DataOffset, header->Width, header->Height);
  if (!content.ok() || content->Picture.Width != header->Width ||
      content->Picture.Height != header->Height) {
    std::abort();
  }
  std::filesystem::remove(jigsawPath);
  return 0;
}
