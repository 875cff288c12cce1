/*
 * Tests the BMP codec. EncodeBmp24 output is checked field by field and then decoded back. MakeBmp
 * builds small files with a 40-byte info header at any depth, so DecodeBmp can be checked pixel by
 * pixel. Broken files, each made by overwriting one header field of a good 24-bit file, must fail
 * with a given ErrorCode.
 */
#include "image/bmp_codec.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/byte_io.h"
#include "support/test_images.h"

namespace orvik {
namespace {

TEST(Bmp, WrittenPicturesReadBackBitExactly) {
  // Widths 1 to 5 cover every padding: rows of 3, 6, 9, 12 and 15 bytes are stored as 4, 8, 12, 12
  // and 16.
  for (int w = 1; w <= 5; ++w) {
    for (int h = 1; h <= 3; ++h) {
      const ImageBuffer src = test::MakeNoise(w, h, static_cast<uint32_t>(w * 10 + h));
      const std::vector<uint8_t> file = EncodeBmp24(src);
      const size_t rowBytes = (w * 3 + 3) / 4 * 4;
      ASSERT_EQ(file.size(), 54 + rowBytes * h);
      // Offset 2 holds the file size and offset 10 the pixel start, straight after the 54 bytes of
      // headers.
      EXPECT_EQ(GetU32(file.data(), 2), file.size());
      EXPECT_EQ(GetU32(file.data(), 10), 54u);
      EXPECT_EQ(GetI32(file.data(), 22), h);  // positive height: bottom-up rows
      // The first stored row is the bottom one.
      EXPECT_EQ(file[54], PixelPtr(src, 0, h - 1)[0]);
      auto back = DecodeBmp(file);
      ASSERT_TRUE(back.ok()) << back.error().Message;
      EXPECT_TRUE(test::SamePixels(*back, src)) << w << "x" << h;
    }
  }
}

// A BMP with a 40-byte header, the given palette (blue, green, red per entry) and raw rows.
std::vector<uint8_t> MakeBmp(int bpp, int32_t w, int32_t h, const std::vector<uint32_t>& palette,
                             const std::vector<std::vector<uint8_t>>& rows,
                             uint32_t compression = 0, const std::vector<uint32_t>& masks = {}) {
  // Row bits rounded up to 32: ten 1-bit pixels take 4 bytes, as do three 4-bit pixels.
  const size_t rowBytes = (static_cast<size_t>(w) * bpp + 31) / 32 * 4;
  // Masks come before the palette, both right after the 54-byte headers, and the pixels follow
  // them.
  const size_t offset = 54 + masks.size() * 4 + palette.size() * 4;
  std::vector<uint8_t> f(offset + rowBytes * rows.size(), 0);
  uint8_t* p = f.data();
  p[0] = 'B';
  p[1] = 'M';
  PutU32(p, 2, static_cast<uint32_t>(f.size()));
  PutU32(p, 10, static_cast<uint32_t>(offset));
  PutU32(p, 14, 40);
  PutI32(p, 18, w);
  PutI32(p, 22, h);
  PutU16(p, 26, 1);
  PutU16(p, 28, static_cast<uint16_t>(bpp));
  PutU32(p, 30, compression);
  // Offset 46 holds the palette's colour count; 14 is the 40-byte header size, 28 the depth and 30
  // the compression.
  PutU32(p, 46, static_cast<uint32_t>(palette.size()));
  size_t at = 54;
  // (at += 4) - 4 writes at the current position and then moves on by four.
  for (uint32_t m : masks) PutU32(p, (at += 4) - 4, m);
  for (uint32_t c : palette) PutU32(p, (at += 4) - 4, c);
  for (size_t r = 0; r < rows.size(); ++r) {
    // Rows shorter than rowBytes leave the rest zero, so an empty row is all zeros.
    std::copy(rows[r].begin(), rows[r].end(), f.begin() + offset + r * rowBytes);
  }
  return f;
}

// Stored rows are bottom-up unless the height is negative.
TEST(Bmp, ReadsEveryDepth) {
  // The k values are the ColorValues GetPixel returns; the plain ones are palette entries in file
  // byte order, with blue in the low byte.
  const ColorValue kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGrey = RGB(9, 99, 199);
  const uint32_t red = 0xFF0000, blue = 0x0000FF, grey = (9 << 16) | (99 << 8) | 199;
  const struct {
    const char* Name;
    std::vector<uint8_t> File;
    // The first stored row is the bottom one: in the 1-bit case 0b10100000 gives blue, red, blue,
    // then reds, and 0b01000000 ends with red, blue. For 4 bits the high nibble comes first (2, 1,
    // 0); 0x7C00 is full red in 5-5-5; and 32-bit pixels are blue, green, red, then a spare byte.
    std::vector<std::vector<ColorValue>> Top;  // expected rows from the top
  } cases[] = {
      {"1 bit",
       MakeBmp(1, 10, 2, {red, blue}, {{0b10100000, 0b01000000}, {0b00000000, 0b11000000}}),
       {{kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kBlue, kBlue},
        {kBlue, kRed, kBlue, kRed, kRed, kRed, kRed, kRed, kRed, kBlue}}},
      {"4 bit", MakeBmp(4, 3, 1, {red, blue, grey}, {{0x21, 0x00}}), {{kGrey, kBlue, kRed}}},
      {"8 bit top-down",
       MakeBmp(8, 2, -2, {red, blue, grey}, {{2, 0}, {1, 1}}),
       {{kGrey, kRed}, {kBlue, kBlue}}},
      {"8 bit index past the palette is black", MakeBmp(8, 1, 1, {red}, {{7}}), {{0}}},
      {"16 bit 5-5-5", MakeBmp(16, 2, 1, {}, {{0x00, 0x7C, 0x1F, 0x00}}), {{kRed, kBlue}}},
      {"16 bit 5-6-5 bit fields",
       MakeBmp(16, 1, 1, {}, {{0xE0, 0x07}}, 3, {0xF800, 0x07E0, 0x001F}),
       {{RGB(0, 255, 0)}}},
      {"24 bit", MakeBmp(24, 1, 2, {}, {{0xC7, 0x63, 0x09}, {0xFF, 0, 0}}), {{kBlue}, {kGrey}}},
      {"32 bit", MakeBmp(32, 2, 1, {}, {{0xC7, 0x63, 0x09, 0xFF, 0, 0, 0xFF, 0}}), {{kGrey, kRed}}},
  };
  for (const auto& c : cases) {
    auto img = DecodeBmp(c.File);
    ASSERT_TRUE(img.ok()) << c.Name << ": " << img.error().Message;
    // Height is compared as a row count, so the -2 top-down case must decode to 2 rows.
    ASSERT_EQ(img->Height, static_cast<int32_t>(c.Top.size())) << c.Name;
    ASSERT_EQ(img->Width, static_cast<int32_t>(c.Top[0].size())) << c.Name;
    for (int y = 0; y < img->Height; ++y) {
      for (int x = 0; x < img->Width; ++x) {
        EXPECT_EQ(GetPixel(*img, x, y), c.Top[y][x]) << c.Name << " at " << x << "," << y;
      }
    }
  }
}

TEST(Bmp, BrokenFilesGiveErrors) {
  // A 4x3 picture at 24 bits: 12-byte rows, 54 + 36 = 90 bytes, all pixels zero.
  const std::vector<uint8_t> good = MakeBmp(24, 4, 3, {}, {{}, {}, {}});
  // Returns a copy of the good file with one field overwritten, as 32 bits or, when wide is false,
  // as 16 bits.
  auto with = [&](size_t off, int32_t value, bool wide = true) {
    std::vector<uint8_t> f = good;
    if (wide) {
      PutI32(f.data(), off, value);
    } else {
      PutU16(f.data(), off, static_cast<uint16_t>(value));
    }
    return f;
  };
  const struct {
    const char* Name;
    std::vector<uint8_t> File;
    ErrorCode Code;
  } cases[] = {
      {"empty", {}, ErrorCode::kTruncated},
      {"magic only", {'B', 'M'}, ErrorCode::kTruncated},
      {"not a BMP", std::vector<uint8_t>(100, 'x'), ErrorCode::kBadFormat},
      {"zero width", with(18, 0), ErrorCode::kBadFormat},
      {"negative width", with(18, -4), ErrorCode::kBadFormat},
      {"zero height", with(22, 0), ErrorCode::kBadFormat},
      {"most negative height", with(22, INT_MIN), ErrorCode::kTooLarge},
      {"huge", with(18, 100000), ErrorCode::kTooLarge},
      {"tall picture without its rows", with(22, 60000), ErrorCode::kTruncated},
      {"area beyond the cap",
       [&] {
         // Each side alone passes, as the 60000-tall case reaching the row check shows; only the
         // area is refused.
         auto f = with(18, 40000);
         PutI32(f.data(), 22, 40000);
         return f;
       }(),
       ErrorCode::kTooLarge},
      {"pixel offset beyond the file", with(10, 5000), ErrorCode::kTruncated},
      {"pixel offset wraps", with(10, -1), ErrorCode::kTruncated},
      {"header size absurd", with(14, 0x7FFFFFFF), ErrorCode::kBadFormat},
      {"header size beyond the file", with(14, 200), ErrorCode::kTruncated},
      {"2 bits per pixel", with(28, 2, false), ErrorCode::kUnsupported},
      {"RLE compression", with(30, 1), ErrorCode::kUnsupported},
      {"last row cut short", std::vector<uint8_t>(good.begin(), good.end() - 1),
       ErrorCode::kTruncated},
  };
  // Each case must give its exact code, and the untouched file must still decode, so each failure
  // comes from its single change.
  for (const auto& c : cases) {
    auto img = DecodeBmp(c.File);
    ASSERT_FALSE(img.ok()) << c.Name;
    EXPECT_EQ(img.error().Code, c.Code) << c.Name << ": " << img.error().Message;
  }
  EXPECT_TRUE(DecodeBmp(good).ok());
}

}  // namespace
}  // namespace orvik
