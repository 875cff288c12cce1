// Fuzz target: the EXIF orientation reader must read or ignore any block without a fault or a
// leak, and give only orientations 1-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/picture_notes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int orientation = orvik::ExifOrientation({data, size});
  if (orientation < 1 || orientation > 8) std::abort();
  return 0;
}
