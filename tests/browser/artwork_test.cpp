#include "browser/artwork.h"

#include <gtest/gtest.h>

#include "cutter/piece_grid.h"
#include "jigsaws/choice_pictures.h"
#include "jigsaws/thumbnails.h"
#include "support/test_images.h"

namespace orvik {
namespace {

TEST(Artwork, PicturesHaveTheSizesTheBrowserCutsThemBy) {
  const BuiltInPictures& art = BuiltIn();
  const struct {
    const ImageBuffer* picture;
    int w, h;
  } cases[] = {
      {&art.SavedMark, kMarkSize, kMarkSize},
      {&art.ShapeMasks, kMaskCellPitch * kShapeKindCount + 1, kSampleH},
      {&art.SampleBackground, kSampleW, kSampleH},
      {&art.Borders, 101, 50},
      {&art.Mix, 101, 50},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.picture->Width, c.w);
    EXPECT_EQ(c.picture->Height, c.h);
  }
  // Choice pictures stand on the white key, which is shown transparent.
  for (const ImageBuffer* p : {&art.Borders, &art.Mix, &art.Rotation, &art.FitToScreen}) {
    EXPECT_EQ(GetPixel(*p, 0, 0), kWhiteKey);
    EXPECT_EQ(GetPixel(*p, p->Width - 1, p->Height - 1), kWhiteKey);
  }
}

TEST(Artwork, EachShapeMaskIsOneWhitePieceInsideItsCell) {
  ImageBuffer masks;
  ASSERT_TRUE(CopyFromBitmap(masks, ViewOf(BuiltIn().ShapeMasks)));
  for (int y = 0; y < masks.Height; ++y) {
    for (int x = 0; x < masks.Width; ++x) {
      const ColorValue c = GetPixel(masks, x, y);
      ASSERT_TRUE(c == 0 || c == kWhiteKey) << "grey at " << x << "," << y;
    }
  }
  for (int s = 0; s < kShapeKindCount; ++s) {
    const int left = kMaskCellPitch * s + 1;
    int white = 0;
    int seedX = -1;
    int seedY = -1;
    for (int y = 0; y < kSampleH; ++y) {
      for (int x = 0; x < kSampleW; ++x) {
        if (GetPixel(masks, left + x, y) != kWhiteKey) continue;
        ++white;
        seedX = left + x;
        seedY = y;
        // The cell's rim stays black, so the bevel follows the piece's outline.
        EXPECT_TRUE(x > 0 && y > 0 && x < kSampleW - 1 && y < kSampleH - 1) << s;
      }
    }
    ASSERT_GT(white, kSampleW * kSampleH / 4) << s;
    // One piece: filling from any white pixel reaches all of them.
    int filled = 0;
    std::vector<std::pair<int, int>> stack{{seedX, seedY}};
    SetPixel(masks, seedX, seedY, RGB(1, 1, 1));
    while (!stack.empty()) {
      auto [x, y] = stack.back();
      stack.pop_back();
      ++filled;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        if (GetPixel(masks, x + dx, y + dy) == kWhiteKey) {
          SetPixel(masks, x + dx, y + dy, RGB(1, 1, 1));
          stack.push_back({x + dx, y + dy});
        }
      }
    }
    EXPECT_EQ(filled, white) << s;
  }
}

// The sample piece shows a level's tile at its size: at the largest level (tile 128) the
// piece's body is 128 pixels wide.
TEST(Artwork, TheSamplePieceOfTheLargestLevelIsOneTileWide) {
  const BuiltInPictures& art = BuiltIn();
  ImageBuffer masks, background;
  ASSERT_TRUE(CopyFromBitmap(masks, ViewOf(art.ShapeMasks)));
  ASSERT_TRUE(CopyFromBitmap(background, ViewOf(art.SampleBackground)));
  const ColorValue face = RGB(1, 2, 3);
  for (int s = 0; s < kShapeKindCount; ++s) {
    ImageBuffer sample = test::MakeFilled(kSampleW, kSampleH, 0);
    DrawPieceSizePreview(sample, kLevelCount - 1, s, masks, background, face);
    // A row just below the body's top edge, above the middle where the side tabs are.
    const int y = kSampleBodyTop + 6;
    int first = -1, last = -1;
    for (int x = 0; x < kSampleW; ++x) {
      if (GetPixel(sample, x, y) == face) continue;
      if (first < 0) first = x;
      last = x;
    }
    // Sides that wave (modern, curl) may bulge a pixel or two past the tile's edge.
    EXPECT_NEAR(last - first + 1, kSampleBody, 2) << "style " << s;
  }
}

}  // namespace
}  // namespace orvik
