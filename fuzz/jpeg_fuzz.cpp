// Fuzz target: the JPEG reader must reject or decode any bytes without a fault or a hang.
#include <cstddef>
#include <cstdint>

#include "image/jpeg_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)orvik::IsJfifFile({data, size});
  orvik::PictureNotes notes;  // the EXIF and profile readers, and CMYK through a profile
  auto image = orvik::DecodeJpeg({data, size}, &notes);
  if (image.ok() && image->Width > 0) {
    (void)orvik::GetPixel(*image, image->Width - 1, image->Height - 1);
  }
  return 0;
}
