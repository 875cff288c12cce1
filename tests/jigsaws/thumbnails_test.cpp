/*
 * Tests thumbnail building, preview drawing and the thumbnail cache by reading pixels back. InkBox
 * finds the box of non-white pixels. The BuildThumbnail cases therefore fill their previews black
 * and compare where the drawing landed with a rectangle worked out from the fitted size.
 */
#include "jigsaws/thumbnails.h"

#include <gtest/gtest.h>

#include "support/test_images.h"

namespace orvik {
namespace {

constexpr ColorValue kWhite = RGB(255, 255, 255);

// The rectangle of non-white pixels.
Rect InkBox(const ImageBuffer& b) {
  Rect r;
  for (int y = 0; y < b.Height; ++y) {
    for (int x = 0; x < b.Width; ++x) {
      // Each non-white pixel widens r through Including.
      if (GetPixel(b, x, y) != kWhite) r = Including(r, x, y);
    }
  }
  return r;
}

// The cases imply a 150 x 112 thumbnail. 100 x 80 sits at ((150-100)/2, (112-80)/2) = (25, 16).
// 300 x 100 halves to 150 x 50 at top (112-50)/2 = 31. 3000 x 2 shrinks to 150 x 1 at top 55.
TEST(BuildThumbnail, CentresThePreviewScaledDownOnlyWhenLarger) {
  const struct {
    int w, h;
    Rect drawn;
  } cases[] = {
      {100, 80, {25, 16, 100, 80}},  // copied unchanged
      {300, 100, {0, 31, 150, 50}},  // 150 x 50
      {100, 224, {50, 0, 50, 112}},  // 50 x 112
      {150, 112, {0, 0, 150, 112}},  // exactly the size
      {3000, 2, {0, 55, 150, 1}},    // a strip keeps one row
  };
  for (const auto& c : cases) {
    // Black, so that every drawn pixel shows.
    const ImageBuffer preview = test::MakeFilled(c.w, c.h, RGB(0, 0, 0));
    const ImageBuffer thumb = BuildThumbnail(preview, nullptr);
    ASSERT_EQ(thumb.Width, kThumbW);
    ASSERT_EQ(thumb.Height, kThumbH);
    EXPECT_EQ(InkBox(thumb), c.drawn) << c.w << "x" << c.h;
  }
  // An unscaled preview is copied pixel for pixel.
  const ImageBuffer gradient = test::MakeGradient(100, 80);
  const ImageBuffer thumb = BuildThumbnail(gradient, nullptr);
  // Samples every ninth column of every seventh row rather than every pixel.
  for (int y = 0; y < 80; y += 7) {
    for (int x = 0; x < 100; x += 9) {
      ASSERT_EQ(GetPixel(thumb, 25 + x, 16 + y), GetPixel(gradient, x, y));
    }
  }
}

// The mark goes one pixel up and left of the preview. The 100 x 80 preview starts at (25, 16), so
// the mark covers (24, 15) through (39, 30); these checks imply a mark 16 pixels square.
TEST(BuildThumbnail, PutsTheSavedGameMarkOverTheUpperLeftCorner) {
  const ImageBuffer mark = test::MakeFilled(kMarkSize, kMarkSize, RGB(10, 20, 30));
  const ImageBuffer small = BuildThumbnail(test::MakeFilled(100, 80, RGB(0, 0, 0)), &mark);
  EXPECT_EQ(GetPixel(small, 24, 15), RGB(10, 20, 30));  // at (left - 1, top - 1)
  EXPECT_EQ(GetPixel(small, 39, 30), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(small, 23, 15), kWhite);
  EXPECT_EQ(GetPixel(small, 40, 31), RGB(0, 0, 0));
  // A preview touching the edges puts the mark at 0, not -1.
  const ImageBuffer wide = BuildThumbnail(test::MakeFilled(300, 100, RGB(0, 0, 0)), &mark);
  EXPECT_EQ(GetPixel(wide, 0, 30), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(wide, 15, 45), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(wide, 0, 29), kWhite);
}

TEST(DrawPreview, FillsTheBackgroundAndCentresTheFittedSource) {
  ImageBuffer target = test::MakeFilled(240, 180, RGB(1, 2, 3));
  // 480 x 180 halves to 240 x 90, centred at top (180 - 90)/2 = 45, so rows 45 to 134 are black
  // and the rest gray.
  DrawPreview(target, nullptr, RGB(200, 200, 200), test::MakeFilled(480, 180, RGB(0, 0, 0)));
  EXPECT_EQ(GetPixel(target, 0, 44), RGB(200, 200, 200));
  EXPECT_EQ(GetPixel(target, 0, 45), RGB(0, 0, 0));  // 240 x 90 at top 45
  EXPECT_EQ(GetPixel(target, 239, 134), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(target, 239, 135), RGB(200, 200, 200));
}

TEST(ThumbCache, StartsWithThePlaceholderAndFindsNamesInAnyCase) {
  ThumbCache cache;
  // A new cache holds one entry: a dark blue placeholder named "---", with white at its border and
  // centre.
  ASSERT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.Name(0), "---");
  const ImageBuffer& p = cache.Picture(0);
  EXPECT_EQ(GetPixel(p, 2, 2), RGB(0, 0, 128));
  EXPECT_EQ(GetPixel(p, 148, 110), RGB(0, 0, 128));
  EXPECT_EQ(GetPixel(p, 75, 2), RGB(0, 0, 128));
  EXPECT_EQ(GetPixel(p, 1, 1), kWhite);
  EXPECT_EQ(GetPixel(p, 75, 56), kWhite);
  EXPECT_EQ(GetPixel(p, 149, 111), kWhite);

  // Add stores the name in lower case, and Find matches any case, giving -1 for a name not held.
  const int i = cache.Add("Sunset.AST", test::MakeFilled(kThumbW, kThumbH, RGB(9, 9, 9)));
  EXPECT_EQ(cache.Name(i), "sunset.ast");
  EXPECT_EQ(cache.Find("SUNSET.ast"), i);
  EXPECT_EQ(cache.Find("sunset.sv1"), -1);
  cache.Replace(i, test::MakeFilled(kThumbW, kThumbH, RGB(7, 7, 7)));
  EXPECT_EQ(GetPixel(cache.Picture(i), 0, 0), RGB(7, 7, 7));
}

}  // namespace
}  // namespace orvik
