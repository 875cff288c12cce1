// BMP pictures: reading 1, 4, 8, 16, 24 and 32 bits per pixel, writing 24 bits.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/result.h"
#include "image/image_buffer.h"

namespace orvik {

// Decodes a BMP file held in memory into a 24-bit buffer. Uncompressed and bit-field
// pictures, bottom-up and top-down, are read; anything truncated, contradictory or too large
// gives an error.
Result<ImageBuffer> DecodeBmp(std::span<const uint8_t> data);

// A 24-bit bottom-up BMP file of the buffer.
std::vector<uint8_t> EncodeBmp24(const ImageBuffer& image);

}  // namespace orvik
