// The selection: pieces marked Selected, drawn inverted, dragged, moved to the other board and
// arranged together. A band or Select All makes it; almost any other action clears it.
#pragma once

#include <cstdint>
#include <vector>

#include "board/board_host.h"
#include "board/game.h"

namespace orvik {

// Selects the groups of CurrentWindow inside the band (board coordinates).
void SelectInBand(Game& game, BoardHost& host, const Rect& band);
// Selects every piece of the window, which becomes CurrentWindow.
void SelectAll(Game& game, BoardHost& host, int window);
// Only the listed pieces of the window are selected; it becomes CurrentWindow.
void SelectPieces(Game& game, BoardHost& host, int window, const std::vector<int32_t>& pieces);
void ClearSelection(Game& game, BoardHost& host);
// Before a command: the selection of a loaded game, if there is one, is cleared and the glass
// shows it.
void ClearSelectionIfAny(Game& game, BoardHost& host);

// After pieces were marked Selected: their groups go to the top of the stacking order and the
// selection is made ready for dragging (back buffer, inverted pieces, Arrange on).
void RaiseAndPrepareSelection(Game& game, BoardHost& host);
// MovingBox becomes the box of every selected piece.
void ComputeSelectionBox(Game& game);

// The selection follows the pointer: the picked piece goes to (x, y) plus the grab offset.
void DragSelectionTo(Game& game, BoardHost& host, int32_t x, int32_t y);
void SelectionToOtherWindow(Game& game, BoardHost& host);

// What Arrange lays out: the selected loose pieces (the frame piece aside) in stacking order,
// and the corner the grid starts from with the extent it must at least cover. The extent runs
// from the selection's top left to the bottom right of its joined groups (of its first loose
// piece when it has none).
struct ArrangeChoice {
  std::vector<int32_t> Loose;
  Rect Extent;
};
ArrangeChoice ChooseForArrange(const GameModel& model, const std::vector<int32_t>& groupSizes);

}  // namespace orvik
