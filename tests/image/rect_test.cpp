/*
 * Checks the rectangle helpers: right and bottom ends, inclusive last cells and corners,
 * containment and emptiness, intersection, union and growth by points, quarter turns inside a
 * picture, and a colour-keyed copy that clips at the destination's edges. Every expected value is
 * either written out by hand or recomputed in the test from the same offsets the call was given.
 */
#include "image/rect.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/image_buffer.h"
#include "support/test_images.h"

namespace orvik {
namespace {

TEST(Rect, EndsCornersAndEmptiness) {
  // X=3, Y=4, W=5, H=2: Right is 3+5=8 and lies outside, LastX is 7 and lies inside; Bottom is 6
  // and LastY is 5.
  const Rect r{3, 4, 5, 2};
  EXPECT_EQ(r.Right(), 8);
  EXPECT_EQ(r.Bottom(), 6);
  EXPECT_EQ(r.LastX(), 7);
  EXPECT_EQ(r.LastY(), 5);
  EXPECT_EQ(RectFromCorners(3, 4, 7, 5), r);
  EXPECT_TRUE(r.Contains(3, 4));
  EXPECT_TRUE(r.Contains(7, 5));
  EXPECT_FALSE(r.Contains(8, 5));
  EXPECT_FALSE(r.Contains(7, 6));
  // A coordinate wider than 32 bits is still reported as outside.
  EXPECT_FALSE(r.Contains(int64_t{1} << 40, 4));
  // A zero width or a negative height both count as empty.
  EXPECT_TRUE((Rect{0, 0, 0, 5}).IsEmpty());
  EXPECT_TRUE((Rect{0, 0, 5, -1}).IsEmpty());
  EXPECT_FALSE(r.IsEmpty());
}

TEST(Rect, IntersectionUnionAndGrowth) {
  const struct {
    // Both argument orders are checked, so Intersect and Union must be symmetric.
    Rect A, B, Meet, Join;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {10, 0, 5, 5}, {}, {0, 0, 15, 10}},  // touching sides do not meet
      {{2, 2, 3, 3}, {}, {}, {2, 2, 3, 3}},                 // an empty one counts as nothing
      {{-5, -5, 3, 3}, {-4, -4, 10, 1}, {-4, -4, 2, 1}, {-5, -5, 11, 3}},
  };
  // Last case: x spans -5..-3 and -4..5, so they meet on -4..-3 (width 2) and join on -5..5 (width
  // 11).
  for (const auto& c : cases) {
    EXPECT_EQ(Intersect(c.A, c.B), c.Meet);
    EXPECT_EQ(Intersect(c.B, c.A), c.Meet);
    EXPECT_EQ(Union(c.A, c.B), c.Join);
    EXPECT_EQ(Union(c.B, c.A), c.Join);
  }
  // A default Rect is empty, so the first Including gives a one-cell box at (4,9), and the later
  // points widen it.
  Rect grown;
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{4, 9}, {2, 11}, {6, 10}}) {
    grown = Including(grown, x, y);
  }
  EXPECT_EQ(grown, RectFromCorners(2, 9, 6, 11));
}

TEST(RotatedRect, FourQuarterTurnsReturnTheRect) {
  const int32_t w = 400, h = 300;
  const Rect start{37, 52, 61, 49};
  Rect box = start;
  // Each step turns the box together with the picture, whose sides swap every turn.
  const Rect expected[] = {{300 - 52 - 49, 37, 49, 61},
                           {400 - 37 - 61, 300 - 52 - 49, 61, 49},
                           {52, 400 - 37 - 61, 49, 61}};
  // One turn in a 400x300 picture maps (x, y, w, h) to (300 - y - h, x, h, w): (37, 52, 61, 49)
  // becomes (199, 37, 49, 61).
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(RotatedRect(start, r, {w, h}), expected[r - 1]) << r;
  // Turning an already turned box once more equals turning the original further.
  for (int r = 0; r < 4; ++r) {
    // The picture's own size after r turns: its sides swap on odd turns, so each single turn must
    // be made inside the frame the box is in now.
    const int32_t pw = r % 2 == 0 ? w : h, ph = r % 2 == 0 ? h : w;
    EXPECT_EQ(RotatedRect(box, 1, {pw, ph}), RotatedRect(start, (r + 1) % 4, {w, h})) << r;
    box = RotatedRect(box, 1, {pw, ph});
  }
  // Four single turns bring the box back to its start.
  EXPECT_EQ(box, start);
}

TEST(BlitTransparent, SkipsTheKeyAndClipsOnEverySide) {
  ImageBuffer src = test::MakeGradient(6, 5);
  // A key-coloured pixel inside the copied block checks that the key is skipped.
  SetPixel(src, 2, 2, kWhite);
  // Offsets that keep the block inside the 8x7 destination, push it off the top-left, and push it
  // off the bottom-right.
  for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{1, 1}, {-3, -2}, {5, 4}}) {
    ImageBuffer dst = test::MakeFilled(8, 7, RGB(1, 2, 3));
    BlitTransparent(dst, {dx, dy}, src, {1, 1, 5, 4}, kWhite);
    for (int32_t y = 0; y < 7; ++y) {
      for (int32_t x = 0; x < 8; ++x) {
        // The source block starts at (1,1), so destination x maps to source x - dx + 1; with dx=1,
        // x=1 reads source column 1.
        const int32_t sx = x - dx + 1, sy = y - dy + 1;
        // Only cells under the 5x4 block may change, and only where the source is not the key.
        const bool inBlock = x - dx >= 0 && x - dx < 5 && y - dy >= 0 && y - dy < 4;
        const bool copied = inBlock && GetPixel(src, sx, sy) != kWhite;
        EXPECT_EQ(GetPixel(dst, x, y), copied ? GetPixel(src, sx, sy) : RGB(1, 2, 3))
            << x << "," << y << " block at " << dx << "," << dy;
      }
    }
  }
}

}  // namespace
}  // namespace orvik
