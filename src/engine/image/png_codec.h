// PNG pictures through libpng (reading only: the program writes BMP and JPEG).
#pragma once

#include <cstdint>
#include <span>

#include "core/result.h"
#include "image/image_buffer.h"
#include "image/picture_notes.h"

namespace orvik {

// True when the data starts with the eight-byte PNG signature.
bool IsPngFile(std::span<const uint8_t> data);

// Decodes a PNG of any colour type and bit depth, interlaced or not, into a 24-bit buffer.
// Transparent pixels are laid over white. Corrupt, truncated or oversized data gives an error.
// notes, when given, receives the embedded colour profile and the EXIF orientation.
Result<ImageBuffer> DecodePng(std::span<const uint8_t> data, PictureNotes* notes = nullptr);

}  // namespace orvik
