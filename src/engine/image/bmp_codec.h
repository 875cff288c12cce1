// BMP pictures: reading 1, 4, 8, 16, 24 and 32 bits per pixel, writing 24 bits.
#pragma once

#include <cstdint>
#include <functional>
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

// Where bytes go a piece at a time, in order; false ends the writing.
using ByteSink = std::function<bool(std::span<const uint8_t>)>;
// A sink that appends to out.
inline ByteSink AppendingTo(std::vector<uint8_t>& out) {
  return [&out](std::span<const uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
  };
}

// The size of the image's 24-bit BMP.
uint32_t Bmp24Size(const ImageBuffer& image);
// The same BMP as EncodeBmp24, a row at a time: a large picture is never held twice.
bool WriteBmp24(const ImageBuffer& image, const ByteSink& sink);

}  // namespace orvik
