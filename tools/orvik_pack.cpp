// orvik-pack: makes a jigsaw file from a picture (or one from each of several pictures), or shows
// what a jigsaw file holds.
//
//   orvik-pack PICTURE OUT.ast [--max W H] [--tag TAG] [--info LINE]... [--quality Q]
//   orvik-pack PICTURE... FOLDER [same options]
//   orvik-pack --show FILE.ast
//
// The picture (JPEG, PNG, BMP, GIF, TIFF, WebP, HEIC or AVIF, told by its content) is turned
// upright, converted to sRGB, scaled down to fit W x H when larger, stored as JPEG, with a
// preview of at most 240 x 180 and the info lines; without --info the info text is the
// picture's file name. Given a folder, each picture becomes FOLDER/NAME.ast. --show prints the
// header, the length of each block, the preview's size and the info text, after reading the whole
// file as the game would. Bad input or a broken file gives a one-line error and exit status 2.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/file_bytes.h"
#include "core/file_names.h"
#include "formats/jigsaw_file.h"
#include "image/jpeg_codec.h"
#include "image/picture_file.h"
#include "jigsaws/browser_rules.h"
#include "jigsaws/jigsaw_pack.h"
#include "jigsaws/thumbnails.h"
#include "tool_usage.h"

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

// Header bytes shown as they are, anything unprintable as "?".
std::string Printable(const uint8_t* bytes, size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += bytes[i] >= 0x20 && bytes[i] < 0x7F ? char(bytes[i]) : '?';
  return text;
}

int Show(const std::string& path) {
  auto header = ReadJigsawHeader(path);
  if (!header) return Fail(header.error().Message);
  auto reader = FileReader::Open(path);
  if (!reader) return Fail(reader.error().Message);
  uint8_t head[kJigsawHeaderSize];
  int32_t previewLength = 0;
  if (!reader->Read(head, sizeof head) || !reader->ReadI32(previewLength)) {
    return Fail(path + ": the header is cut short");
  }
  // The blocks after the preview, each complete, and the picture as the game decodes it.
  if (!reader->Seek(header->DataOffset)) {
    return Fail(path + ": the data offset lies outside the file");
  }
  auto info = ExtractBlock(*reader, KeyJigInfo);
  if (!info) return Fail(path + ": info block: " + info.error().Message);
  if (!info->Complete()) return Fail(path + ": the info block is cut short");
  auto picture = ExtractBlock(*reader, KeyJigPicture);
  if (!picture) return Fail(path + ": picture block: " + picture.error().Message);
  if (!picture->Complete()) return Fail(path + ": the picture block is cut short");
  auto content = ReadJigsawContent(path, header->DataOffset, header->Width, header->Height);
  if (!content) return Fail(content.error().Message);

  const size_t tagLength = std::min<size_t>(head[17], 9);
  std::printf("%s\n", path.c_str());
  std::printf("  magic: %s\n", Printable(head, sizeof kJigsawMagic - 1).c_str());
  std::printf("  picture size: %d x %d\n", header->Width, header->Height);
  std::printf("  tag: \"%s\" (%zu characters, JigTag %d)\n",
              Printable(head + 18, tagLength).c_str(), tagLength, header->JigTag);
  std::printf("  preview block: %d bytes, BMP %d x %d\n", previewLength, header->Preview.Width,
              header->Preview.Height);
  std::printf("  info block: %d bytes, %zu lines\n", info->Length, content->InfoLines.size());
  std::printf("  picture block: %d bytes, %s %d x %d\n", picture->Length,
              IsJfifFile(picture->Data) ? "JPEG" : "BMP", content->Picture.Width,
              content->Picture.Height);
  const int64_t rest = reader->Size() - picture->Next;
  if (rest > 0) std::printf("  after the blocks: %lld bytes\n", static_cast<long long>(rest));
  for (const std::string& line : content->InfoLines) std::printf("  info: %s\n", line.c_str());
  return 0;
}

bool Said(const std::string& message) {
  Fail(message);
  return false;
}

// One picture made into one jigsaw file, written whole or not at all; says what it made or why
// not.
bool PackOne(const std::string& picturePath, const std::string& outPath, PackOptions options) {
  auto picture = ReadPictureFile(picturePath);
  if (!picture) return Said(picture.error().Message);
  if (options.InfoLines.empty()) options.InfoLines.push_back(FileStem(picturePath));
  if (auto packable = CheckPackable(*picture, options); !packable) {
    return Said(picturePath + ": " + packable.error().Message);
  }
  const Bytes file = PackJigsaw(*picture, options);
  if (auto written = ReplaceFileBytes(outPath, file); !written) {
    return Said(written.error().Message);
  }
  const auto [w, h] = FitSize({picture->Width, picture->Height}, {options.MaxW, options.MaxH});
  std::printf("%s: %d x %d, %zu bytes\n", outPath.c_str(), w, h, file.size());
  return true;
}

const ToolUsage kUsage{
    "orvik-pack",
    {"PICTURE OUT.ast [--max W H] [--tag TAG] [--info LINE]... [--quality Q]",
     "PICTURE... FOLDER [--max W H] [--tag TAG] [--info LINE]... [--quality Q]", "--show FILE.ast"},
    "Makes a jigsaw file from a picture (JPEG, PNG, BMP, GIF, TIFF, WebP, HEIC or AVIF, told by\n"
    "its content): turned upright, converted to sRGB, scaled down to fit W x H when larger,\n"
    "stored as JPEG with a preview of at most 240 x 180 and the info lines (the picture's file\n"
    "name without --info). Given a folder, each picture becomes FOLDER/NAME.ast; a picture that\n"
    "fails is reported and the others are still made. --show prints what a jigsaw file holds,\n"
    "after reading the whole file as the game would. Bad input or a broken file gives a one-line\n"
    "error and exit status 2.",
    {{"--max W H", "the largest picture kept, 1 to 65535 each way"},
     {"--tag TAG", "the jigsaw's tag, at most 9 characters"},
     {"--info LINE", "a line of the jigsaw's info text; repeat it for more lines"},
     {"--quality Q", "the JPEG quality, 1 to 100"},
     {"--show FILE.ast", "prints the header, block lengths, preview size and info text"}}};

// The pictures and the output named on the command line, and the options; "" or why not.
std::string ParseArguments(int argc, char** argv, std::vector<std::string>& names,
                           PackOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const int left = argc - i - 1;
    if (arg == "--max" && left >= 2) {
      if (!ParseInt(argv[i + 1], 1, kMaxImageDimension, options.MaxW) ||
          !ParseInt(argv[i + 2], 1, kMaxImageDimension, options.MaxH)) {
        return "--max needs two sizes from 1 to 65535";
      }
      i += 2;
    } else if (arg == "--tag" && left >= 1) {
      options.Tag = argv[++i];
      if (options.Tag.size() > 9) return "a tag has at most 9 characters";
    } else if (arg == "--info" && left >= 1) {
      options.InfoLines.push_back(argv[++i]);
    } else if (arg == "--quality" && left >= 1) {
      if (!ParseInt(argv[++i], 1, 100, options.Quality)) return "--quality is 1 to 100";
    } else if (arg.rfind("--", 0) == 0) {
      return "unknown or incomplete option " + arg;
    } else {
      names.push_back(arg);
    }
  }
  if (names.size() < 2) {
    return "usage: orvik-pack PICTURE OUT.ast [--max W H] [--tag TAG] [--info LINE]... "
           "[--quality Q], orvik-pack PICTURE... FOLDER [same options], or orvik-pack --show "
           "FILE.ast";
  }
  return {};
}

// One jigsaw per picture, named after it; two pictures of one name do not overwrite each other.
int PackIntoFolder(const std::vector<std::string>& pictures, const std::string& folder,
                   const PackOptions& options) {
  std::set<std::string> used;
  size_t failed = 0;
  for (const std::string& picture : pictures) {
    std::string name = FileStem(picture);
    for (int n = 2; used.count(name) != 0; ++n) {
      name = FileStem(picture) + " (" + std::to_string(n) + ")";
    }
    used.insert(name);
    if (!PackOne(picture, (std::filesystem::path(folder) / (name + ".ast")).string(), options)) {
      ++failed;
    }
  }
  if (pictures.size() > 1) {
    std::printf("%zu of %zu pictures made into jigsaws\n", pictures.size() - failed,
                pictures.size());
  }
  return failed == 0 ? 0 : 2;
}

int Run(int argc, char** argv) {
  if (AnsweredHelpOrVersion(argc, argv, kUsage)) return 0;
  if (argc >= 2 && std::string(argv[1]) == "--show") {
    if (argc != 3) return Fail("usage: orvik-pack --show FILE.ast");
    return Show(argv[2]);
  }
  std::vector<std::string> names;
  PackOptions options;
  if (const std::string problem = ParseArguments(argc, argv, names, options); !problem.empty()) {
    return Fail(problem);
  }
  const std::string last = names.back();
  names.pop_back();
  std::error_code ec;
  if (std::filesystem::is_directory(last, ec)) return PackIntoFolder(names, last, options);
  if (names.size() > 1) return Fail(last + ": several pictures are packed into a folder");
  return PackOne(names[0], last, options) ? 0 : 2;
}

}  // namespace
}  // namespace orvik

int main(int argc, char** argv) {
  // Whatever escapes (memory running out, say) ends the tool in one line, as bad input does.
  try {
    return orvik::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", "orvik-pack", e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: an unexpected failure\n", "orvik-pack");
  }
  return 2;
}
