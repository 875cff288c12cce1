#include "image/image_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include <queue>
#include <set>
#include <utility>
#include <vector>

#include "support/test_images.h"

namespace orvik {
namespace {

using test::MakeGradient;
using test::SamePixels;

TEST(ImageBuffer, RowsArePaddedToFourBytesAndStoredTopDown) {
  ImageBuffer b;
  ASSERT_TRUE(CreateBuffer(b, 5, 3));
  EXPECT_EQ(b.Stride, 16);  // 15 bytes of pixels, padded
  EXPECT_EQ(b.Size, 48);
  EXPECT_EQ(RowPtr(b, 0), b.Bits);
  EXPECT_EQ(RowPtr(b, 2) - RowPtr(b, 1), 16);
  EXPECT_EQ(PixelPtr(b, 4, 1), b.Bits + 16 + 12);
  for (int64_t i = 0; i < b.Size; ++i) ASSERT_EQ(b.Bits[i], 0);  // new buffers are black
}

TEST(ImageBuffer, CreateRefusesEmptyNegativeAndHugeSizes) {
  ImageBuffer b;
  ASSERT_TRUE(CreateBuffer(b, 4, 4));
  for (auto [w, h] : std::vector<std::pair<int32_t, int32_t>>{
           {0, 5}, {5, 0}, {-1, 5}, {5, -3}, {70000, 1}, {1, 70000}, {40000, 40000}}) {
    EXPECT_FALSE(CreateBuffer(b, w, h)) << w << "x" << h;
    EXPECT_EQ(b.Width, 0);
    EXPECT_EQ(b.Bits, nullptr);
  }
  FreeBuffer(b);  // freeing an empty buffer does nothing
  EXPECT_EQ(b.Size, 0);
}

TEST(ImageBuffer, LargeAndSmallBuffersStartBlackAndSwapCleanly) {
  // A picture-sized buffer comes from the system's own mapping, a small one from the heap: a
  // buffer made again at the other size must give its old memory back the right way.
  ImageBuffer buf;
  for (const auto& [w, h] : {std::pair{2000, 1500}, std::pair{10, 10}, std::pair{3000, 2000},
                             std::pair{3000, 2000}, std::pair{7, 3}}) {
    ASSERT_TRUE(CreateBuffer(buf, w, h));
    EXPECT_EQ(GetPixel(buf, 0, 0), 0);
    EXPECT_EQ(GetPixel(buf, w / 2, h / 2), 0);
    EXPECT_EQ(GetPixel(buf, w - 1, h - 1), 0);
    SetPixel(buf, w - 1, h - 1, RGB(1, 2, 3));
    std::memset(buf.Bits, 0x5A, static_cast<size_t>(buf.Size));
  }
  ImageBuffer moved = std::move(buf);
  ASSERT_TRUE(CreateBuffer(buf, 2500, 2000));
  FreeBuffer(moved);
  FreeBuffer(buf);
}

TEST(ImageBuffer, PixelsReadBackAsColorValues) {
  ImageBuffer b;
  ASSERT_TRUE(CreateBuffer(b, 3, 2));
  SetPixel(b, 1, 1, RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(b, 1, 1), 0x0000FF);
  EXPECT_EQ(PixelPtr(b, 1, 1)[2], 255);  // red is the third byte in memory
  SetPixel(b, 2, 0, 0x123456);
  EXPECT_EQ(PixelPtr(b, 2, 0)[0], 0x12);
  EXPECT_EQ(GetPixel(b, 2, 0), 0x123456);
  EXPECT_EQ(GetPixel(b, -1, 0), -1);
  EXPECT_EQ(GetPixel(b, 3, 0), -1);
  EXPECT_EQ(GetPixel(b, 0, -1), -1);
  EXPECT_EQ(GetPixel(b, 0, 2), -1);
}

TEST(ImageBuffer, ClampByte) {
  EXPECT_EQ(ClampByte(-300), 0);
  EXPECT_EQ(ClampByte(-1), 0);
  EXPECT_EQ(ClampByte(0), 0);
  EXPECT_EQ(ClampByte(200), 200);
  EXPECT_EQ(ClampByte(255), 255);
  EXPECT_EQ(ClampByte(256), 255);
}

TEST(ImageBuffer, CopyFromBitmapHonoursTheSourceStride) {
  const ImageBuffer src = MakeGradient(7, 4);
  // The same pixels with 10 spare bytes at the end of every row.
  std::vector<uint8_t> wide(4 * 31);
  for (int y = 0; y < 4; ++y) std::copy_n(RowPtr(src, y), 21, wide.data() + 31 * y);
  ImageBuffer copy;
  ASSERT_TRUE(CopyFromBitmap(copy, BitmapView{wide.data(), 7, 4, 31}));
  EXPECT_TRUE(SamePixels(copy, src));
  EXPECT_FALSE(CopyFromBitmap(copy, BitmapView{nullptr, 7, 4, 31}));
  EXPECT_EQ(copy.Width, 0);
}

TEST(ScaleBilinear, TwoByTwoToFourByFourUsesQuarterSteps) {
  ImageBuffer src;
  ASSERT_TRUE(CreateBuffer(src, 2, 2));
  // Red carries the test values; green and blue are constant and must stay so.
  SetPixel(src, 0, 0, RGB(0, 10, 20));
  SetPixel(src, 1, 0, RGB(200, 10, 20));
  SetPixel(src, 0, 1, RGB(100, 10, 20));
  SetPixel(src, 1, 1, RGB(60, 10, 20));
  ImageBuffer dst;
  ASSERT_TRUE(CreateBuffer(dst, 4, 4));
  ScaleBilinear(dst, src);
  // stepX = stepY = 8192: the samples fall at quarters between the four source pixels.
  const int expected[4][4] = {
      {0, 50, 100, 150}, {25, 60, 95, 130}, {50, 70, 90, 110}, {75, 80, 85, 90}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const ColorValue c = GetPixel(dst, x, y);
      EXPECT_EQ(c & 0xFF, expected[y][x]) << x << "," << y;
      EXPECT_EQ((c >> 8) & 0xFF, 10);
      EXPECT_EQ((c >> 16) & 0xFF, 20);
    }
  }
}

TEST(HalveBox, EachPixelIsTheMeanOfTheFourItCovers) {
  ImageBuffer src;
  ASSERT_TRUE(CreateBuffer(src, 5, 3));  // the odd last column and row are left out
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 5; ++x) SetPixel(src, x, y, RGB(10 * x + 100 * y, 7, 255));
  }
  ImageBuffer half;
  ASSERT_TRUE(HalveBox(half, src));
  ASSERT_EQ(half.Width, 2);
  ASSERT_EQ(half.Height, 1);
  EXPECT_EQ(GetPixel(half, 0, 0), RGB(55, 7, 255));  // (0 + 10 + 100 + 110) / 4, rounded
  EXPECT_EQ(GetPixel(half, 1, 0), RGB(75, 7, 255));
  // One pixel wide or high: its only column or row, never a read past it (under ASan).
  for (const auto& [w, h] : {std::pair{1, 1}, {1, 6}, {6, 1}}) {
    const ImageBuffer thin = test::MakeNoise(w, h, 5);
    ASSERT_TRUE(HalveBox(half, thin));
    EXPECT_EQ(half.Width, std::max(w / 2, 1));
    EXPECT_EQ(half.Height, std::max(h / 2, 1));
  }
  EXPECT_FALSE(HalveBox(half, ImageBuffer{}));
}

TEST(ScaleBilinear, ThinAndShrinkingSourcesStayInside) {
  // Under AddressSanitizer a read past a row or the last row fails the test.
  const struct {
    int32_t Sw, Sh, Dw, Dh;
  } cases[] = {{1, 1, 5, 5}, {1, 7, 6, 3}, {7, 1, 3, 9}, {400, 300, 37, 23}, {3, 3, 1, 1}};
  for (const auto& c : cases) {
    const ImageBuffer src = test::MakeNoise(c.Sw, c.Sh, 3);
    ImageBuffer dst;
    ASSERT_TRUE(CreateBuffer(dst, c.Dw, c.Dh));
    ScaleBilinear(dst, src);
    EXPECT_EQ(GetPixel(dst, 0, 0), GetPixel(src, 0, 0));  // the corner sample is exact
  }
  // A flat picture stays flat at any size.
  const ImageBuffer flat = test::MakeFilled(13, 9, 0x4080C0);
  ImageBuffer big;
  ASSERT_TRUE(CreateBuffer(big, 50, 31));
  ScaleBilinear(big, flat);
  EXPECT_TRUE(SamePixels(big, test::MakeFilled(50, 31, 0x4080C0)));
}

TEST(Rotate, QuarterTurnMovesEveryPixel) {
  const ImageBuffer src = test::MakeNoise(5, 3, 9);
  ImageBuffer dst;
  ASSERT_TRUE(RotateClockwise(dst, src));
  ASSERT_EQ(dst.Width, 3);
  ASSERT_EQ(dst.Height, 5);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(dst, 3 - 1 - y, x), GetPixel(src, x, y));
  }
}

TEST(Rotate, FourTurnsGiveThePictureBack) {
  // Sizes around the tile size, so that partial tiles are exercised.
  for (auto [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {33, 65}, {64, 31}, {100, 3}}) {
    const ImageBuffer src = test::MakeNoise(w, h, 1);
    ImageBuffer a, b;
    ASSERT_TRUE(RotateClockwise(a, src));
    ASSERT_TRUE(RotateClockwise(b, a));
    ASSERT_TRUE(RotateClockwise(a, b));
    ASSERT_TRUE(RotateClockwise(b, a));
    EXPECT_TRUE(SamePixels(b, src)) << w << "x" << h;
  }
}

TEST(Rotate, MarginStaysAtTheRightAndBottom) {
  ImageBuffer src = test::MakeNoise(7, 5, 4);
  const int m = 3;
  ImageBuffer dst;
  ASSERT_TRUE(RotateClockwiseMargin(dst, src, m));
  ASSERT_EQ(dst.Width, 5);
  ASSERT_EQ(dst.Height, 7);
  for (int y = 0; y < dst.Height; ++y) {
    for (int x = 0; x < dst.Width; ++x) {
      if (x >= 5 - m || y >= 7 - m) {
        EXPECT_EQ(GetPixel(dst, x, y), 0) << x << "," << y;
      }
    }
  }
  for (int y = 0; y < 5 - m; ++y) {
    for (int x = 0; x < 7 - m; ++x) EXPECT_EQ(GetPixel(dst, 5 - m - 1 - y, x), GetPixel(src, x, y));
  }
  // Four turns with margin give back the inner area, and a black margin.
  FillRect(src, {7 - m, 0, m, 5}, 0);
  FillRect(src, {0, 5 - m, 7, m}, 0);
  ImageBuffer a, b;
  ASSERT_TRUE(RotateClockwiseMargin(a, src, m));
  ASSERT_TRUE(RotateClockwiseMargin(b, a, m));
  ASSERT_TRUE(RotateClockwiseMargin(a, b, m));
  ASSERT_TRUE(RotateClockwiseMargin(b, a, m));
  EXPECT_TRUE(SamePixels(b, src));
}

std::set<std::pair<int, int>> LitPixels(const ImageBuffer& b) {
  std::set<std::pair<int, int>> lit;
  for (int y = 0; y < b.Height; ++y) {
    for (int x = 0; x < b.Width; ++x) {
      if (GetPixel(b, x, y) != 0) lit.insert({x, y});
    }
  }
  return lit;
}

TEST(DrawLine, PixelsFollowTheStepRules) {
  using Pixels = std::set<std::pair<int, int>>;
  const struct {
    int X1, Y1, X2, Y2;
    Pixels Expected;
  } cases[] = {
      {3, 3, 3, 3, {{3, 3}}},
      {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},          // diagonal: adx + 1 pixels
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},  // x-major
      {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},  // y-major
      {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},  // drawn from its start
      {2, 6, 2, 3, {{2, 3}, {2, 4}, {2, 5}, {2, 6}}},                  // ends are ordered
      {-5, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},                 // clamped run
      {9, 3, 12, 3, {}},   // a run starting on the last column is dropped
      {4, 7, 4, 9, {}},    // a run starting on the last row is dropped
      {-5, 2, -1, 2, {}},  // entirely left
      {-2, -2, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},  // clipped while stepping
      {12, 12, 12, 12, {}},                              // a single point outside
  };
  for (const auto& c : cases) {
    ImageBuffer b;
    ASSERT_TRUE(CreateBuffer(b, 10, 8));
    DrawLine(b, c.X1, c.Y1, c.X2, c.Y2, 0x00FF00);
    EXPECT_EQ(LitPixels(b), c.Expected) << c.X1 << "," << c.Y1 << " - " << c.X2 << "," << c.Y2;
  }
}

TEST(DrawLine, StepsAreSymmetricForEveryOctant) {
  // Every pixel of a Bresenham line lies within half a pixel of the ideal line, and the
  // line has one pixel per step of its major axis.
  for (auto [dx, dy] : std::vector<std::pair<int, int>>{
           {7, 3}, {-7, 3}, {7, -3}, {-7, -3}, {3, 7}, {-3, 7}, {3, -7}, {-3, -7}}) {
    ImageBuffer b;
    ASSERT_TRUE(CreateBuffer(b, 20, 20));
    DrawLine(b, 10, 10, 10 + dx, 10 + dy, kWhite);
    const auto lit = LitPixels(b);
    EXPECT_EQ(static_cast<int>(lit.size()), std::max(std::abs(dx), std::abs(dy)) + 1);
    for (auto [x, y] : lit) {
      const double cross = std::abs(double(x - 10) * dy - double(y - 10) * dx);
      EXPECT_LE(cross / std::max(std::abs(dx), std::abs(dy)), 0.5 + 1e-9) << dx << "," << dy;
    }
  }
}

// The reference: a breadth-first search over 4-neighbours of the seed's colour.
std::set<std::pair<int, int>> ReachableRegion(const ImageBuffer& b, int sx, int sy) {
  std::set<std::pair<int, int>> seen{{sx, sy}};
  std::queue<std::pair<int, int>> todo;
  todo.push({sx, sy});
  const ColorValue c = GetPixel(b, sx, sy);
  while (!todo.empty()) {
    auto [x, y] = todo.front();
    todo.pop();
    const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
    for (int k = 0; k < 4; ++k) {
      if (GetPixel(b, nx[k], ny[k]) == c && seen.insert({nx[k], ny[k]}).second) {
        todo.push({nx[k], ny[k]});
      }
    }
  }
  return seen;
}

TEST(FloodFill, FillsExactlyTheConnectedRegionOnMazes) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    ImageBuffer b;
    ASSERT_TRUE(CreateBuffer(b, 41, 29));
    // Walls of a second colour, sparse or dense by seed: spirals, pockets and corner leaks.
    uint32_t s = seed;
    const uint32_t density = 25 + seed % 4 * 10;
    for (int y = 0; y < b.Height; ++y) {
      for (int x = 0; x < b.Width; ++x) {
        s = s * 1103515245u + 12345u;
        SetPixel(b, x, y, (s >> 16) % 100 < density ? 0x000080 : kWhite);
      }
    }
    const int sx = static_cast<int>(seed * 7 % b.Width), sy = static_cast<int>(seed * 5 % b.Height);
    SetPixel(b, sx, sy, kWhite);
    const auto region = ReachableRegion(b, sx, sy);
    Rect extent{};
    FloodFill(b, {sx, sy}, 0x00FF00, &extent);
    Rect want{sx, sy, 1, 1};
    for (int y = 0; y < b.Height; ++y) {
      for (int x = 0; x < b.Width; ++x) {
        const bool inside = region.count({x, y}) > 0;
        ASSERT_EQ(GetPixel(b, x, y) == 0x00FF00, inside)
            << "seed " << seed << " at " << x << "," << y;
        if (inside) want = Including(want, x, y);
      }
    }
    EXPECT_EQ(extent, want) << "seed " << seed;
  }
}

TEST(FloodFill, SeedOfTheNewColourOrOutsidePaintsNothing) {
  ImageBuffer b = test::MakeFilled(6, 6, kWhite);
  Rect extent{-9, -9, -9, -9};
  FloodFill(b, {2, 3}, kWhite, &extent);
  EXPECT_EQ(extent, (Rect{2, 3, 1, 1}));
  EXPECT_TRUE(SamePixels(b, test::MakeFilled(6, 6, kWhite)));
  FloodFill(b, {6, 0}, 0, &extent);
  FloodFill(b, {-1, 2}, 0);
  EXPECT_TRUE(SamePixels(b, test::MakeFilled(6, 6, kWhite)));
  // The whole open buffer, edge to edge.
  FloodFill(b, {5, 5}, 0x010203, &extent);
  EXPECT_EQ(extent, (Rect{0, 0, 6, 6}));
  EXPECT_TRUE(SamePixels(b, test::MakeFilled(6, 6, 0x010203)));
}

TEST(Rectangles, FillAndCopyClipToBothBuffers) {
  ImageBuffer b = test::MakeFilled(6, 5, 0);
  FillRect(b, {-2, 3, 4, 10}, 0x0000FF);  // covers x 0..1, y 3..4
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(GetPixel(b, x, y), (x < 2 && y >= 3) ? 0x0000FF : 0) << x << "," << y;
    }
  }
  const ImageBuffer src = test::MakeNoise(4, 4, 5);
  ImageBuffer dst = test::MakeFilled(5, 5, 0);
  CopyRect(dst, {3, -1}, src, {-1, 0, 4, 4});  // source column -1 and target row -1 fall away
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      // dst(x, y) takes src(x - 4, y + 1) for x = 4 only, rows 0..2.
      const ColorValue want = (x == 4 && y <= 2) ? GetPixel(src, 0, y + 1) : 0;
      EXPECT_EQ(GetPixel(dst, x, y), want) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace orvik
