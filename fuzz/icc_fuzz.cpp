// Fuzz target: an embedded colour profile, however broken, is used or refused without a fault
// or a leak, for an RGB picture and for CMYK rows.
#include <cstddef>
#include <cstdint>

#include "image/colour_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvik::ImageBuffer picture;
  if (!orvik::CreateBuffer(picture, 7, 3)) return 0;
  for (int64_t i = 0; i < picture.Size; ++i) picture.Bits[i] = static_cast<uint8_t>(i * 37);
  (void)orvik::ConvertToSrgb(picture, {data, size});
  for (bool inverted : {false, true}) {
    if (auto cmyk = orvik::CmykToSrgb::FromProfile({data, size}, inverted)) {
      const uint8_t ink[8] = {0, 255, 255, 0, 255, 0, 0, 128};
      uint8_t bgr[6];
      cmyk->ConvertRow(ink, bgr, 2);
    }
  }
  return 0;
}
