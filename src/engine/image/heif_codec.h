// HEIF pictures through libheif: HEIC (the photos of phones, coded as HEVC) and AVIF (AV1).
// Reading only.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/result.h"
#include "image/image_buffer.h"
#include "image/picture_notes.h"

namespace orvik {

// "HEIC" or "AVIF" when the data starts with a file-type box of a HEIF still picture brand,
// "" otherwise.
std::string HeifKind(std::span<const uint8_t> data);

// Decodes the file's primary picture into a 24-bit buffer, upright (the file's own turns and
// mirrors applied, as the format requires), transparency laid over white; notes, when given,
// receives its colour profile (an ICC profile, or one made from the primaries the file
// states). Corrupt, truncated or oversized data gives an error.
Result<ImageBuffer> DecodeHeif(std::span<const uint8_t> data, PictureNotes* notes = nullptr);

}  // namespace orvik
