// GIF pictures through giflib (reading only; the first frame of an animation).
#pragma once

#include <cstdint>
#include <span>

#include "core/result.h"
#include "image/image_buffer.h"

namespace orvik {

// True when the data starts with "GIF87a" or "GIF89a".
bool IsGifFile(std::span<const uint8_t> data);

// Decodes the first frame onto the picture's canvas (white where the frame does not reach or
// is transparent) into a 24-bit buffer. Corrupt, truncated or oversized data gives an error.
Result<ImageBuffer> DecodeGif(std::span<const uint8_t> data);

}  // namespace orvik
