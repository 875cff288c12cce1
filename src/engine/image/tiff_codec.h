// TIFF pictures through libtiff (reading only; the first page of a file of several).
#pragma once

#include <cstdint>
#include <span>

#include "core/result.h"
#include "image/image_buffer.h"
#include "image/picture_notes.h"

namespace orvik {

// True when the data starts with a TIFF or BigTIFF header of either byte order.
bool IsTiffFile(std::span<const uint8_t> data);

// Decodes the first page, in the rows and columns as stored, into a 24-bit buffer, any alpha
// laid over white; notes, when given, receives the page's orientation and colour profile.
// Corrupt, truncated or oversized data gives an error.
Result<ImageBuffer> DecodeTiff(std::span<const uint8_t> data, PictureNotes* notes = nullptr);

}  // namespace orvik
