// A picture file of any kind the program reads: JPEG, PNG or BMP, told apart by its content.
#pragma once

#include <string>

#include "core/result.h"
#include "image/image_buffer.h"

namespace orvik {

Result<ImageBuffer> ReadPictureFile(const std::string& path);

}  // namespace orvik
