#include "board/memory_need.h"

#include <unistd.h>

#include <algorithm>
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
  // The thumbnail keeps the picture at half size, and draws it at about a quarter.
  m.Pictures = rotations * picture + picture / 4 + picture / 16;
  m.Masks =
      rotations * BufferBytes(int64_t{s.ImageW} + kMaskMargin, int64_t{s.ImageH} + kMaskMargin);
  const int64_t board = BufferBytes(boardW, boardH);
  m.Windows = 3 * board;
  m.Pockets = kPocketCount * board;
  // A sprite is its piece's box and a wood side, 4 bytes a pixel. A box is the piece's cell and,
  // on each side where a tab goes out, the margin into the neighbour's: one side in two, so on
  // average one margin per cell across and down. Summed over the grid, the boxes' widths add up
  // column by column and their heights row by row. A frame is a piece as large as the picture.
  const bool framed = s.BorderStyle == BorderKind::kFrame;
  const int64_t cols = std::max(s.TilePX, 0), rows = std::max(s.TilePY, 0);
  const int64_t inside = framed ? 2 * kBorderWidth : 0;
  const int64_t widths =
      s.ImageW - inside + s.Margin * std::max<int64_t>(cols - 1, 0) + kWoodSide * cols;
  const int64_t heights =
      s.ImageH - inside + s.Margin * std::max<int64_t>(rows - 1, 0) + kWoodSide * rows;
  m.Sprites = 4 * (cols > 0 && rows > 0 ? widths * heights : 0) +
              (framed ? 4 * (int64_t{s.ImageW} + kWoodSide) * (s.ImageH + kWoodSide) : 0);
  // The cut's working memory is freed before the boards are made, but what the decoder, the
  // allocator and the window system hold at the peak besides the parts above was measured to
  // come near it: 3.5 bytes a pixel covers both (measured at 4000 x 3000 and 4096 x 3200).
  m.Cutter = int64_t{s.ImageW} * s.ImageH * 7 / 2;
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

std::string PocketMemoryProblem(const JigsawState& s, int32_t boardW, int32_t boardH, int open,
                                int64_t budget) {
  const GameMemory m = EstimateGameMemory(s, boardW, boardH);
  const int64_t need = m.Total() + m.Pockets / kPocketCount * (int64_t{open} + 1);
  if (need <= budget) return {};
  return "a pocket of this game needs another " + Megabytes(m.Pockets / kPocketCount) +
         " of memory, and with it the game would need more than the " + Megabytes(budget) +
         " one game may take on this computer; move pieces to the second board instead";
}

}  // namespace orvik
