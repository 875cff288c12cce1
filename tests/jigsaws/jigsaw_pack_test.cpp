/*
 * Checks how a picture is fitted to a maximum size, and when a picture is refused as too small to
 * pack. Each test runs a table of cases through a loop.
 */
#include "jigsaws/jigsaw_pack.h"

#include <gtest/gtest.h>

#include "support/test_images.h"

namespace orvik {
namespace {

// Expected sizes are truncated, not rounded: 2056 x 3088 into 1600 x 1200 scales by 1200/3088, and
// the width 2467200/3088 = 798.96 is kept as 798. A limit of 0 x 0 leaves the picture as it is.
TEST(ScaleToFit, ScalesDownOnlyAndKeepsTheProportions) {
  const struct {
    int w, h, maxW, maxH, outW, outH;
  } cases[] = {
      {3264, 2448, 1600, 1200, 1600, 1200},
      {2056, 3088, 1600, 1200, 798, 1200},
      {800, 600, 1600, 1200, 800, 600},
      {800, 600, 0, 0, 800, 600},
  };
  for (const auto& c : cases) {
    const ImageBuffer out = ScaleToFit(test::MakeGradient(c.w, c.h), c.maxW, c.maxH);
    EXPECT_EQ(out.Width, c.outW) << c.w << "x" << c.h;
    EXPECT_EQ(out.Height, c.outH) << c.w << "x" << c.h;
  }
}

// 4000 x 90 fitted into 800 x 600 becomes 800 x 90*800/4000 = 18, below the 20 the smallest piece
// needs.
TEST(CheckPackable, APictureNotOnePieceFitsIsRefusedAsPacked) {
  struct Case {
    int32_t W, H, MaxW, MaxH;
    bool Packable;
  };
  const Case cases[] = {
      {20, 20, 0, 0, true},         // one piece at the smallest size
      {19, 400, 0, 0, false},       // narrower than the smallest piece
      {4000, 90, 800, 600, false},  // fitted to 800 x 18: not one row
      {4000, 100, 800, 600, true},  // fitted to 800 x 20: one row
  };
  for (const Case& c : cases) {
    PackOptions options;
    options.MaxW = c.MaxW;
    options.MaxH = c.MaxH;
    const Status s = CheckPackable(test::MakeGradient(c.W, c.H), options);
    EXPECT_EQ(s.ok(), c.Packable) << c.W << "x" << c.H;
    if (!s.ok()) {
      EXPECT_NE(s.error().Message.find("too small for a jigsaw"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace orvik
