// Keeping groups on the board: bringing back those that were thrown (almost) off it, and
// following a change of the board's size.
#pragma once

#include <cstdint>

#include "board/board_host.h"
#include "board/game.h"

namespace orvik {

enum class LostSearch {
  kQuick,     // rescues only groups of which less than a quarter of a piece shows
  kThorough,  // keeps three quarters of every group's outermost pieces on the board
};

// Brings back the groups of window that lie (almost) off the board. True when a group moved.
bool FindLost(Game& game, BoardHost& host, int window, LostSearch search);

// After the board changed size: every group of board window w keeps its relative place.
void RescaleBoardWindow(Game& game, int w, int32_t oldW, int32_t oldH);

}  // namespace orvik
