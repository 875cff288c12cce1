/*
 * Checks that ScaleToFit shrinks a picture into a box with its proportions kept, never enlarges
 * it, and leaves it as it is when the box is 0 x 0.
 */
#include "library/jigsaw_pack.h"

#include <gtest/gtest.h>

#include "support/test_images.h"

namespace orvik {
namespace {

TEST(ScaleToFit, ScalesDownOnlyAndKeepsTheProportions) {
  const struct {
    // Expected sizes round down: 2056 x 3088 into 1600 x 1200 is limited by height, 1200 / 3088 ≈
    // 0.3886, and 2056 x 0.3886 ≈ 798.96 gives 798.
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

}  // namespace
}  // namespace orvik
