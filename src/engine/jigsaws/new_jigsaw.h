// Jigsaws that come from outside the jigsaws folder: a picture of the user's packed into a
// jigsaw file, and a jigsaw file opened from elsewhere copied in beside the others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "image/image_buffer.h"

namespace orvik {

// A picture as it will be stored in a new jigsaw: upright, in sRGB, scaled down to fit the
// board when larger.
struct PreparedPicture {
  ImageBuffer Picture;
  Size Original;  // the picture's own size, upright
};

// The picture file read and fitted into maxW x maxH; an error names the file and, when the
// picture is too small for a single piece, says so.
Result<PreparedPicture> PreparePicture(const std::string& picturePath, int32_t maxW, int32_t maxH);

// The pieces a picture of this size gives at a level (0 the smallest pieces, 13 the largest),
// without a frame.
int PiecesAtLevel(Size size, int level);

// The jigsaw file target made of the prepared picture, with the info lines (empty ones left
// out). The file is written whole or not at all.
Status WriteJigsawOf(const PreparedPicture& prepared, const std::vector<std::string>& infoLines,
                     const std::string& target);

// Where a new jigsaw named name goes in dir: dir/name.ast, or "name (2).ast" and so on when a
// file holds that name already.
std::string FreeJigsawName(const std::string& dir, const std::string& name, const std::string& ext);

// The jigsaw file's path inside dir: the file itself when it is there already, else a copy
// under its own name, or "name (2)" and so on when another file holds that name.
Result<std::string> AddToJigsawsFolder(const std::string& path, const std::string& dir);

}  // namespace orvik
