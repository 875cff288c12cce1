// WebP pictures through libwebp (reading only).
#pragma once

#include <cstdint>
#include <span>

#include "core/result.h"
#include "image/image_buffer.h"
#include "image/picture_notes.h"

namespace orvik {

// True when the data starts with a RIFF header of the WEBP kind.
bool IsWebpFile(std::span<const uint8_t> data);

// Decodes a still WebP (lossy or lossless) or the first frame of an animated one into a 24-bit
// buffer, transparency laid over white; notes, when given, receives the embedded colour
// profile and the EXIF orientation. Corrupt, truncated or oversized data gives an error.
Result<ImageBuffer> DecodeWebp(std::span<const uint8_t> data, PictureNotes* notes = nullptr);

}  // namespace orvik
