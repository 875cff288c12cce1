// Fuzz target: the PNG reader must reject or decode any bytes without a fault, a leak on its
// error path or a hang.
#include <cstddef>
#include <cstdint>

#include "image/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)orvik::IsPngFile({data, size});
  orvik::PictureNotes notes;  // the eXIf and iCCP chunks too
  auto image = orvik::DecodePng({data, size}, &notes);
  if (image.ok() && image->Width > 0) {
    (void)orvik::GetPixel(*image, image->Width - 1, image->Height - 1);
  }
  return 0;
}
