// What a change of the options does to a game in play: a new emboss style written into the
// masks, and the second board emptied onto the first for single-board play.
#pragma once

#include "board/game.h"

namespace orvik {

// The progress steps of an emboss change: 1 to no emboss, 5 with rotation, 2 otherwise.
int EmbossChangeSteps(EmbossStyle style, bool rotate);

// Writes the style's emboss into the mask of every rotation the game has (none without a
// game), with as many progress steps as EmbossChangeSteps says, and stores the style. The
// pieces' sprites are made again, or the old look would stay on screen.
void ChangeEmboss(Game& game, EmbossStyle style, EngineHost& host);

// Every piece of the second board onto the first, where it lay; true when any moved.
bool BringPiecesToFirstBoard(Game& game);

}  // namespace orvik
