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
  EXPECT_EQ(a.Windows, 3 * int64_t{1920 * 3 * 1040}) << "two boards and the back buffer";
  EXPECT_EQ(a.Pockets, 4 * int64_t{1920 * 3 * 1040}) << "four pockets, once opened";
  EXPECT_EQ(b.Sprites, a.Sprites) << "a turned piece's sprite is as large";
  JigsawState framed = plain;
  framed.BorderStyle = BorderKind::kFrame;
  ChooseGrid(framed, 4000, 3000);
  EXPECT_GT(EstimateGameMemory(framed, 1920, 1040).Sprites - a.Sprites,
            4 * int64_t{4000 * 3000} * 9 / 10)
      << "the frame's sprite is as large as the picture";
}

TEST(GameMemory, StaysAboveWhatOpeningsWereMeasuredToTakeAndNotFarAbove) {
  // Pictures opened in the game on a board of their size: the process's peak less what it held
  // before the open (64 MB), in MB.
  struct Measured {
    int32_t W, H;
    int Level;
    bool Rotate;
    int64_t PeakMb;
  } cases[] = {{4000, 3000, 12, false, 266}, {4000, 3000, 12, true, 482},
               {4000, 3000, 4, false, 268},  {4000, 3000, 4, true, 485},
               {4000, 3000, 0, false, 274},  {4000, 3000, 0, true, 491},
               {4096, 3200, 0, false, 291},  {4096, 3200, 0, true, 520}};
  for (const Measured& c : cases) {
    const JigsawState s = Picture(c.W, c.H, c.Rotate, c.Level);
    const int64_t estimate = EstimateGameMemory(s, c.W, c.H).Total();
    const int64_t peak = c.PeakMb << 20;
    EXPECT_GE(estimate, peak) << s.TotalTileNum << " pieces, rotate " << c.Rotate;
    EXPECT_LE(estimate, peak + peak * 15 / 100) << s.TotalTileNum << " pieces, rotate " << c.Rotate;
  }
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
  // The pockets' pictures are made when they are first opened, each checked then.
  const int64_t pocket = EstimateGameMemory(huge, 16000, 16000).Pockets / 4;
  EXPECT_EQ(PocketMemoryProblem(huge, 16000, 16000, 1, need + 2 * pocket), "");
  EXPECT_NE(PocketMemoryProblem(huge, 16000, 16000, 2, need + 2 * pocket)
                .find("a pocket of this game needs another"),
            std::string::npos);
}

}  // namespace
}  // namespace orvik
