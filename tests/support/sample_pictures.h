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
  bool NoMetadata = false;  // WebP: the bare bitstream in its RIFF header, no EXIF or profile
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

// A CMYK JPEG of one ink everywhere, given as C, M, Y, K in 0-255: as Adobe's programs write
// it (their marker, the samples stored as 255 - ink), or plain (no marker, the ink as it is).
// With a profile, it is embedded.
std::vector<uint8_t> EncodeCmykJpeg(int32_t w, int32_t h, const uint8_t ink[4], bool adobe,
                                    const std::vector<uint8_t>& iccProfile = {});

// An animated WebP whose first frame (the picture) stands at the top left of a larger canvas.
std::vector<uint8_t> EncodeWebpOnCanvas(const ImageBuffer& frame, int32_t canvasW, int32_t canvasH);

// Six flat blocks of different colours, 16 pixels square, three across and two down: every
// turn and mirror of it is told apart, and lossy codecs keep the blocks' middles.
ImageBuffer MakeBlocks(int32_t block = 16);

}  // namespace orvik::test
