// orvik-pack: makes a jigsaw file from a picture.
//
//   orvik-pack PICTURE OUT.ast [--max W H] [--tag TAG] [--info LINE]... [--quality Q]
//
// The picture (JPEG or BMP) is scaled down to fit W x H when larger, stored as JPEG, with a
// preview of at most 240 x 180 and the info lines. Bad input gives a one-line error and exit
// status 2.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/file_bytes.h"
#include "image/picture_file.h"
#include "library/jigsaw_pack.h"
#include "library/thumbnails.h"

namespace orvik {
namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "orvik-pack: %s\n", message.c_str());
  return 2;
}

bool ParseInt(const char* text, long lo, long hi, int& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

int Run(int argc, char** argv) {
  std::string picturePath;
  std::string outPath;
  PackOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const int left = argc - i - 1;
    if (arg == "--max" && left >= 2) {
      if (!ParseInt(argv[i + 1], 1, kMaxImageDimension, options.MaxW) ||
          !ParseInt(argv[i + 2], 1, kMaxImageDimension, options.MaxH)) {
        return Fail("--max needs two sizes from 1 to 65535");
      }
      i += 2;
    } else if (arg == "--tag" && left >= 1) {
      options.Tag = argv[++i];
      if (options.Tag.size() > 9) return Fail("a tag has at most 9 characters");
    } else if (arg == "--info" && left >= 1) {
      options.InfoLines.push_back(argv[++i]);
    } else if (arg == "--quality" && left >= 1) {
      if (!ParseInt(argv[++i], 1, 100, options.Quality)) return Fail("--quality is 1 to 100");
    } else if (arg.rfind("--", 0) == 0) {
      return Fail("unknown or incomplete option " + arg);
    } else if (picturePath.empty()) {
      picturePath = arg;
    } else if (outPath.empty()) {
      outPath = arg;
    } else {
      return Fail("too many file names");
    }
  }
  if (outPath.empty()) {
    return Fail("usage: orvik-pack PICTURE OUT.ast [--max W H] [--tag TAG] [--info LINE]...");
  }
  auto picture = ReadPictureFile(picturePath);
  if (!picture) return Fail(picture.error().Message);
  const Bytes file = PackJigsaw(*picture, options);
  auto written = WriteFileBytes(outPath, file);
  if (!written) return Fail(written.error().Message);
  const auto [w, h] = FitSize({picture->Width, picture->Height}, {options.MaxW, options.MaxH});
  std::printf("%s: %d x %d, %zu bytes\n", outPath.c_str(), w, h, file.size());
  return 0;
}

}  // namespace
}  // namespace orvik

int main(int argc, char** argv) {
  return orvik::Run(argc, argv);
}
