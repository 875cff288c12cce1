/*
 * Builds small test pictures (a gradient, seeded noise, a flat fill), compares two pictures
 * channel by channel, and makes a fresh temporary folder for tests that write files.
 */
#include "support/test_images.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace orvik::test {

ImageBuffer MakeGradient(int32_t w, int32_t h) {
  ImageBuffer b;
  CreateBuffer(b, w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Each channel spans 0 to 255 over its axis; max(..., 1) keeps a one-pixel side from
      // dividing by zero, so w = 1 gives red 0 everywhere.
      SetPixel(b, x, y,
               RGB(x * 255 / std::max(w - 1, 1), y * 255 / std::max(h - 1, 1),
                   (x + y) * 255 / std::max(w + h - 2, 1)));
    }
  }
  return b;
}

ImageBuffer MakeNoise(int32_t w, int32_t h, uint32_t seed) {
  ImageBuffer b;
  CreateBuffer(b, w, h);
  // The same seed always gives the same pixels; the +1 keeps seed 0 from starting at state 0,
  // which a xorshift step never leaves.
  uint32_t s = seed * 2654435761u + 1;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      SetPixel(b, x, y, static_cast<ColorValue>(s & 0xFFFFFF));
    }
  }
  return b;
}

ImageBuffer MakeFilled(int32_t w, int32_t h, ColorValue c) {
  ImageBuffer b;
  CreateBuffer(b, w, h);
  FillRect(b, {0, 0, w, h}, c);
  return b;
}

int MaxChannelDiff(const ImageBuffer& a, const ImageBuffer& b) {
  if (a.Width != b.Width || a.Height != b.Height) return -1;
  int worst = 0;
  for (int32_t y = 0; y < a.Height; ++y) {
    const uint8_t* pa = RowPtr(a, y);
    const uint8_t* pb = RowPtr(b, y);
    // Only the Width × 3 bytes of each row are compared, so padding past them never counts.
    for (int32_t i = 0; i < a.Width * 3; ++i) worst = std::max(worst, std::abs(pa[i] - pb[i]));
  }
  return worst;
}

bool SamePixels(const ImageBuffer& a, const ImageBuffer& b) {
  return MaxChannelDiff(a, b) == 0;
}

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/orvik-test-XXXXXX";
  // mkdtemp replaces the XXXXXX in place and creates the folder, so the template string becomes
  // the path.
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return templ;
}

}  // namespace orvik::test
