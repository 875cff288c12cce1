/*
 * BenchPicture scales a photo named by the environment or by the caller into a new w x h buffer;
 * when no photo can be read it falls back to DetailedPicture's waves and noise.
 */
#include "bench_pictures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "image/picture_file.h"

namespace orvik {

ImageBuffer DetailedPicture(int32_t w, int32_t h) {
  ImageBuffer b;
  CreateBuffer(b, w, h);
  uint32_t s = 12345;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // The fixed seed and linear congruential step give the same picture on every run; n takes
      // the top four bits, 0 to 15, which lift red and lower green.
      s = s * 1664525u + 1013904223u;
      const int n = static_cast<int>(s >> 28);
      SetPixel(b, x, y,
               RGB(ClampByte(128 + static_cast<int>(90 * std::sin(x * 0.013 + y * 0.004)) + n),
                   ClampByte(128 + static_cast<int>(90 * std::sin(y * 0.017)) - n),
                   ClampByte((x ^ y) & 0xFF)));
    }
  }
  return b;
}

ImageBuffer BenchPicture(int32_t w, int32_t h, const char* fallbackPhoto) {
  const char* env = std::getenv("ORVIK_BENCH_PICTURE");
  const char* path = env != nullptr ? env : fallbackPhoto;
  std::error_code ec;
  // A path from the environment is tried even when absent, so its failure is reported; a fallback
  // path is tried only when it exists.
  if (path != nullptr && (env != nullptr || std::filesystem::exists(path, ec))) {
    if (auto photo = ReadPictureFile(path)) {
      ImageBuffer scaled;
      CreateBuffer(scaled, w, h);
      ScaleBilinear(scaled, photo.value());
      std::fprintf(stderr, "picture: %s\n", path);
      return scaled;
    }
    std::fprintf(stderr, "%s: not a picture; using a made one\n", path);
  }
  return DetailedPicture(w, h);
}

}  // namespace orvik
