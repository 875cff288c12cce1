// PNG files written by libpng itself, so that the reader is tested against the reference
// encoder: every colour type, bit depth and interlacing a file can have.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "image/image_buffer.h"

namespace orvik::test {

struct PngLayout {
  int ColorType = 2;  // PNG_COLOR_TYPE_...: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  int Depth = 8;
  bool Interlaced = false;
  std::vector<std::array<uint8_t, 3>> Palette;  // red, green, blue
  std::vector<uint8_t> PaletteAlpha;            // the tRNS chunk of a palette picture
  // The tRNS chunk of a grey or RGB picture: the one colour that is transparent (grey uses
  // the first value).
  std::optional<std::array<uint16_t, 3>> TransparentColor;
};

// The samples of pixel (x, y) in file order (grey; grey, alpha; red, green, blue; red,
// green, blue, alpha; or a palette index), each within the bit depth.
using PngSamples = std::function<std::array<uint16_t, 4>(int32_t x, int32_t y)>;

std::vector<uint8_t> WritePng(int32_t w, int32_t h, const PngLayout& layout,
                              const PngSamples& samples);

// An 8-bit RGB file of the picture.
std::vector<uint8_t> WritePngOf(const ImageBuffer& picture);

}  // namespace orvik::test
