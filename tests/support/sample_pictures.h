// Pictures of every kind the game reads, written by each format's own library (libjpeg,
// libpng, libwebp, libtiff, giflib, libheif with x265 and aom), with an EXIF or format
// orientation and an embedded colour profile where the format has them. Tests make them as
// they need them; make_sample_pictures writes the same files for the fuzzers' seed corpora.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/image_buffer.h"

namespace orvik::test {

enum class SampleFormat { kJpeg, kPng, kBmp, kGif, kTiff, kWebp, kWebpLossy, kHeic, kAvif };

struct SampleOptions {
  int Orientation = 1;              // 1-8, as EXIF numbers them
  std::vector<uint8_t> IccProfile;  // embedded as is (JPEG, PNG, WebP, TIFF, HEIC, AVIF)
  bool NclxDisplayP3 = false;       // HEIC/AVIF: the primaries stated instead of a profile
  bool BigEndianExif = false;
};

const char* SampleFormatName(SampleFormat format);

// The stored pixels of a picture that is upright when turned by its orientation: built from
// what each orientation means (where the stored first row and column lie in the upright
// picture), independently of the game's own turning code.
ImageBuffer StoredForOrientation(const ImageBuffer& upright, int orientation);

// A file of the upright picture in the format: its pixels stored for the orientation, the
// orientation and profile written as the format keeps them. Empty when the library fails.
std::vector<uint8_t> EncodeSample(SampleFormat format, const ImageBuffer& upright,
                                  const SampleOptions& options = {});

// A CMYK JPEG as Adobe's programs write it (the samples stored as 255 - ink): each pixel's
// ink given as C, M, Y, K in 0-255. With a profile, it is embedded.
std::vector<uint8_t> EncodeCmykJpeg(int32_t w, int32_t h, const uint8_t ink[4],
                                    const std::vector<uint8_t>& iccProfile = {});

// Six flat blocks of different colours, 16 pixels square, three across and two down: every
// turn and mirror of it is told apart, and lossy codecs keep the blocks' middles.
ImageBuffer MakeBlocks(int32_t block = 16);

}  // namespace orvik::test
