// What a picture file says about its pixels besides the pixels: which way up they are stored,
// and the colour space they are in. The readers fill it in; ReadPictureFile acts on it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "image/image_buffer.h"

namespace orvik {

// The eight EXIF orientations: how the stored rows and columns lie in the picture as seen.
//   1 as stored          2 mirrored left-right   3 turned half round   4 mirrored top-bottom
//   5 mirrored along the  6 turned a quarter      7 mirrored along the  8 turned a quarter
//     main diagonal         clockwise to view       other diagonal        anticlockwise to view
inline constexpr int kUpright = 1;

struct PictureNotes {
  int Orientation = kUpright;
  // An embedded ICC profile the pixels are in; empty when there is none or the reader has
  // already converted them to sRGB.
  std::vector<uint8_t> IccProfile;
};

// The orientation an EXIF block gives (with or without the "Exif\0\0" header an APP1 segment
// carries), or kUpright when it has none or cannot be read.
int ExifOrientation(std::span<const uint8_t> exif);

// The picture turned and mirrored from the stored orientation to upright. False when the
// buffer for a turned picture cannot be made; orientations outside 1-8 change nothing.
bool ApplyOrientation(ImageBuffer& picture, int orientation);

}  // namespace orvik
