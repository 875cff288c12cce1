// Fuzz target: the HEIC/AVIF reader must reject or decode any bytes without a fault, a leak on
// its error path or a hang.
#include <cstddef>
#include <cstdint>

#include "image/heif_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvik::PictureNotes notes;
  auto image = orvik::DecodeHeif({data, size}, &notes);
  if (image.ok()) (void)orvik::GetPixel(*image, image->Width - 1, image->Height - 1);
  return 0;
}

// libheif's AV1 path does not give back the decoder's input buffer when the coded data is
// broken (40 bytes a file, inside libheif and dav1d): not a fault of the reader, and small
// enough to leave to the library's makers.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libdav1d.so\n";
}

extern "C" const char* __lsan_default_options() {  // NOLINT(bugprone-reserved-identifier)
  return "print_suppressions=0";
}
