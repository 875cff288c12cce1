// Mouse and keyboard play: the three pointer handlers that every play window shares, and the
// operations behind them (picking, dragging, rotating, selecting, moving to the other board).
// Coordinates are board coordinates of the window the event belongs to; the application
// translates its widgets' events into these calls and shows the buffers.
#pragma once

#include <cstdint>

#include "board/board_host.h"
#include "board/game.h"

namespace orvik {

// Shift state bits of an event: modifier keys, then held buttons and a double click.
inline constexpr uint8_t kButtonBits = 8 | 16 | 32 | 64;

// The piece of CurrentWindow under (x, y), top-down through the stacking order; -1 for none.
// Only mask pixels of the piece count (not its box, nor the side of a wood piece).
int32_t HitTest(Game& game, int32_t x, int32_t y);

// hasContextMenu: the window has one to pop up on a right click beside the pieces.
void ButtonDown(Game& game, BoardHost& host, int window, uint8_t button, uint8_t shift, int32_t x,
                int32_t y, bool hasContextMenu = true);
// alreadyMapped: the point came through the glass and names a board point already.
void ButtonUp(Game& game, BoardHost& host, int window, uint8_t button, uint8_t shift, int32_t x,
              int32_t y, bool alreadyMapped = false);
// imageW/imageH: the size of the window's image, which bounds the rubber band; outside: the
// point lies outside the visible part of a pocket.
void PointerMove(Game& game, BoardHost& host, int window, int32_t x, int32_t y, int32_t imageW,
                 int32_t imageH, bool outside = false);
// The wheel over window w at a point of its image: up turns counter-clockwise.
void WheelRotate(Game& game, BoardHost& host, int window, bool up, int32_t x, int32_t y,
                 int32_t imageW, int32_t imageH);
// Space: shows the hidden board window. fromMainWindow with gameMenuEnabled tells whether the
// main window's game menu allows it; pockets and the glass pass true for both.
void KeySpace(Game& game, BoardHost& host, bool gameMenuEnabled = true);

void StartDrag(Game& game, BoardHost& host, int32_t x, int32_t y);
void DragTo(Game& game, BoardHost& host, int32_t x, int32_t y);
void RotateAt(Game& game, BoardHost& host, int32_t x, int32_t y, bool clockwise);

// Selects the groups of CurrentWindow inside the band (BandX..BandH, extent made positive).
void SelectInBand(Game& game, BoardHost& host);
// After pieces were marked Selected: the selected groups go to the top of the stacking order.
void RaiseSelection(Game& game);
// Then the selection is made ready for dragging (back buffer, inverted pieces, Arrange on).
void PrepareSelectionDrag(Game& game, BoardHost& host);
// DirtyBox becomes the box of every selected piece; DirtyRect follows.
void ComputeSelectionBox(Game& game);
void ClearSelection(Game& game, BoardHost& host);
void DragSelectionTo(Game& game, BoardHost& host, int32_t x, int32_t y);
void SelectionToOtherWindow(Game& game, BoardHost& host);
void GroupToOtherWindow(Game& game, BoardHost& host);
void ShowBoardWindow(Game& game, BoardHost& host, int w);

}  // namespace orvik
