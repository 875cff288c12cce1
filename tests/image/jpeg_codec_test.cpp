#include "image/jpeg_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "support/test_images.h"

namespace orvik {
namespace {

TEST(Jpeg, DecodesBaselineProgressiveAndGreyscale) {
  const ImageBuffer src = test::MakeGradient(67, 45);  // not a multiple of the block size
  const struct {
    const char* Name;
    JpegOptions Options;
  } cases[] = {{"baseline", {95, false, false}},
               {"progressive", {95, true, false}},
               {"greyscale", {95, false, true}},
               {"greyscale progressive", {90, true, true}}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> file = EncodeJpeg(src, c.Options);
    EXPECT_TRUE(IsJfifFile(file)) << c.Name;
    auto img = DecodeJpeg(file);
    ASSERT_TRUE(img.ok()) << c.Name << ": " << img.error().Message;
    ASSERT_EQ(img->Width, 67);
    ASSERT_EQ(img->Height, 45);
    if (c.Options.Greyscale) {
      // Three equal channels that follow the picture's brightness.
      for (int y = 0; y < 45; y += 11) {
        for (int x = 0; x < 67; x += 13) {
          const uint8_t* p = PixelPtr(*img, x, y);
          EXPECT_EQ(p[0], p[1]);
          EXPECT_EQ(p[1], p[2]);
          const uint8_t* s = PixelPtr(src, x, y);
          const double luma = 0.299 * s[2] + 0.587 * s[1] + 0.114 * s[0];
          EXPECT_NEAR(p[0], luma, 8) << c.Name;
        }
      }
    } else {
      EXPECT_LE(test::MaxChannelDiff(*img, src), 12) << c.Name;  // a smooth gradient at q95
    }
  }
}

TEST(Jpeg, JfifSignatureIsRecognisedOnlyWhole) {
  std::vector<uint8_t> head = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01};
  EXPECT_TRUE(IsJfifFile(head));
  EXPECT_FALSE(IsJfifFile(std::vector<uint8_t>(head.begin(), head.end() - 1)));  // too short
  head[3] = 0xE1;  // an EXIF segment first
  EXPECT_FALSE(IsJfifFile(head));
  head[3] = 0xE0;
  head[11] = 0x02;  // JFIF version 2
  EXPECT_FALSE(IsJfifFile(head));
  EXPECT_FALSE(IsJfifFile({}));
}

// Offset of the first start-of-frame marker's height field.
size_t FrameSizeOffset(const std::vector<uint8_t>& f) {
  for (size_t i = 2; i + 1 < f.size(); ++i) {
    if (f[i] == 0xFF && (f[i + 1] == 0xC0 || f[i + 1] == 0xC2)) return i + 5;
  }
  return 0;
}

// The file with its frame header claiming another size.
std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> f, int w, int h) {
  const size_t sof = FrameSizeOffset(f);
  EXPECT_GT(sof, 0u);
  f[sof] = static_cast<uint8_t>(h >> 8);
  f[sof + 1] = static_cast<uint8_t>(h);
  f[sof + 2] = static_cast<uint8_t>(w >> 8);
  f[sof + 3] = static_cast<uint8_t>(w);
  return f;
}

TEST(Jpeg, BrokenFilesGiveErrors) {
  const ImageBuffer src = test::MakeNoise(40, 32, 8);
  const std::vector<uint8_t> baseline = EncodeJpeg(src, {80, false, false});
  const std::vector<uint8_t> progressive = EncodeJpeg(src, {80, true, false});
  const size_t sof = FrameSizeOffset(baseline);
  ASSERT_GT(sof, 0u);
  auto withSize = [&](int h, int w) { return WithFrameSize(baseline, w, h); };
  auto cut = [](const std::vector<uint8_t>& f, size_t keep) {
    return std::vector<uint8_t>(f.begin(), f.begin() + static_cast<long>(keep));
  };
  std::vector<uint8_t> garbledHeader = baseline;
  for (size_t i = 2; i < 40; ++i) garbledHeader[i] ^= 0x5A;

  const struct {
    const char* Name;
    std::vector<uint8_t> File;
  } cases[] = {
      {"empty", {}},
      {"start marker only", {0xFF, 0xD8}},
      {"not a JPEG", std::vector<uint8_t>(200, 0x42)},
      {"header only", cut(baseline, sof + 8)},
      {"baseline cut in the scan", cut(baseline, baseline.size() * 2 / 3)},
      {"baseline without its end", cut(baseline, baseline.size() - 40)},
      {"progressive cut in a later scan", cut(progressive, progressive.size() * 3 / 4)},
      {"zero width", withSize(32, 0)},
      {"zero height", withSize(0, 40)},
      {"huge dimensions", withSize(65000, 65000)},
      {"garbled header", garbledHeader},
  };
  for (const auto& c : cases) {
    auto img = DecodeJpeg(c.File);
    EXPECT_FALSE(img.ok()) << c.Name;
  }
  EXPECT_TRUE(DecodeJpeg(baseline).ok());
  EXPECT_TRUE(DecodeJpeg(progressive).ok());
  // A file that lacks only its end marker holds the whole picture.
  auto noEnd = DecodeJpeg(cut(baseline, baseline.size() - 2));
  ASSERT_TRUE(noEnd.ok()) << noEnd.error().Message;
  EXPECT_TRUE(test::SamePixels(*noEnd, *DecodeJpeg(baseline)));
}

// Where the first scan's image data starts: after the SOS marker's segment.
size_t ScanDataOffset(const std::vector<uint8_t>& f) {
  for (size_t i = 2; i + 3 < f.size(); ++i) {
    if (f[i] == 0xFF && f[i + 1] == 0xDA) return i + 2 + (size_t{f[i + 2]} << 8 | f[i + 3]);
  }
  return 0;
}

TEST(Jpeg, PicturesThatLostDataAreRefusedHarmlessOddsAreNot) {
  const ImageBuffer src = test::MakeNoise(64, 48, 3);
  const std::vector<uint8_t> whole = EncodeJpeg(src, {80, false, false});
  const size_t data = ScanDataOffset(whole);
  ASSERT_GT(data, 0u);
  const size_t dataEnd = whole.size() - 2;  // before the end marker
  // Two thirds of the image data gone, the end marker kept.
  std::vector<uint8_t> shortData(whole.begin(), whole.begin() + static_cast<long>(data));
  shortData.insert(shortData.end(), whole.begin() + static_cast<long>(data),
                   whole.begin() + static_cast<long>(data + (dataEnd - data) / 3));
  shortData.insert(shortData.end(), {0xFF, 0xD9});
  // A restart marker in the middle of data that has no restarts.
  std::vector<uint8_t> markerInside = whole;
  markerInside.insert(markerInside.begin() + static_cast<long>((data + dataEnd) / 2), {0xFF, 0xD0});
  // A header that claims 16000 x 16000 for a few hundred bytes.
  const std::vector<uint8_t> claimsHuge = WithFrameSize(whole, 16000, 16000);
  const size_t sof = FrameSizeOffset(whole);
  struct Case {
    const char* Name;
    std::vector<uint8_t> File;
    const char* Says;
  };
  const Case refused[] = {
      {"data stops early, end marker kept", shortData, "damaged"},
      {"a marker inside the data", markerInside, "damaged"},
      {"claims 16000 x 16000", claimsHuge, "cannot come from"},
  };
  for (const Case& c : refused) {
    auto img = DecodeJpeg(c.File);
    ASSERT_FALSE(img.ok()) << c.Name;
    EXPECT_NE(img.error().Message.find(c.Says), std::string::npos)
        << c.Name << ": " << img.error().Message;
  }
  // A progressive picture too large for the decoder's memory says so in plain words; padded,
  // so that its size alone does not give it away.
  const std::vector<uint8_t> progressive = EncodeJpeg(src, {80, true, false});
  std::vector<uint8_t> bigProgressive = WithFrameSize(progressive, 18000, 18000);
  const size_t psof = FrameSizeOffset(bigProgressive);
  // Full-size colour (the first component sampled 1 x 1, as the others): its coefficients
  // need twice the picture's 972 MB, which the decoder refuses before any image memory.
  ASSERT_EQ(bigProgressive[psof + 4], 3);
  bigProgressive[psof + 6] = 0x11;
  bigProgressive.resize(bigProgressive.size() + 200000, 0);
  auto big = DecodeJpeg(bigProgressive);
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.error().Message.find("Backing store"), std::string::npos) << big.error().Message;
  EXPECT_NE(big.error().Message.find("18000 x 18000"), std::string::npos) << big.error().Message;
  // Bytes between two markers, which many cameras write, lose nothing.
  std::vector<uint8_t> extraBytes = whole;
  extraBytes.insert(extraBytes.begin() + static_cast<long>(sof - 5), {0x00, 0x00, 0x00});
  auto extra = DecodeJpeg(extraBytes);
  ASSERT_TRUE(extra.ok()) << extra.error().Message;
  EXPECT_TRUE(test::SamePixels(*extra, *DecodeJpeg(whole)));
}

TEST(Jpeg, DecodesSmallerWhenShownSmallerAndAveragesWhatItLeavesOut) {
  const ImageBuffer src = test::MakeGradient(64, 48);
  const std::vector<uint8_t> file = EncodeJpeg(src, {95, false, false});
  struct Case {
    Size AtLeast, Got;
  };
  for (const Case& c : {Case{{16, 12}, {16, 12}}, Case{{17, 12}, {32, 24}}, Case{{8, 6}, {8, 6}},
                        Case{{5, 40}, {64, 48}}, Case{{60, 10}, {64, 48}}, Case{{}, {64, 48}}}) {
    Size full;
    auto img = DecodeJpegAtLeast(file, c.AtLeast, &full);
    ASSERT_TRUE(img.ok()) << img.error().Message;
    EXPECT_EQ((Size{img->Width, img->Height}), c.Got) << c.AtLeast.W << "x" << c.AtLeast.H;
    EXPECT_EQ(full, (Size{64, 48}));
  }
  // A quarter-size decode is close to averaging each 4 x 4 block of the whole picture.
  auto whole = DecodeJpeg(file);
  auto quarter = DecodeJpegAtLeast(file, {16, 12}, nullptr);
  ASSERT_TRUE(whole.ok() && quarter.ok());
  int64_t diff = 0;
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      for (int ch = 0; ch < 3; ++ch) {
        int sum = 0;
        for (int v = 0; v < 4; ++v) {
          for (int u = 0; u < 4; ++u) sum += PixelPtr(*whole, x * 4 + u, y * 4 + v)[ch];
        }
        diff += std::abs(sum / 16 - PixelPtr(*quarter, x, y)[ch]);
      }
    }
  }
  EXPECT_LT(diff / (16 * 12 * 3), 4) << "mean difference per channel";
}

}  // namespace
}  // namespace orvik
