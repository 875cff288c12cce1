// What a game needs in memory, and the words when it needs more than one game may take.
#include "board/memory_need.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "cutter/piece_grid.h"

namespace orvik {
namespace {

JigsawState Picture(int32_t w, int32_t h, bool rotate, int level = 6) {
  JigsawState s;
  s.ImageW = w;
  s.ImageH = h;
  s.Level = level;
  s.Rotate = rotate ? 1 : 0;
  ChooseGrid(s, w, h);
  return s;
}

TEST(GameMemory, GrowsWithThePictureRotationPiecesAndBoard) {
  const JigsawState plain = Picture(4000, 3000, false);
  const JigsawState turned = Picture(4000, 3000, true);
  const GameMemory a = EstimateGameMemory(plain, 1920, 1040);
  const GameMemory b = EstimateGameMemory(turned, 1920, 1040);
  EXPECT_EQ(b.Masks, 4 * a.Masks) << "a mask in each rotation";
  EXPECT_EQ(b.Pictures - a.Pictures, 3 * int64_t{4000 * 3 * 3000}) << "three more pictures";
  EXPECT_EQ(a.Windows, 7 * int64_t{1920 * 3 * 1040}) << "two boards, the back buffer, 4 pockets";
  EXPECT_EQ(a.Sprites, int64_t{plain.TotalTileNum} * (plain.MaskS + 3) * (plain.MaskS + 3) * 4);
  // What a 3600 x 2700 game of 16,800 turning pieces was measured to take: 508 MB at its peak
  // with three window buffers; the estimate, with all seven, is above it.
  const JigsawState measured = Picture(3600, 2700, true, 1);
  ASSERT_EQ(measured.TotalTileNum, 16800);
  EXPECT_GT(EstimateGameMemory(measured, 3600, 2700).Total(), int64_t{508} << 20);
}

TEST(GameMemory, TooMuchForTheBudgetIsRefusedInWords) {
  const JigsawState huge = Picture(16000, 16000, true, 13);
  const int64_t need = EstimateGameMemory(huge, 16000, 16000).Total();
  EXPECT_EQ(MemoryProblem(huge, 16000, 16000, need), "");
  const std::string problem = MemoryProblem(huge, 16000, 16000, need - 1);
  EXPECT_NE(problem.find("16000 x 16000 picture in 15625 pieces with rotation needs about"),
            std::string::npos)
      << problem;
  EXPECT_NE(problem.find("fit it to the screen or choose larger pieces"), std::string::npos);
  // A 48-megapixel phone photo fitted to a 1920 x 1080 screen plays on a 4 GB machine.
  const JigsawState phone = Picture(1920, 1440, true, 6);
  EXPECT_EQ(MemoryProblem(phone, 1920, 1440, int64_t{3} << 30), "");
  // The budget can be set from outside (tests, a crowded machine).
  setenv("ORVIK_MEMORY_BUDGET_MB", "64", 1);
  EXPECT_EQ(GameMemoryBudget(), int64_t{64} << 20);
  unsetenv("ORVIK_MEMORY_BUDGET_MB");
  EXPECT_GT(GameMemoryBudget(), int64_t{64} << 20);
}

}  // namespace
}  // namespace orvik
