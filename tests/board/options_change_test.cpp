// What a change of the options does to a game: the steps of a new emboss.
#include <gtest/gtest.h>

#include "board/options_change.h"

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
    int steps = 0;
    ChangeEmboss(g, c.style, [&] { ++steps; });
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(g.Options.Emboss, c.style);
  }
}

}  // namespace
}  // namespace orvik
