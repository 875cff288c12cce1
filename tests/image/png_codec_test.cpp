/*
 * Tests the PNG decoder by building files with the test PNG writer across colour types, bit
 * depths, palettes, transparency and Adam7 interlacing, then decoding them with DecodePng and
 * comparing every pixel with a colour worked out independently, with see-through pixels laid over
 * white. DecodeCases supplies the table: each case's Write gives the samples stored at a pixel,
 * and Expected gives the colour the decoder must return there. Damaged files made by cutting a
 * good one, flipping a byte or rewriting its IHDR size must fail with the right ErrorCode and a
 * "PNG: " prefix. The last tests check the eight-byte signature and that ReadPictureFile picks the
 * decoder from the bytes rather than the file name.
 */
#include "image/png_codec.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/byte_io.h"
#include "core/crc32.h"
#include "core/file_bytes.h"
#include "image/bmp_codec.h"
#include "image/picture_file.h"
#include "support/test_images.h"
#include "support/test_png.h"

namespace orvik {
namespace {

using test::PngLayout;
using Samples = std::array<uint16_t, 4>;

// Repeatable channel values that differ from pixel to pixel and channel to channel.
int Level(int32_t x, int32_t y, int channel) {
  // Mixing in x * y keeps rows and columns from repeating one pattern, and masking with 255 keeps
  // the value a valid 8-bit sample; for example, x = 1, y = 2, channel 0 gives 37 + 182 + 0 + 14 =
  // 233.
  return (x * 37 + y * 91 + channel * 53 + x * y * 7) & 255;
}

// Lays colour c with alpha a over white, rounding to nearest: a = 0 gives 255, a = 255 gives c,
// and c = 100, a = 128 gives 45185 / 255 = 177.2, so 177.
int OverWhite(int c, int a) {
  return static_cast<int>(std::lround((c * a + 255.0 * (255 - a)) / 255.0));
}

// A 16-bit sample that rounds to v in 8 bits (v/257 within half a step) while its high byte
// is often v + 1: a reader that drops the low byte is off by one.
uint16_t Wide(int v) {
  // Since v * 257 is v * 256 + v, adding 120 lifts the high byte to v + 1 once v reaches 136; for
  // example, v = 200 gives 51520, whose high byte is 201 but 51520 / 257 rounds to 200. At 255 the
  // value is lowered instead, because 65535 + 120 would overflow 16 bits; 65435 / 257 still rounds
  // to 255.
  return static_cast<uint16_t>(v * 257 + (v < 255 ? 120 : -100));
}

// Channel values wrap through the uint8_t casts, so i = 7 gives (31, 164, 49) rather than (287,
// 164, 49).
std::vector<std::array<uint8_t, 3>> MakePalette(int n) {
  std::vector<std::array<uint8_t, 3>> palette;
  for (int i = 0; i < n; ++i) {
    palette.push_back({static_cast<uint8_t>(i * 41), static_cast<uint8_t>(255 - i * 13),
                       static_cast<uint8_t>(i * i)});
  }
  return palette;
}

// Defaults give an 8-bit, non-interlaced layout with no palette and no palette alpha.
PngLayout Layout(int colorType, int depth = 8, bool interlaced = false,
                 std::vector<std::array<uint8_t, 3>> palette = {},
                 std::vector<uint8_t> alpha = {}) {
  PngLayout layout;
  layout.ColorType = colorType;
  layout.Depth = depth;
  layout.Interlaced = interlaced;
  layout.Palette = std::move(palette);
  layout.PaletteAlpha = std::move(alpha);
  return layout;
}

// An RGB picture whose one transparent colour is (r, g, b).
PngLayout Keyed(uint16_t r, uint16_t g, uint16_t b) {
  PngLayout layout = Layout(PNG_COLOR_TYPE_RGB);
  layout.TransparentColor = {r, g, b};
  return layout;
}

// Write returns four samples, and only the leading ones the colour type holds are stored, which is
// why rgbSamples also serves the grey case, whose expected grey is channel 0.
struct DecodeCase {
  const char* Name;
  int32_t W, H;
  PngLayout Layout;
  std::function<Samples(int32_t, int32_t)> Write;
  std::function<ColorValue(int32_t, int32_t)> Expected;
};

std::vector<DecodeCase> DecodeCases() {
  const auto palette = MakePalette(200);
  const auto small = MakePalette(16);
  const auto four = MakePalette(4);
  auto rgb = [](int32_t x, int32_t y) {
    return RGB(Level(x, y, 0), Level(x, y, 1), Level(x, y, 2));
  };
  auto grey = [](int32_t x, int32_t y) {
    return RGB(Level(x, y, 0), Level(x, y, 0), Level(x, y, 0));
  };
  // The fourth sample, channel 3, is read as alpha only by the layouts that carry alpha.
  auto rgbSamples = [](int32_t x, int32_t y) {
    return Samples{uint16_t(Level(x, y, 0)), uint16_t(Level(x, y, 1)), uint16_t(Level(x, y, 2)),
                   uint16_t(Level(x, y, 3))};
  };
  auto rgbOverWhite = [](int32_t x, int32_t y) {
    const int a = Level(x, y, 3);
    return RGB(OverWhite(Level(x, y, 0), a), OverWhite(Level(x, y, 1), a),
               OverWhite(Level(x, y, 2), a));
  };
  // Samples step through 0 .. 2^depth - 1, and the expected grey scales that range to 0 .. 255.
  auto lowGrey = [](const char* name, int depth) {
    return DecodeCase{name,
                      21,
                      9,
                      Layout(PNG_COLOR_TYPE_GRAY, depth),
                      [depth](int32_t x, int32_t y) {
                        return Samples{uint16_t((x + 3 * y) % (1 << depth)), 0, 0, 0};
                      },
                      [depth](int32_t x, int32_t y) {
                        // With depth 2, x = 2, y = 0 gives sample 2 and 2 * 255 / 3 = 170, while
                        // depth 1 gives only 0 or 255.
                        const int v = (x + 3 * y) % (1 << depth) * 255 / ((1 << depth) - 1);
                        return RGB(v, v, v);
                      }};
  };
  auto paletteColour = [](const std::vector<std::array<uint8_t, 3>>& p, int i) {
    return RGB(p[i][0], p[i][1], p[i][2]);
  };
  return {
      {"rgb", 13, 11, Layout(PNG_COLOR_TYPE_RGB), rgbSamples, rgb},
      {"rgb 16-bit", 13, 11, Layout(PNG_COLOR_TYPE_RGB, 16),
       [](int32_t x, int32_t y) {
         return Samples{Wide(Level(x, y, 0)), Wide(Level(x, y, 1)), Wide(Level(x, y, 2)), 0};
       },
       rgb},
      {"grey", 13, 11, Layout(PNG_COLOR_TYPE_GRAY), rgbSamples, grey},
      {"grey 16-bit", 13, 11, Layout(PNG_COLOR_TYPE_GRAY, 16),
       [](int32_t x, int32_t y) {
         return Samples{Wide(Level(x, y, 0)), 0, 0, 0};
       },
       grey},
      lowGrey("grey 1-bit", 1),
      lowGrey("grey 2-bit", 2),
      lowGrey("grey 4-bit", 4),
      {"palette", 17, 12, Layout(PNG_COLOR_TYPE_PALETTE, 8, false, palette),
       [](int32_t x, int32_t y) {
         // Taking the index modulo 200 keeps it inside the 200-entry palette, so no pixel points
         // past PLTE.
         return Samples{uint16_t((x * 7 + y * 5) % 200), 0, 0, 0};
       },
       [=](int32_t x, int32_t y) { return paletteColour(palette, (x * 7 + y * 5) % 200); }},
      {"palette 4-bit", 17, 12, Layout(PNG_COLOR_TYPE_PALETTE, 4, false, small),
       [](int32_t x, int32_t y) {
         return Samples{uint16_t((x + y) % 16), 0, 0, 0};
       },
       [=](int32_t x, int32_t y) { return paletteColour(small, (x + y) % 16); }},
      // Entries 0..3 see-through in steps, the rest opaque (tRNS may be shorter than PLTE).
      {"palette with transparency", 17, 12,
       Layout(PNG_COLOR_TYPE_PALETTE, 4, false, small, {0, 85, 170, 254}),
       [](int32_t x, int32_t y) {
         return Samples{uint16_t((x + y) % 16), 0, 0, 0};
       },
       [=](int32_t x, int32_t y) {
         const int i = (x + y) % 16;
         // Only four tRNS entries are stored, so index 4 and above must read as fully opaque, 255.
         const int a = i == 0 ? 0 : i == 1 ? 85 : i == 2 ? 170 : i == 3 ? 254 : 255;
         return RGB(OverWhite(small[i][0], a), OverWhite(small[i][1], a),
                    OverWhite(small[i][2], a));
       }},
      {"grey with alpha", 13, 11, Layout(PNG_COLOR_TYPE_GRAY_ALPHA),
       [](int32_t x, int32_t y) {
         return Samples{uint16_t(Level(x, y, 0)), uint16_t(Level(x, y, 3)), 0, 0};
       },
       [](int32_t x, int32_t y) {
         const int v = OverWhite(Level(x, y, 0), Level(x, y, 3));
         return RGB(v, v, v);
       }},
      {"rgba", 13, 11, Layout(PNG_COLOR_TYPE_RGB_ALPHA), rgbSamples, rgbOverWhite},
      {"rgba 16-bit", 13, 11, Layout(PNG_COLOR_TYPE_RGB_ALPHA, 16),
       [](int32_t x, int32_t y) {
         return Samples{Wide(Level(x, y, 0)), Wide(Level(x, y, 1)), Wide(Level(x, y, 2)),
                        Wide(Level(x, y, 3))};
       },
       rgbOverWhite},
      // One colour key: the pixels of that colour are transparent, so white.
      {"rgb with a transparent colour", 13, 11, Keyed(10, 20, 30),
       [](int32_t x, int32_t y) {
         // The key must match all three channels exactly: (10, 20, 31) differs from it by one in
         // blue and stays opaque.
         return (x + y) % 3 == 0 ? Samples{10, 20, 30, 0} : Samples{10, 20, 31, 0};
       },
       [](int32_t x, int32_t y) { return (x + y) % 3 == 0 ? kWhite : RGB(10, 20, 31); }},
      {"rgb interlaced", 13, 11, Layout(PNG_COLOR_TYPE_RGB, 8, true), rgbSamples, rgb},
      {"rgba interlaced", 13, 11, Layout(PNG_COLOR_TYPE_RGB_ALPHA, 8, true), rgbSamples,
       rgbOverWhite},
      {"palette 2-bit interlaced", 10, 9, Layout(PNG_COLOR_TYPE_PALETTE, 2, true, four),
       [](int32_t x, int32_t y) {
         return Samples{uint16_t((x * y + x) % 4), 0, 0, 0};
       },
       [=](int32_t x, int32_t y) { return paletteColour(four, (x * y + x) % 4); }},
      // Most of Adam7's seven passes are empty in pictures this small.
      {"interlaced 1 x 1", 1, 1, Layout(PNG_COLOR_TYPE_RGB, 8, true), rgbSamples, rgb},
      {"interlaced 3 x 2", 3, 2, Layout(PNG_COLOR_TYPE_GRAY_ALPHA, 16, true),
       [](int32_t x, int32_t y) {
         return Samples{Wide(Level(x, y, 0)), Wide(Level(x, y, 3)), 0, 0};
       },
       [](int32_t x, int32_t y) {
         const int v = OverWhite(Level(x, y, 0), Level(x, y, 3));
         return RGB(v, v, v);
       }},
  };
}

// Each case is written, checked for the signature, decoded, and then compared pixel by pixel.
TEST(Png, DecodesEveryColourTypeDepthAndInterlacing) {
  for (const DecodeCase& c : DecodeCases()) {
    const std::vector<uint8_t> file = test::WritePng(c.W, c.H, c.Layout, c.Write);
    EXPECT_TRUE(IsPngFile(file)) << c.Name;
    auto image = DecodePng(file);
    ASSERT_TRUE(image.ok()) << c.Name << ": " << image.error().Message;
    ASSERT_EQ(image->Width, c.W) << c.Name;
    ASSERT_EQ(image->Height, c.H) << c.Name;
    int wrong = 0;
    for (int32_t y = 0; y < c.H; ++y) {
      for (int32_t x = 0; x < c.W; ++x) {
        // Every wrong pixel counts, but only the first three of a case are reported, so one broken
        // case cannot flood the log.
        if (GetPixel(*image, x, y) != c.Expected(x, y) && ++wrong <= 3) {
          ADD_FAILURE() << c.Name << " at (" << x << ", " << y << "): " << std::hex
                        << GetPixel(*image, x, y) << " instead of " << c.Expected(x, y);
        }
      }
    }
  }
}

// The file with its IHDR width and height replaced, and the chunk's CRC made right again.
std::vector<uint8_t> WithSize(std::vector<uint8_t> file, uint32_t w, uint32_t h) {
  // IHDR's width and height are big-endian at offsets 16 to 23, after the 8-byte signature and the
  // chunk's length and type.
  const uint8_t be[8] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
                         uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h)};
  std::copy(be, be + 8, file.begin() + 16);
  // The CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and sits at
  // offset 29; without it, a decoder checking CRCs would refuse the file for its CRC before ever
  // looking at the size.
  const uint32_t crc = Crc32({file.data() + 12, 17});
  const uint8_t crcBytes[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8),
                               uint8_t(crc)};
  std::copy(crcBytes, crcBytes + 4, file.begin() + 29);
  return file;
}

// Offset of the first byte of the named chunk's data.
size_t ChunkData(const std::vector<uint8_t>& file, const char* type) {
  // Chunks start after the 8-byte signature, and each takes 12 bytes plus its data (length, type
  // and CRC). The loop condition guarantees the four type bytes exist before they are compared.
  // The result 0 stands for not found, since a real data offset is at least 16.
  for (size_t at = 8; at + 8 <= file.size();) {
    const uint32_t length =
        uint32_t(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
    if (std::equal(type, type + 4, file.begin() + at + 4)) return at + 8;
    at += 12 + length;
  }
  return 0;
}

TEST(Png, BrokenFilesGiveErrors) {
  const ImageBuffer noise = test::MakeNoise(40, 30, 5);
  const std::vector<uint8_t> good = test::WritePngOf(noise);
  const size_t idat = ChunkData(good, "IDAT");
  ASSERT_GT(idat, 0u);
  auto cut = [&](size_t keep) { return std::vector<uint8_t>(good.begin(), good.begin() + keep); };
  std::vector<uint8_t> flipped = good;
  // Offset 20 into the IDAT data falls in the compressed stream, not in its length or type.
  flipped[idat + 20] ^= 0x40;  // the chunk's CRC no longer matches
  const struct {
    const char* Name;
    std::vector<uint8_t> File;
    ErrorCode Code;
  } cases[] = {
      {"empty", {}, ErrorCode::kTruncated},
      {"signature only, cut short", cut(5), ErrorCode::kTruncated},
      {"a BMP file", EncodeBmp24(noise), ErrorCode::kBadFormat},
      {"signature only", cut(8), ErrorCode::kTruncated},
      {"inside the header chunk", cut(20), ErrorCode::kTruncated},
      {"inside the pixel data", cut(idat + 30), ErrorCode::kTruncated},
      {"pixel data without its CRC", cut(good.size() - 14), ErrorCode::kTruncated},
      {"a damaged byte of pixel data", flipped, ErrorCode::kBadFormat},
      {"no width", WithSize(good, 0, 30), ErrorCode::kBadFormat},
      {"wider than any buffer", WithSize(good, 70000, 2), ErrorCode::kTooLarge},
      {"more pixels than any buffer", WithSize(good, 40000, 40000), ErrorCode::kTooLarge},
  };
  // Each case needs its own ErrorCode as well as a failure: "no width" must be kBadFormat, while
  // 70000 x 2, only 140000 pixels, must still be kTooLarge because of its width alone.
  for (const auto& c : cases) {
    auto image = DecodePng(c.File);
    ASSERT_FALSE(image.ok()) << c.Name;
    EXPECT_EQ(image.error().Code, c.Code) << c.Name << ": " << image.error().Message;
    // rfind with start position 0 can only match at the beginning, so this checks that the message
    // starts with "PNG: ".
    EXPECT_EQ(image.error().Message.rfind("PNG: ", 0), 0u) << image.error().Message;
  }
  // All the pixels there with only the end chunk missing is a whole picture.
  auto endless = DecodePng(cut(good.size() - 12));
  // The end chunk is exactly 12 bytes with no data, so cutting 12 drops it and nothing else;
  // cutting 14, as in the case above, also reaches into the preceding chunk's CRC.
  ASSERT_TRUE(endless.ok()) << endless.error().Message;
  EXPECT_TRUE(test::SamePixels(*endless, noise));
}

TEST(Png, SignatureIsRecognisedOnlyWhole) {
  const std::vector<uint8_t> sig = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_TRUE(IsPngFile(sig));
  // One byte short of the eight must already be refused.
  EXPECT_FALSE(IsPngFile(std::vector<uint8_t>(sig.begin(), sig.end() - 1)));
  std::vector<uint8_t> dosText = sig;
  dosText[5] = 0x0D;  // a line end changed by a text-mode copy
  EXPECT_FALSE(IsPngFile(dosText));
  EXPECT_FALSE(IsPngFile({}));
}

// PNG bytes named .bmp and BMP bytes named .png must both decode to the same pixels as the source
// picture.
TEST(PictureFile, TellsJpegPngAndBmpByTheirContent) {
  const std::string dir = test::MakeTempDir();
  const ImageBuffer picture = test::MakeGradient(30, 20);
  // The names lie about the content on purpose.
  ASSERT_TRUE(WriteFileBytes(dir + "/a.bmp", test::WritePngOf(picture)).ok());
  ASSERT_TRUE(WriteFileBytes(dir + "/b.png", EncodeBmp24(picture)).ok());
  for (const char* name : {"/a.bmp", "/b.png"}) {
    auto read = ReadPictureFile(dir + name);
    ASSERT_TRUE(read.ok()) << name << ": " << read.error().Message;
    EXPECT_TRUE(test::SamePixels(*read, picture)) << name;
  }
  std::vector<uint8_t> broken = test::WritePngOf(picture);
  // Halving the file cuts it somewhere inside its chunks, which the PNG decoder reports as
  // kTruncated.
  broken.resize(broken.size() / 2);
  ASSERT_TRUE(WriteFileBytes(dir + "/c.png", broken).ok());
  auto read = ReadPictureFile(dir + "/c.png");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().Code, ErrorCode::kTruncated);
  // The message must name the file first and then the decoder's own "PNG: " prefix, showing how
  // ReadPictureFile puts the path in front of the decoder's error.
  EXPECT_EQ(read.error().Message.rfind(dir + "/c.png: PNG: ", 0), 0u) << read.error().Message;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orvik
