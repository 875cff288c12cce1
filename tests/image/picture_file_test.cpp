// Pictures of every kind read, each written by its format's own library, come out upright and
// in sRGB.
#include "image/picture_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_bytes.h"
#include "image/colour_profile.h"
#include "image/jpeg_codec.h"
#include "support/sample_pictures.h"
#include "support/test_images.h"

namespace orvik {
namespace {

using test::EncodeSample;
using test::SampleFormat;
using test::SampleOptions;

bool Lossless(SampleFormat f) {
  return f == SampleFormat::kPng || f == SampleFormat::kTiff || f == SampleFormat::kWebp ||
         f == SampleFormat::kGif || f == SampleFormat::kBmp;
}

// The largest channel difference at the middles of the 16-pixel blocks (4 pixels in from each
// edge, where lossy codecs keep a flat block flat), after checking the sizes agree.
int BlockMiddleDiff(const ImageBuffer& got, const ImageBuffer& want) {
  if (got.Width != want.Width || got.Height != want.Height) return 1000;
  int worst = 0;
  for (int32_t y = 0; y < want.Height; ++y) {
    for (int32_t x = 0; x < want.Width; ++x) {
      if (x % 16 < 4 || x % 16 > 11 || y % 16 < 4 || y % 16 > 11) continue;
      const ColorValue a = GetPixel(got, x, y);
      const ColorValue b = GetPixel(want, x, y);
      for (int shift : {0, 8, 16}) {
        worst = std::max(worst, std::abs(((a >> shift) & 255) - ((b >> shift) & 255)));
      }
    }
  }
  return worst;
}

const SampleFormat kTurningFormats[] = {
    SampleFormat::kJpeg,      SampleFormat::kPng,  SampleFormat::kTiff, SampleFormat::kWebp,
    SampleFormat::kWebpLossy, SampleFormat::kHeic, SampleFormat::kAvif};

TEST(PictureFile, EveryFormatAndOrientationReadsUpright) {
  const ImageBuffer upright = test::MakeBlocks();
  for (SampleFormat format : kTurningFormats) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(std::string(test::SampleFormatName(format)) + " orientation " +
                   std::to_string(orientation));
      SampleOptions options;
      options.Orientation = orientation;
      options.BigEndianExif = orientation % 2 == 0;
      const auto file = EncodeSample(format, upright, options);
      ASSERT_FALSE(file.empty());
      auto picture = DecodePicture(file);
      ASSERT_TRUE(picture.ok()) << picture.error().Message;
      ASSERT_EQ(picture->Width, upright.Width);
      ASSERT_EQ(picture->Height, upright.Height);
      if (Lossless(format)) {
        EXPECT_TRUE(test::SamePixels(*picture, upright));
      } else {
        EXPECT_LE(BlockMiddleDiff(*picture, upright), 12);
      }
    }
  }
  for (SampleFormat format : {SampleFormat::kGif, SampleFormat::kBmp}) {
    SCOPED_TRACE(test::SampleFormatName(format));
    auto picture = DecodePicture(EncodeSample(format, upright));
    ASSERT_TRUE(picture.ok()) << picture.error().Message;
    EXPECT_TRUE(test::SamePixels(*picture, upright));
  }
}

TEST(PictureFile, PortraitPhonePhotoStandsUp) {
  // A phone held upright stores its landscape sensor rows and says "turn a quarter clockwise".
  const ImageBuffer upright = test::MakeNoise(600, 800, 7);
  SampleOptions options;
  options.Orientation = 6;
  auto picture = DecodePicture(EncodeSample(SampleFormat::kJpeg, upright, options));
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture->Width, 600);
  EXPECT_EQ(picture->Height, 800);
}

// sRGB from Display P3, worked out from the two spaces' definitions: both share the sRGB tone
// curve and the D65 white, so the linear values go through one 3 x 3 matrix.
std::array<int, 3> DisplayP3ToSrgb(int r, int g, int b) {
  auto linear = [](int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  auto encode = [](double c) {
    c = std::clamp(c, 0.0, 1.0);
    const double v = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(v * 255));
  };
  const double lr = linear(r), lg = linear(g), lb = linear(b);
  return {encode(1.2249401 * lr - 0.2249404 * lg), encode(-0.0420569 * lr + 1.0420571 * lg),
          encode(-0.0196376 * lr - 0.0786361 * lg + 1.0982735 * lb)};
}

TEST(PictureFile, DisplayP3PicturesComeOutInSrgb) {
  const ColorValue p3 = RGB(200, 100, 80);
  const auto want = DisplayP3ToSrgb(200, 100, 80);
  ASSERT_GT(want[0] - 200, 10);  // the case is worth making: sRGB needs a deeper red
  const ImageBuffer flat = test::MakeFilled(48, 32, p3);
  SampleOptions icc;
  icc.IccProfile = MakeRgbProfile(kDisplayP3);
  ASSERT_FALSE(icc.IccProfile.empty());
  // AVIF states its space by primaries; phones' HEIC carries a profile (this encoder writes no
  // primaries for HEVC).
  SampleOptions nclx;
  nclx.NclxDisplayP3 = true;
  struct Case {
    SampleFormat Format;
    const SampleOptions* Options;
    const char* Name;
  };
  const Case cases[] = {
      {SampleFormat::kJpeg, &icc, "jpeg icc"}, {SampleFormat::kPng, &icc, "png icc"},
      {SampleFormat::kTiff, &icc, "tiff icc"}, {SampleFormat::kWebp, &icc, "webp icc"},
      {SampleFormat::kHeic, &icc, "heic icc"}, {SampleFormat::kAvif, &nclx, "avif primaries"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto picture = DecodePicture(EncodeSample(c.Format, flat, *c.Options));
    ASSERT_TRUE(picture.ok()) << picture.error().Message;
    const ColorValue got = GetPixel(*picture, 24, 16);
    const int tolerance = Lossless(c.Format) ? 2 : 5;
    EXPECT_NEAR(got & 255, want[0], tolerance);
    EXPECT_NEAR((got >> 8) & 255, want[1], tolerance);
    EXPECT_NEAR((got >> 16) & 255, want[2], tolerance);
  }
}

TEST(PictureFile, CmykJpegsComeOutInTheirInksColours) {
  // Magenta and yellow ink make red, whether stored as ink or inverted as Adobe's programs do.
  const uint8_t red[4] = {0, 255, 255, 0};
  for (bool adobe : {true, false}) {
    SCOPED_TRACE(adobe ? "Adobe" : "plain");
    auto plain = DecodePicture(test::EncodeCmykJpeg(16, 16, red, adobe));
    ASSERT_TRUE(plain.ok()) << plain.error().Message;
    const ColorValue c = GetPixel(*plain, 8, 8);
    EXPECT_GT(c & 255, 235);
    EXPECT_LT((c >> 8) & 255, 20);
    EXPECT_LT((c >> 16) & 255, 20);
  }
  // With a press profile, cyan ink is the blue-green it prints as, not the screen's pure cyan,
  // and the same however the samples are stored.
  const char* press = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
  auto profile = ReadFileBytes(press);
  ASSERT_TRUE(profile.ok()) << press << " comes with the packages the tests install";
  const uint8_t cyan[4] = {255, 0, 0, 0};
  ColorValue printed[2];
  for (bool adobe : {true, false}) {
    SCOPED_TRACE(adobe ? "Adobe with profile" : "plain with profile");
    auto picture = DecodePicture(test::EncodeCmykJpeg(16, 16, cyan, adobe, *profile));
    ASSERT_TRUE(picture.ok()) << picture.error().Message;
    const ColorValue p = printed[adobe] = GetPixel(*picture, 8, 8);
    EXPECT_LT(p & 255, 60);
    EXPECT_GT((p >> 8) & 255, 120);
    EXPECT_LT((p >> 8) & 255, 215);
    EXPECT_GT((p >> 16) & 255, 190);
  }
  EXPECT_EQ(printed[0], printed[1]);
}

TEST(PictureFile, KindIsTakenFromTheBytesAndOthersAreRefusedInWords) {
  const ImageBuffer blocks = test::MakeBlocks();
  const std::string dir = test::MakeTempDir();
  // A PNG named .jpg and a HEIC named .png read as what they are.
  const std::string png = dir + "/photo.jpg";
  ASSERT_TRUE(WriteFileBytes(png, EncodeSample(SampleFormat::kPng, blocks)).ok());
  EXPECT_EQ(PictureKindOfFile(png), PictureKind::kPng);
  EXPECT_TRUE(ReadPictureFile(png).ok());
  const std::string heic = dir + "/photo.png";
  ASSERT_TRUE(WriteFileBytes(heic, EncodeSample(SampleFormat::kHeic, blocks)).ok());
  EXPECT_EQ(PictureKindOfFile(heic), PictureKind::kHeic);
  EXPECT_TRUE(ReadPictureFile(heic).ok());

  const std::string text = dir + "/notes.jpg";
  ASSERT_TRUE(WriteFileBytes(text, std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'}).ok());
  auto refused = ReadPictureFile(text);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().Message,
            text +
                ": not a picture this program reads (it reads JPEG, PNG, BMP, GIF, TIFF, "
                "WebP, HEIC and AVIF)");
  const std::string empty = dir + "/empty.png";
  ASSERT_TRUE(WriteFileBytes(empty, {}).ok());
  EXPECT_EQ(ReadPictureFile(empty).error().Message, empty + ": the file is empty");
  std::filesystem::remove_all(dir);
}

TEST(PictureFile, DamagedFilesAreRefusedNamingTheirKind) {
  const ImageBuffer noise = test::MakeNoise(64, 48, 3);
  const SampleFormat formats[] = {SampleFormat::kJpeg, SampleFormat::kPng,  SampleFormat::kGif,
                                  SampleFormat::kTiff, SampleFormat::kWebp, SampleFormat::kHeic,
                                  SampleFormat::kAvif};
  const char* names[] = {"JPEG", "PNG", "GIF", "TIFF", "WebP", "HEIC", "AVIF"};
  const ImageBuffer few = test::MakeBlocks(32);  // GIF needs 256 colours at most
  for (size_t i = 0; i < std::size(formats); ++i) {
    SCOPED_TRACE(names[i]);
    auto file = EncodeSample(formats[i], formats[i] == SampleFormat::kGif ? few : noise);
    ASSERT_GT(file.size(), 100u);
    for (size_t keep : {file.size() / 2, size_t{40}}) {
      const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<ptrdiff_t>(keep));
      auto picture = DecodePicture(cut);
      ASSERT_FALSE(picture.ok()) << "kept " << keep << " of " << file.size() << " bytes";
      EXPECT_EQ(picture.error().Message.rfind(std::string(names[i]) + ": ", 0), 0u)
          << picture.error().Message;
    }
  }
}

// Little-endian fields of a file patched in place.
void Put16(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  f[at] = static_cast<uint8_t>(v);
  f[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  Put16(f, at, v);
  Put16(f, at + 2, v >> 16);
}

TEST(PictureFile, ClaimedSizesBeyondTheBudgetAreRefusedBeforeDecoding) {
  struct Case {
    const char* Name;
    std::vector<uint8_t> File;
    const char* Says;
  };
  std::vector<Case> cases;
  const ImageBuffer blocks = test::MakeBlocks();
  {  // A GIF screen and frame of 65535 x 65535.
    auto gif = EncodeSample(SampleFormat::kGif, blocks);
    Put16(gif, 6, 0xFFFF), Put16(gif, 8, 0xFFFF);
    cases.push_back({"GIF beyond the limit", gif, "too large"});
  }
  {  // 10000 x 10000 is within the limit, but not from a few hundred bytes of LZW data.
    auto gif = EncodeSample(SampleFormat::kGif, blocks);
    const size_t frame = 6 + 7 + 3 * 256;  // the header, the screen and the colour table
    ASSERT_EQ(gif[frame], ',');
    Put16(gif, 6, 10000), Put16(gif, 8, 10000);
    Put16(gif, frame + 5, 10000), Put16(gif, frame + 7, 10000);
    cases.push_back({"GIF beyond its bytes", gif, "cannot come from"});
  }
  {  // A TIFF page of 60000 x 60000: width and length are its first directory's first entries.
    auto tiff = EncodeSample(SampleFormat::kTiff, test::MakeFilled(8, 8, kWhite));
    const uint32_t ifd = tiff[4] | (tiff[5] << 8) | (tiff[6] << 16) | (uint32_t{tiff[7]} << 24);
    for (uint32_t entry = 0; entry < 2; ++entry) {
      const size_t at = ifd + 2 + 12 * entry;
      ASSERT_EQ(tiff[at] | (tiff[at + 1] << 8), 256 + entry);
      Put16(tiff, at + 2, 4);  // LONG
      Put32(tiff, at + 8, 60000);
    }
    cases.push_back({"TIFF", tiff, "too large"});
  }
  {  // A lossless WebP of one colour claiming 16383 x 16383: its size lies in the VP8L header.
    SampleOptions bare;
    bare.NoMetadata = true;
    auto webp = EncodeSample(SampleFormat::kWebp, test::MakeFilled(16, 16, kWhite), bare);
    ASSERT_EQ(std::string(webp.begin() + 12, webp.begin() + 16), "VP8L");
    const uint32_t bits =
        webp[21] | (webp[22] << 8) | (webp[23] << 16) | (uint32_t{webp[24]} << 24);
    Put32(webp, 21, (bits & 0xF0000000u) | 16382u | (16382u << 14));
    cases.push_back({"WebP", webp, "too large"});
  }
  // A small first frame on an 8000 x 8000 canvas, the rest to be made white.
  cases.push_back(
      {"WebP canvas", test::EncodeWebpOnCanvas(blocks, 8000, 8000), "covers little of it"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_FALSE(c.File.empty());
    auto picture = DecodePicture(c.File);
    ASSERT_FALSE(picture.ok());
    EXPECT_NE(picture.error().Message.find(c.Says), std::string::npos) << picture.error().Message;
  }
  // Within the limits, the canvas's own size stands: the frame is laid on white.
  auto small = DecodePicture(test::EncodeWebpOnCanvas(blocks, 60, 40));
  ASSERT_TRUE(small.ok()) << small.error().Message;
  EXPECT_EQ(small->Width, 60);
  EXPECT_EQ(GetPixel(*small, 2, 2), GetPixel(blocks, 2, 2));
  EXPECT_EQ(GetPixel(*small, 55, 35), kWhite);
}

}  // namespace
}  // namespace orvik
