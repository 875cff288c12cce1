// What a change of the options does to a game: the steps of a new emboss.
#include <gtest/gtest.h>

#include "board/options_change.h"

#include "core/random.h"
#include "cutter/emboss.h"
#include "cutter/piece_grid.h"
#include "support/step_host.h"
#include "support/test_images.h"

namespace orvik {
namespace {

TEST(OptionsChange, EmbossStepsAndSprites) {
  struct Case {
    EmbossStyle style;
    bool rotate;
    int steps;
  } cases[] = {{EmbossStyle::kNone, true, 1},
               {EmbossStyle::kWood, true, 5},
               {EmbossStyle::kWood, false, 2},
               {EmbossStyle::kPaper, false, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(EmbossChangeSteps(c.style, c.rotate), c.steps);
    // Without a game the steps still come, with nothing to emboss.
    Game g;
    g.Model.State.Rotate = c.rotate ? 1 : 0;
    test::StepHost host;
    ChangeEmboss(g, c.style, host);
    EXPECT_EQ(host.Steps, c.steps);
    EXPECT_EQ(g.Options.Emboss, c.style);
  }
}

TEST(OptionsChange, AGameWhosePiecesDoNotTurnGetsItsOneMaskEmbossed) {
  // A saved game may hold another value than 0 or 1 for turning: only 1 makes turned masks.
  for (const uint8_t rotate : {uint8_t{0}, uint8_t{2}}) {
    Game g;
    JigsawState& s = g.Model.State;
    s.Level = 4;
    s.ImageW = 160;
    s.ImageH = 120;
    ChooseGrid(s, s.ImageW, s.ImageH);
    s.Rotate = rotate;
    RandomGenerator rng(5);
    EngineHost quiet;
    ASSERT_TRUE(
        CutPicture(s, g.Model.Pieces, g.View.MaskBuffer[0], EmbossStyle::kPaper, rng, quiet));
    g.View.PictureBuffer[0] = test::MakeNoise(s.ImageW, s.ImageH, 3);
    ASSERT_TRUE(PrepareRotations(g));
    ImageBuffer expected;
    ASSERT_TRUE(CopyFromBitmap(expected, ViewOf(g.View.MaskBuffer[0])));
    ResetEmboss(expected, EmbossStyle::kCardboard);
    Emboss(expected, 0, s, g.Model.Pieces, EmbossStyle::kCardboard);
    test::StepHost host;
    ChangeEmboss(g, EmbossStyle::kCardboard, host);
    EXPECT_EQ(host.Steps, EmbossChangeSteps(EmbossStyle::kCardboard, false)) << int{rotate};
    EXPECT_TRUE(test::SamePixels(g.View.MaskBuffer[0], expected)) << int{rotate};
  }
}

}  // namespace
}  // namespace orvik
