// What a game needs in memory, estimated before it is built, and what one game may take on this
// computer: a picture too large for the machine is refused with a message instead of running
// it out of memory half-way.
#pragma once

#include <cstdint>
#include <string>

#include "core/jigsaw_state.h"

namespace orvik {

struct GameMemory {
  int64_t Pictures = 0;  // the picture in each rotation, and the thumbnail's half-size copies
  int64_t Masks = 0;     // the piece masks in each rotation
  int64_t Windows = 0;   // the two boards and the back buffer
  int64_t Sprites = 0;   // every piece drawn once, in its rotation
  int64_t Cutter = 0;    // the cut's working memory, standing also for the toolkit's share
  int64_t Pockets = 0;   // the four pockets' pictures, made when each is first opened
  // What the game takes once open, the peak of its opening: what the budget check weighs.
  int64_t Total() const { return Pictures + Masks + Windows + Sprites + Cutter; }
};

// For the state's picture (ImageW x ImageH), pieces and rotation, on a board of w x h.
GameMemory EstimateGameMemory(const JigsawState& state, int32_t boardW, int32_t boardH);

// Three quarters of the computer's physical memory, or ORVIK_MEMORY_BUDGET_MB when set.
int64_t GameMemoryBudget();

// Why the game cannot be built within budget, in words for the user; "" when it can.
std::string MemoryProblem(const JigsawState& state, int32_t boardW, int32_t boardH, int64_t budget);

// Why one more pocket picture (board-sized) cannot be made for the game with `open` pockets
// holding one already; "" when it can.
std::string PocketMemoryProblem(const JigsawState& state, int32_t boardW, int32_t boardH, int open,
                                int64_t budget);

}  // namespace orvik
