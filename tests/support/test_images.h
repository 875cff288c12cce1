// Small pictures made by the tests themselves.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/result.h"
#include "image/image_buffer.h"

namespace orvik {
// Error codes by name in test failure messages.
inline void PrintTo(ErrorCode code, std::ostream* os) {
  *os << ErrorCodeName(code);
}
}  // namespace orvik

namespace orvik::test {

// Red grows to the right, green downwards, blue along the diagonal.
ImageBuffer MakeGradient(int32_t w, int32_t h);
// Repeatable pseudo-random pixels.
ImageBuffer MakeNoise(int32_t w, int32_t h, uint32_t seed);
ImageBuffer MakeFilled(int32_t w, int32_t h, ColorValue c);

// Largest difference of any channel of any pixel; -1 when the sizes differ.
int MaxChannelDiff(const ImageBuffer& a, const ImageBuffer& b);
bool SamePixels(const ImageBuffer& a, const ImageBuffer& b);

// A fresh empty folder under the system's temporary folder, removed by the caller.
std::string MakeTempDir();

}  // namespace orvik::test
