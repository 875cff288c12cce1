// Fuzz target: the BMP reader must reject or decode any bytes without a fault.
#include <cstddef>
#include <cstdint>

#include "image/bmp_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto image = orvik::DecodeBmp({data, size});
  if (image.ok() && image->Width > 0) {
    // Touch the last pixel so that a buffer shorter than announced shows.
    (void)orvik::GetPixel(*image, image->Width - 1, image->Height - 1);
  }
  return 0;
}
