/*
 * Brings outside material into the jigsaws folder. PreparePicture reads and fits a user's picture,
 * WriteJigsawOf packs it and replaces the target file, and FreeJigsawName picks an unused name for
 * it. AddToJigsawsFolder instead copies an existing jigsaw file into the folder, reusing a copy
 * there whose bytes are identical. PreparePicture checks packability with the same limits it then
 * fits with.
 */
#include "jigsaws/new_jigsaw.h"

#include <filesystem>
#include <system_error>

#include "core/file_bytes.h"
#include "core/file_names.h"
#include "core/text.h"
#include "cutter/piece_grid.h"
#include "image/picture_file.h"
#include "jigsaws/browser_rules.h"
#include "jigsaws/jigsaw_pack.h"

namespace orvik {

namespace fs = std::filesystem;

namespace {

bool SameFileContents(const std::string& a, const std::string& b) {
  auto first = ReadFileBytes(a);
  auto second = ReadFileBytes(b);
  // Either file being unreadable counts as different contents.
  return first && second && *first == *second;
}

}  // namespace

Result<PreparedPicture> PreparePicture(const std::string& picturePath, int32_t maxW, int32_t maxH) {
  auto picture = ReadPictureFile(picturePath);
  if (!picture) return picture.error();
  PackOptions options;
  options.MaxW = maxW;
  options.MaxH = maxH;
  // The check uses the same maxW and maxH as the fitting below, and its message is prefixed with
  // the picture's path.
  if (auto packable = CheckPackable(*picture, options); !packable) {
    return MakeError(packable.error().Code, picturePath + ": " + packable.error().Message);
  }
  PreparedPicture prepared;
  prepared.Original = {picture->Width, picture->Height};
  const Size fitted = FitSize(prepared.Original, {maxW, maxH});
  // A picture that already fits is moved in, so its pixels are not copied.
  if (fitted.W == picture->Width && fitted.H == picture->Height) {
    prepared.Picture = std::move(*picture);
  } else {
    prepared.Picture = ScaleToFit(*picture, maxW, maxH);
  }
  return prepared;
}

int PiecesAtLevel(Size size, int level) {
  JigsawState state;
  state.Level = level;
  state.BorderStyle = BorderKind::kNone;
  // ChooseGrid fills in the piece count; the border is fixed to none, so the count is for a
  // frameless jigsaw.
  ChooseGrid(state, size.W, size.H);
  return state.TotalTileNum;
}

Status WriteJigsawOf(const PreparedPicture& prepared, const std::vector<std::string>& infoLines,
                     const std::string& target) {
  PackOptions options;
  for (const std::string& line : infoLines) {
    // Default PackOptions leave MaxW and MaxH at 0, so the prepared picture is packed at its own
    // size with quality 90.
    if (!line.empty()) options.InfoLines.push_back(line);
  }
  // Never half a jigsaw where the browser would list it.
  return ReplaceFileBytes(target, PackJigsaw(prepared.Picture, options));
}

std::string FreeJigsawName(const std::string& dir, const std::string& name,
                           const std::string& ext) {
  auto path = [&](const std::string& candidate) {
    std::string p = dir;
    p += candidate;
    p += ext;
    return p;
  };
  std::string candidate = name;
  // The bare name is tried first, then " (2)", " (3)" and so on, each checked through
  // ResolveFileInFolder.
  for (int n = 2; FileExists(ResolveFileInFolder(path(candidate))); ++n) {
    candidate = name + " (" + std::to_string(n) + ")";
  }
  return path(candidate);
}

Result<std::string> AddToJigsawsFolder(const std::string& path, const std::string& dir) {
  std::error_code ec;
  const fs::path source = fs::absolute(path, ec);
  // A file already in dir is returned by its own path and nothing is copied; errors go to ec
  // instead of throwing.
  if (fs::equivalent(source.parent_path(), dir, ec)) return path;
  fs::create_directories(dir, ec);
  const fs::path name = source.filename();
  const std::string stem = name.stem().string();
  const std::string ext = name.extension().string();
  // Tries at most 999 names, the plain one and then " (2)" to " (999)"; a candidate with the same
  // contents ends the search with that existing copy.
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
    // The copy is written through ReplaceFileBytes, as WriteJigsawOf writes its file.
    if (auto written = ReplaceFileBytes(candidate, *bytes); !written) return written.error();
    return candidate;
  }
  return MakeError(ErrorCode::kWriteFailed, dir + ": too many files named " + stem);
}

}  // namespace orvik
