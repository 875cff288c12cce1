#include "jigsaws/choice_pictures.h"

#include <gtest/gtest.h>

#include "support/test_images.h"

namespace orvik {
namespace {

constexpr ColorValue kFace = RGB(240, 240, 240);

TEST(FadeRect, BlendsEveryPixelButTheKeyHalfWithTheColour) {
  ImageBuffer b = test::MakeFilled(4, 3, RGB(101, 50, 255));
  SetPixel(b, 1, 1, kMagentaKey);
  FadeRect(b, 1, 0, kMagentaKey, RGB(20, 201, 0), 2, 2);
  EXPECT_EQ(GetPixel(b, 1, 0), RGB(50 + 10, 25 + 100, 127 + 0));
  EXPECT_EQ(GetPixel(b, 2, 1), RGB(60, 125, 127));
  EXPECT_EQ(GetPixel(b, 1, 1), kMagentaKey);        // the key stays
  EXPECT_EQ(GetPixel(b, 0, 0), RGB(101, 50, 255));  // outside the rectangle
  EXPECT_EQ(GetPixel(b, 3, 0), RGB(101, 50, 255));
  EXPECT_EQ(GetPixel(b, 1, 2), RGB(101, 50, 255));
  // A rectangle running off the buffer is clipped.
  FadeRect(b, -5, -5, kMagentaKey, RGB(0, 0, 0), 100, 100);
  EXPECT_EQ(GetPixel(b, 3, 2), RGB(50, 25, 127));
}

TEST(MakeDisabledRow, CopiesTheUpperHalfDownAndFadesOnlyTheCopy) {
  ImageBuffer strip = test::MakeFilled(6, 4, RGB(0, 0, 0));
  const ImageBuffer upper = test::MakeGradient(6, 2);
  CopyRect(strip, {0, 0}, upper, {0, 0, 6, 2});
  SetPixel(strip, 5, 1, kWhiteKey);
  MakeDisabledRow(strip, kFace, kWhiteKey);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 6; ++x) {
      const ColorValue top = GetPixel(strip, x, y);
      if (x == 5 && y == 1) {
        EXPECT_EQ(GetPixel(strip, x, y + 2), kWhiteKey);
        continue;
      }
      EXPECT_EQ(top, GetPixel(upper, x, y));
      const ColorValue faded = GetPixel(strip, x, y + 2);
      for (int shift : {0, 8, 16}) {
        EXPECT_EQ((faded >> shift) & 255,
                  ((top >> shift) & 255) / 2 + ((kFace >> shift) & 255) / 2);
      }
    }
  }
}

// A mask strip whose cell of the style is white where inside(x, y) says so.
template <typename Inside>
ImageBuffer MaskStrip(int style, Inside inside) {
  ImageBuffer strip = test::MakeFilled(kMaskCellPitch * kShapeKindCount + 1, kSampleH, 0);
  for (int y = 0; y < kSampleH; ++y) {
    for (int x = 0; x < kSampleW; ++x) {
      if (inside(x, y)) SetPixel(strip, kMaskCellPitch * style + 1 + x, y, kWhiteKey);
    }
  }
  return strip;
}

TEST(DrawPieceSizePreview, SizesThePieceByTheLevelAndCentresIt) {
  const ImageBuffer background = test::MakeFilled(kSampleW, kSampleH, RGB(100, 100, 100));
  const ImageBuffer full = MaskStrip(2, [](int, int) { return true; });
  const struct {
    int level;
    Rect box;
  } cases[] = {
      {13, RectFromCorners(0, 0, 163, 167)},   // tile 128 fills the picture
      {0, RectFromCorners(69, 71, 93, 96)},    // tile 20: 25 x 26, centred
      {5, RectFromCorners(56, 58, 106, 109)},  // tile 40: 51 x 52
  };
  for (const auto& c : cases) {
    ImageBuffer target = test::MakeFilled(kSampleW, kSampleH, RGB(1, 1, 1));
    DrawPieceSizePreview(target, c.level, 2, full, background, kFace);
    const Rect& b = c.box;
    EXPECT_EQ(GetPixel(target, b.X, b.Y), RGB(130, 130, 130)) << c.level;
    EXPECT_EQ(GetPixel(target, b.LastX(), b.Y + 1), RGB(70, 70, 70)) << c.level;
    EXPECT_EQ(GetPixel(target, b.X + 1, b.LastY()), RGB(70, 70, 70)) << c.level;
    EXPECT_EQ(GetPixel(target, b.X + 3, b.Y + 3), RGB(100, 100, 100)) << c.level;
    if (b.X > 0) {
      EXPECT_EQ(GetPixel(target, b.X - 1, b.Y), kFace);
      EXPECT_EQ(GetPixel(target, b.Right(), b.LastY()), kFace);
      EXPECT_EQ(GetPixel(target, b.X, b.Bottom()), kFace);
    }
  }
}

TEST(DrawPieceSizePreview, BevelsTheOutlineOfTheMaskLightAboveAndDarkBelow) {
  // A square hole in the middle of the largest piece, and another style's cell left black.
  const ImageBuffer background = test::MakeFilled(kSampleW, kSampleH, RGB(250, 10, 100));
  const ImageBuffer holed =
      MaskStrip(1, [](int x, int y) { return !(x >= 60 && x < 100 && y >= 60 && y < 100); });
  ImageBuffer target = test::MakeFilled(kSampleW, kSampleH, 0);
  DrawPieceSizePreview(target, 13, 1, holed, background, kFace);
  EXPECT_EQ(GetPixel(target, 80, 80), kFace);               // the hole
  EXPECT_EQ(GetPixel(target, 80, 59), RGB(220, 0, 70));     // above the hole: dark
  EXPECT_EQ(GetPixel(target, 59, 80), RGB(220, 0, 70));     // left of it: dark
  EXPECT_EQ(GetPixel(target, 80, 100), RGB(255, 40, 130));  // below it: light, clamped
  EXPECT_EQ(GetPixel(target, 100, 80), RGB(255, 40, 130));  // right of it
  EXPECT_EQ(GetPixel(target, 30, 30), RGB(250, 10, 100));   // plain inside
  // The same level with style 0, whose cell is empty, draws nothing but the face.
  DrawPieceSizePreview(target, 13, 0, holed, background, kFace);
  EXPECT_EQ(GetPixel(target, 30, 30), kFace);
}

}  // namespace
}  // namespace orvik
