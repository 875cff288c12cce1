/*
 * Writes PNG files through libpng from a callback that supplies each pixel's samples. WritePng
 * first packs every row into bytes, then RunWrite sets the header, palette and transparency and
 * hands the rows to libpng, which appends its output to a byte vector. The setjmp sits in
 * RunWrite, so a libpng error returns false there and WritePng still destroys the write structs
 * before throwing.
 */
#include "support/test_png.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace orvik::test {
namespace {

// Samples per pixel of a colour type; grey and palette fall to the default of one.
int ChannelsOf(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

// What libpng's error path must not skip the destruction of lives here, outside the function
// that calls setjmp.
struct Writer {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  std::vector<uint8_t> Bytes;
  std::vector<std::vector<uint8_t>> Rows;
  std::vector<png_bytep> RowPointers;
  std::vector<png_color> Palette;
};

void Append(png_structp png, png_bytep data, size_t n) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + n);
}

bool RunWrite(Writer& w, int32_t width, int32_t height, const PngLayout& layout) {
  png_structp png = w.Png;
  png_infop info = w.Info;
  // A libpng error jumps back here and returns false, leaving the structs for WritePng to destroy.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &w.Bytes, Append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               layout.Depth, layout.ColorType,
               layout.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!w.Palette.empty()) {
    png_set_PLTE(png, info, w.Palette.data(), static_cast<int>(w.Palette.size()));
  }
  if (!layout.PaletteAlpha.empty()) {
    png_set_tRNS(png, info, layout.PaletteAlpha.data(),
                 static_cast<int>(layout.PaletteAlpha.size()), nullptr);
  }
  if (layout.TransparentColor) {
    png_color_16 key{};
    // Grey takes the first value, so one key serves both grey and RGB layouts.
    key.gray = (*layout.TransparentColor)[0];
    key.red = (*layout.TransparentColor)[0];
    key.green = (*layout.TransparentColor)[1];
    key.blue = (*layout.TransparentColor)[2];
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  // Rows hold one byte per sample even below depth 8; packing makes libpng pack them, e.g. eight
  // 1-bit samples into one byte.
  if (layout.Depth < 8) png_set_packing(png);  // the rows hold one sample a byte
  png_write_image(png, w.RowPointers.data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<uint8_t> WritePng(int32_t width, int32_t height, const PngLayout& layout,
                              const PngSamples& samples) {
  Writer w;
  for (const auto& c : layout.Palette) w.Palette.push_back({c[0], c[1], c[2]});
  const int channels = ChannelsOf(layout.ColorType);
  // At depth 16 each sample is stored high byte first, as PNG keeps it: 0x1234 becomes 0x12, 0x34.
  const int bytesPerSample = layout.Depth == 16 ? 2 : 1;
  for (int32_t y = 0; y < height; ++y) {
    std::vector<uint8_t> row;
    for (int32_t x = 0; x < width; ++x) {
      const std::array<uint16_t, 4> s = samples(x, y);
      for (int c = 0; c < channels; ++c) {
        if (bytesPerSample == 2) row.push_back(static_cast<uint8_t>(s[c] >> 8));
        row.push_back(static_cast<uint8_t>(s[c]));
      }
    }
    w.Rows.push_back(std::move(row));
  }
  // Pointers are taken only after every row is in Rows, so growing Rows can no longer move them.
  for (auto& row : w.Rows) w.RowPointers.push_back(row.data());
  w.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  w.Info = png_create_info_struct(w.Png);
  const bool ok = RunWrite(w, width, height, layout);
  png_destroy_write_struct(&w.Png, &w.Info);
  if (!ok) throw std::runtime_error("libpng could not write the test picture");
  return std::move(w.Bytes);
}

std::vector<uint8_t> WritePngOf(const ImageBuffer& picture) {
  return WritePng(picture.Width, picture.Height, PngLayout{}, [&](int32_t x, int32_t y) {
    const uint8_t* p = PixelPtr(picture, x, y);
    // ImageBuffer pixels lie as B, G, R in memory; the default layout is 8-bit RGB, so they are
    // reordered and the fourth sample is unused.
    return std::array<uint16_t, 4>{p[2], p[1], p[0], 0};
  });
}

}  // namespace orvik::test
