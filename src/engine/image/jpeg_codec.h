// JPEG pictures through the libjpeg API.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/result.h"
#include "image/image_buffer.h"
#include "image/picture_notes.h"

namespace orvik {

// True when the data starts with a JPEG start-of-image marker followed by a version-1 JFIF
// segment: FF D8 FF E0 00 10 'J' 'F' 'I' 'F' 00 01.
bool IsJfifFile(std::span<const uint8_t> data);

// Decodes a baseline or progressive JPEG (greyscale, colour or CMYK) into a 24-bit buffer.
// Corrupt, truncated or oversized data gives an error. notes, when given, receives the EXIF
// orientation and the colour profile of an RGB picture; a CMYK picture with a CMYK profile is
// converted through it as it is decoded.
Result<ImageBuffer> DecodeJpeg(std::span<const uint8_t> data, PictureNotes* notes = nullptr);

// The same, decoded at a half, a quarter or an eighth of its size when the picture will be
// shown at atLeast or smaller: the library's scaled decoding takes much less memory and time,
// and averages where a later scaling would skip. The result is never smaller than atLeast
// (nor larger than the picture); fullSize receives the picture's own size.
Result<ImageBuffer> DecodeJpegAtLeast(std::span<const uint8_t> data, Size atLeast, Size* fullSize);

struct JpegOptions {
  int Quality = 90;
  bool Progressive = false;
  bool Greyscale = false;
};

// A JFIF file of the picture.
std::vector<uint8_t> EncodeJpeg(const ImageBuffer& image, const JpegOptions& options = {});

}  // namespace orvik
