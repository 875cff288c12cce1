/*
 * Copies pictures and jigsaw files into the jigsaws folder. PackPictureAsJigsaw reads a picture,
 * packs it with the file's bare name as its only info line, and writes the result.
 * AddToJigsawsFolder copies a file into dir under the first free numbered name. Both write through
 * WriteWhole, so the target name only ever appears with complete content.
 */
#include "app/new_jigsaw.h"

#include <filesystem>
#include <system_error>

#include "core/file_bytes.h"
#include "core/text.h"
#include "image/picture_file.h"
#include "library/browser_rules.h"
#include "library/jigsaw_pack.h"

namespace orvik {

namespace fs = std::filesystem;

namespace {

// Written beside the target and renamed over it, so a failure never leaves half a jigsaw
// where the browser would list it.
Status WriteWhole(const std::string& target, const Bytes& bytes) {
  // The scratch file sits in the target's own folder, so the rename below only changes a name
  // within that folder.
  const std::string scratch = target + ".part";
  if (auto written = WriteFileBytes(scratch, bytes); !written) {
    std::error_code ec;
    // A failed write may have left part of the scratch file behind; it is removed, the removal's
    // own error is ignored, and the write's error is returned.
    fs::remove(scratch, ec);
    return written;
  }
  std::error_code ec;
  fs::rename(scratch, target, ec);
  if (ec) {
    fs::remove(scratch, ec);
    return MakeError(ErrorCode::kWriteFailed, target + ": " + ec.message());
  }
  return Ok{};
}

// False when either file cannot be read, so an unreadable file never counts as a match.
bool SameFileContents(const std::string& a, const std::string& b) {
  auto first = ReadFileBytes(a);
  auto second = ReadFileBytes(b);
  return first && second && *first == *second;
}

}  // namespace

bool IsPictureFileName(const std::string& name) {
  // The comparison ignores letter case: "Photo.JPG" gives ".jpg" and is accepted.
  const std::string ext = LowerAscii(ExtensionOf(name));
  return ext == ".jpg" || ext == ".jpeg" || ext == ".jpe" || ext == ".png" || ext == ".bmp";
}

Status PackPictureAsJigsaw(const std::string& picturePath, const std::string& target, int32_t maxW,
                           int32_t maxH) {
  auto picture = ReadPictureFile(picturePath);
  if (!picture) return picture.error();
  PackOptions options;
  // The info line is the file name without its folder or extension: "/pics/Lake.png" gives "Lake".
  options.InfoLines.push_back(WithoutExtension(fs::path(picturePath).filename().string()));
  options.MaxW = maxW;
  options.MaxH = maxH;
  return WriteWhole(target, PackJigsaw(*picture, options));
}

Result<std::string> AddToJigsawsFolder(const std::string& path, const std::string& dir) {
  std::error_code ec;
  const fs::path source = fs::absolute(path, ec);
  // A file already in dir is returned as it is, with no copy made. If either path cannot be
  // checked, equivalent reports false through ec and the file is copied.
  if (fs::equivalent(source.parent_path(), dir, ec)) return path;
  fs::create_directories(dir, ec);
  const fs::path name = source.filename();
  const std::string stem = name.stem().string();
  const std::string ext = name.extension().string();
  // The names tried are "Lake.png", then "Lake (2).png", and so on up to "Lake (999).png". Each
  // one is appended directly to dir.
  for (int n = 1; n < 1000; ++n) {
    const std::string candidate =
        dir + (n == 1 ? stem : stem + " (" + std::to_string(n) + ")") + ext;
    const std::string existing = ResolveFileInFolder(candidate);
    if (fs::exists(existing, ec)) {
      // The same jigsaw brought in again is the copy already there.
      if (SameFileContents(existing, path)) return existing;
      continue;
    }
    // The source is read only once a free name has been found.
    auto bytes = ReadFileBytes(path);
    if (!bytes) return bytes.error();
    if (auto written = WriteWhole(candidate, *bytes); !written) return written.error();
    return candidate;
  }
  return MakeError(ErrorCode::kWriteFailed, dir + ": too many files named " + stem);
}

}  // namespace orvik
