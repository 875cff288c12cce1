#include "jigsaws/new_jigsaw.h"

#include <filesystem>
#include <system_error>

#include "core/file_bytes.h"
#include "core/file_names.h"
#include "core/text.h"
#include "image/picture_file.h"
#include "jigsaws/browser_rules.h"
#include "jigsaws/jigsaw_pack.h"

namespace orvik {

namespace fs = std::filesystem;

namespace {

bool SameFileContents(const std::string& a, const std::string& b) {
  auto first = ReadFileBytes(a);
  auto second = ReadFileBytes(b);
  return first && second && *first == *second;
}

}  // namespace

bool IsPictureFileName(const std::string& name) {
  const std::string ext = LowerAscii(ExtensionOf(name));
  return ext == ".jpg" || ext == ".jpeg" || ext == ".jpe" || ext == ".png" || ext == ".bmp";
}

Status PackPictureAsJigsaw(const std::string& picturePath, const std::string& target, int32_t maxW,
                           int32_t maxH) {
  auto picture = ReadPictureFile(picturePath);
  if (!picture) return picture.error();
  PackOptions options;
  options.InfoLines.push_back(FileStem(picturePath));
  options.MaxW = maxW;
  options.MaxH = maxH;
  if (auto packable = CheckPackable(*picture, options); !packable) return packable;
  // Never half a jigsaw where the browser would list it.
  return ReplaceFileBytes(target, PackJigsaw(*picture, options));
}

Result<std::string> AddToJigsawsFolder(const std::string& path, const std::string& dir) {
  std::error_code ec;
  const fs::path source = fs::absolute(path, ec);
  if (fs::equivalent(source.parent_path(), dir, ec)) return path;
  fs::create_directories(dir, ec);
  const fs::path name = source.filename();
  const std::string stem = name.stem().string();
  const std::string ext = name.extension().string();
  for (int n = 1; n < 1000; ++n) {
    std::string candidate = dir + stem;
    if (n > 1) candidate += " (" + std::to_string(n) + ")";
    candidate += ext;
    const std::string existing = ResolveFileInFolder(candidate);
    if (fs::exists(existing, ec)) {
      // The same jigsaw brought in again is the copy already there.
      if (SameFileContents(existing, path)) return existing;
      continue;
    }
    auto bytes = ReadFileBytes(path);
    if (!bytes) return bytes.error();
    if (auto written = ReplaceFileBytes(candidate, *bytes); !written) return written.error();
    return candidate;
  }
  return MakeError(ErrorCode::kWriteFailed, dir + ": too many files named " + stem);
}

}  // namespace orvik
