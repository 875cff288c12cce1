#include "board/memory_need.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "board/game.h"
#include "cutter/piece_grid.h"
#include "image/image_buffer.h"

namespace orvik {
namespace {

int64_t BufferBytes(int64_t w, int64_t h) {
  if (w <= 0 || h <= 0) return 0;
  return int64_t{StrideFor(static_cast<int32_t>(w))} * h;
}

std::string Megabytes(int64_t bytes) {
  return std::to_string((bytes + (int64_t{1} << 20) - 1) >> 20) + " MB";
}

}  // namespace

GameMemory EstimateGameMemory(const JigsawState& s, int32_t boardW, int32_t boardH) {
  GameMemory m;
  const int rotations = s.Rotate == 1 ? 4 : 1;
  const int64_t picture = BufferBytes(s.ImageW, s.ImageH);
  // The rotations, the whole picture kept for the thumbnail and the solved image, and the
  // thumbnail's own half-size copies.
  m.Pictures = rotations * picture + picture + picture / 4 * 2;
  m.Masks = rotations *
            BufferBytes(int64_t{s.ImageW} + 2 * kMaskMargin, int64_t{s.ImageH} + 2 * kMaskMargin);
  m.Windows = (3 + kPocketCount) * BufferBytes(boardW, boardH);
  const int64_t side = int64_t{s.MaskS} + kWoodSide;
  m.Sprites = int64_t{std::max(s.TotalTileNum, 0)} * side * side * 4;
  // The cut works over the whole picture beside the masks; 4 bytes a pixel covers what a
  // 4000 x 3000 cut was measured to take.
  m.Cutter = int64_t{s.ImageW} * s.ImageH * 4;
  return m;
}

int64_t GameMemoryBudget() {
  if (const char* mb = std::getenv("ORVIK_MEMORY_BUDGET_MB"); mb != nullptr && *mb != '\0') {
    const long long value = std::atoll(mb);
    if (value > 0) return static_cast<int64_t>(value) << 20;
  }
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return int64_t{4} << 30;
  return static_cast<int64_t>(pages) * pageSize / 4 * 3;
}

std::string MemoryProblem(const JigsawState& s, int32_t boardW, int32_t boardH, int64_t budget) {
  const int64_t need = EstimateGameMemory(s, boardW, boardH).Total();
  if (need <= budget) return {};
  return "a game of this " + std::to_string(s.ImageW) + " x " + std::to_string(s.ImageH) +
         " picture in " + std::to_string(s.TotalTileNum) + " pieces" +
         (s.Rotate == 1 ? " with rotation" : "") + " needs about " + Megabytes(need) +
         " of memory, more than the " + Megabytes(budget) +
         " one game may take on this computer; fit it to the screen or choose larger pieces";
}

}  // namespace orvik
