// A picture file of any kind the program reads, told apart by its content: JPEG, PNG, BMP,
// GIF, TIFF, WebP, HEIC and AVIF. What comes out is upright and in sRGB, whatever the camera
// stored.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/result.h"
#include "image/image_buffer.h"

namespace orvik {

enum class PictureKind { kNone, kJpeg, kPng, kBmp, kGif, kTiff, kWebp, kHeic, kAvif };

// The kind the data's first bytes announce (kNone for anything else).
PictureKind SniffPictureKind(std::span<const uint8_t> head);
// The same for a file: kNone also when it cannot be read.
PictureKind PictureKindOfFile(const std::string& path);

// The kinds read, for messages: "JPEG, PNG, BMP, GIF, TIFF, WebP, HEIC and AVIF".
std::string PictureKindsRead();

// The picture upright (its EXIF or TIFF orientation applied) and in sRGB (its embedded colour
// profile applied). Errors begin with the kind's name; data of no kind read says so and lists
// the kinds that are.
Result<ImageBuffer> DecodePicture(std::span<const uint8_t> data);

// The same for a file; errors name it.
Result<ImageBuffer> ReadPictureFile(const std::string& path);

}  // namespace orvik
