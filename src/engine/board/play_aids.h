// Helps for the player that the picture itself knows: which pieces lie on its border (and
// sorting them out), and where a piece belongs.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "board/board_host.h"
#include "board/game.h"

namespace orvik {

// The box of the cut pieces in the picture: their common outline, inside a frame if there is one.
Rect CutArea(const GameModel& model);
// Whether piece i lies on the picture's border: some of its pixels touch the cut area's
// outline (the pieces next to the frame in a framed game). The frame piece is no edge piece.
bool IsEdgePiece(const GameModel& model, const GameView& view, int32_t i, const Rect& cutArea);

// The edge pieces joined to nothing, in the windows for which inWindow(w) holds, bottom-up.
std::vector<int32_t> LooseEdgePieces(const GameModel& model, const GameView& view,
                                     const std::function<bool(int window)>& inWindow);

// The pocket the sorted edge pieces go into when none is named: an empty one, else the one
// holding the fewest groups (the first of them).
int PocketForSortedPieces(const GameModel& model);

// Lays pieces out in rows of equal cells (the largest piece's box and a gap) below what window
// w holds already, or beside it when they do not fit below, in at most `width` pixels (at
// least one column; wider when the rows would run off the board) and puts them into w. Only
// when no free room holds them do they close up over the board. The pieces keep their
// rotation and groups. Returns the area used.
Rect LayOutInRows(Game& game, const std::vector<int32_t>& pieces, int w, int32_t width);

// Where a piece belongs: its box in the picture, and, when neighbours of it are already joined
// in a window, the box it would take there beside the largest such group, turned as it lies.
struct HintSpot {
  Rect InPicture;
  int Window = -1;  // -1: no neighbour of it is built yet
  Rect OnBoard;
  int Rotation = 0;
};
HintSpot FindHintSpot(const GameModel& model, int32_t piece);

// The outline of a piece turned `rotation` quarter turns: a box of its size with 1 where a
// pixel of the piece has a neighbour outside it.
struct PieceOutline {
  int32_t W = 0;
  int32_t H = 0;
  std::vector<uint8_t> Edge;
};
PieceOutline OutlineOf(const GameModel& model, const GameView& view, int32_t piece, int rotation);

}  // namespace orvik
