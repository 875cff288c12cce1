// Placing pieces without dragging: the deal at the start, Arrange, Select All, bringing lost
// pieces back and following a change of the board's size.
#pragma once

#include <cstdint>
#include <vector>

#include "board/board_host.h"
#include "board/game.h"

namespace orvik {

// How many pieces carry each group id.
std::vector<int32_t> GroupSizes(const Game& game);

// Places the loose pieces of window at random, or spread out in a grid over the board.
void ScatterPieces(Game& game, int window, bool spread);

// Lays the selected loose pieces of CurrentWindow out in a grid from the selection's top left.
void ArrangeSelection(Game& game, BoardHost& host);
void SelectAll(Game& game, BoardHost& host);

// Brings back the groups of window that lie (almost) off the board: thorough keeps three
// quarters of every group's outermost pieces on the board, quick rescues only groups of which
// less than a quarter of a piece shows. True when a group moved.
bool FindLost(Game& game, BoardHost& host, int window, bool thorough);

// After the board changed size: every group of board window w keeps its relative place.
void RescaleBoardWindow(Game& game, int w, int32_t oldW, int32_t oldH);

}  // namespace orvik
