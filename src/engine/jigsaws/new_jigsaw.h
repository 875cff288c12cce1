// Jigsaws that come from outside the jigsaws folder: a picture of the user's packed into a
// jigsaw file, and a jigsaw file opened from elsewhere copied in beside the others.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"

namespace orvik {

// Whether the game makes jigsaws of files with this name's extension (JPEG, PNG or BMP).
bool IsPictureFileName(const std::string& name);

// Packs the picture into the jigsaw file target, scaled down to fit maxW x maxH when larger,
// with the picture's file name as its info text. The file is written whole or not at all.
Status PackPictureAsJigsaw(const std::string& picturePath, const std::string& target, int32_t maxW,
                           int32_t maxH);

// The jigsaw file's path inside dir: the file itself when it is there already, else a copy
// under its own name, or "name (2)" and so on when another file holds that name.
Result<std::string> AddToJigsawsFolder(const std::string& path, const std::string& dir);

}  // namespace orvik
