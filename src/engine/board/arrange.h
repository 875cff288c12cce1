// Placing pieces without dragging: the deal at the start and Arrange.
#pragma once

#include <cstdint>

#include "board/board_host.h"
#include "board/game.h"
#include "core/random.h"

namespace orvik {

enum class Deal {
  kScatter,  // at random over the board
  kSpread,   // in a grid over the board, in random order
};

// Places the loose pieces of window (the frame piece aside).
void ScatterPieces(Game& game, int window, Deal deal, RandomGenerator& rng);

// Lays the selected loose pieces of CurrentWindow out in a grid, in random order, from the
// selection's top left.
void ArrangeSelection(Game& game, BoardHost& host, RandomGenerator& rng);

}  // namespace orvik
