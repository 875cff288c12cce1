// Joining dropped pieces to their neighbours, and recognising the finished picture.
#pragma once

#include <cstdint>

#include "board/board_host.h"
#include "board/game.h"

namespace orvik {

// Where piece a lies relative to piece n when both sit at their places in the picture, both
// turned by rotation quarter turns.
Point ExpectedOffset(const Piece& a, const Piece& n, int rotation);

// After a drop of the group of PickedPiece: every neighbour within SnapTolerance of its place
// snaps and merges; the smaller group moves. Ends the drag and checks for completion.
void JoinDropped(Game& game, BoardHost& host);

// Once per game: when every piece is in one group and upright, the picture is centred, the
// win sound plays and the application offers to save the solved picture.
void CheckCompleted(Game& game, BoardHost& host);

}  // namespace orvik
