/*
 * Checks that PrepareRotations, which reports its progress to a host in steps, makes the same
 * pictures and masks as PrepareOneByOne, a sequential reference. This is checked for every emboss
 * style, with and without rotation. CutGame cuts both games identically, with fixed seeds. The
 * mask is cut in the wood style, so both ways must reset it to the chosen style before embossing.
 */
#include "board/game.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/random.h"
#include "cutter/emboss.h"
#include "cutter/piece_grid.h"
#include "support/step_host.h"
#include "support/test_images.h"

namespace orvik {
namespace {

using test::StepHost;

// A cut game before its rotations: picture and mask 0 in place, the mask still carrying the
// wood style's base, as a saved game of another style would.
void CutGame(Game& g, bool rotate, EmbossStyle style) {
  JigsawState& s = g.Model.State;
  s.Level = 4;
  s.BorderStyle = BorderKind::kFrame;
  s.Rotate = rotate ? 1 : 0;
  s.ImageW = 160;
  s.ImageH = 120;
  ChooseGrid(s, s.ImageW, s.ImageH);
  g.Options.Emboss = style;
  g.View.PictureBuffer[0] = test::MakeNoise(s.ImageW, s.ImageH, 3);
  RandomGenerator rng(9);
  EngineHost quiet;
  // The mask is cut as wood whatever the chosen style; the fixed seeds make two calls produce
  // identical games.
  ASSERT_TRUE(CutPicture(s, g.Model.Pieces, g.View.MaskBuffer[0], EmbossStyle::kWood, rng, quiet));
}

// The same work the plain way: one thing after another on this thread.
void PrepareOneByOne(Game& g) {
  GameView& view = g.View;
  const JigsawState& s = g.Model.State;
  const bool rotate = s.Rotate == 1;
  for (int r = 1; r < 4; ++r) {
    // Each rotation is the previous one turned clockwise. Without rotation the rotated buffers are
    // freed, so only rotation 0 remains.
    if (rotate) {
      ASSERT_TRUE(RotateClockwise(view.PictureBuffer[r], view.PictureBuffer[r - 1]));
    } else {
      FreeBuffer(view.PictureBuffer[r]);
    }
  }
  // The reset comes before the rotated masks are built, so they copy the reset base; embossing
  // follows on each mask made.
  ResetEmboss(view.MaskBuffer[0], g.Options.Emboss);
  ASSERT_TRUE(BuildRotatedMasks(view.MaskBuffer, rotate));
  if (g.Options.Emboss == EmbossStyle::kNone) return;
  for (int r = 0; r < (rotate ? 4 : 1); ++r) {
    Emboss(view.MaskBuffer[r], r, s, g.Model.Pieces, g.Options.Emboss);
  }
}

TEST(PrepareRotations, MakesWhatTheOneByOneWayMakesWithAStepForEachPart) {
  for (bool rotate : {false, true}) {
    for (int style = 0; style < kEmbossStyleCount; ++style) {
      const auto emboss = static_cast<EmbossStyle>(style);
      SCOPED_TRACE(testing::Message() << "rotate " << rotate << ", style " << style);
      Game shared, plain;
      CutGame(shared, rotate, emboss);
      CutGame(plain, rotate, emboss);
      StepHost host;
      ASSERT_TRUE(PrepareRotations(shared, host));
      PrepareOneByOne(plain);
      for (int r = 0; r < 4; ++r) {
        // Rotation 0 always exists; the other three exist only when rotation is on.
        const bool made = r == 0 || rotate;
        EXPECT_EQ(shared.View.PictureBuffer[r].Width > 0, made) << r;
        EXPECT_EQ(shared.View.MaskBuffer[r].Width > 0, made) << r;
        EXPECT_TRUE(test::SamePixels(shared.View.PictureBuffer[r], plain.View.PictureBuffer[r]))
            << "picture " << r;
        EXPECT_TRUE(test::SamePixels(shared.View.MaskBuffer[r], plain.View.MaskBuffer[r]))
            << "mask " << r;
      }
      const int embossed = emboss == EmbossStyle::kNone ? 0 : (rotate ? 4 : 1);
      // Six steps with rotation, plus one per embossed mask: rotating with an emboss style gives 6
      // + 4 = 10, and no rotation and no emboss gives 0.
      EXPECT_EQ(host.Steps, (rotate ? 6 : 0) + embossed);
      EXPECT_FALSE(host.FromOtherThread);
      // Preparation also leaves one sprite per piece.
      EXPECT_EQ(shared.View.Sprites.size(), shared.Model.Pieces.size());
    }
  }
}

}  // namespace
}  // namespace orvik
