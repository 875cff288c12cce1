// Mouse and keyboard play: the three pointer handlers that every play window shares, and the
// operations behind them (picking, dragging, rotating, moving to the other board).
// Coordinates are board coordinates of the window the event belongs to; the application
// translates its widgets' events into these calls and shows the buffers.
#pragma once

#include <cstdint>

#include "board/board_host.h"
#include "board/game.h"

namespace orvik {

// The bits of an event's shift state that are no modifier keys.
inline constexpr uint8_t kButtonBits = kLeftHeld | kRightHeld | kMiddleHeld | kDoubleClick;

// The piece of window w under (x, y), top-down through the stacking order; -1 for none.
// Only mask pixels of the piece count (not its box, nor the side of a wood piece).
int32_t HitTest(const GameModel& model, const GameView& view, int w, int32_t x, int32_t y);

enum class ContextMenu { kNone, kOffered };
// Where a button's point comes from: a window's own image, or the glass, which has mapped it
// to a point of the window it names already. A window's image keeps the events of a drag
// that went into another window; the glass names the window the pieces are in.
enum class PointSource { kWindow, kGlass };

// contextMenu: whether the window has a menu to pop up on a right click beside the pieces.
void ButtonDown(Game& game, BoardHost& host, int window, uint8_t button, uint8_t shift, int32_t x,
                int32_t y, ContextMenu contextMenu = ContextMenu::kOffered,
                PointSource source = PointSource::kWindow);
void ButtonUp(Game& game, BoardHost& host, int window, uint8_t button, uint8_t shift, int32_t x,
              int32_t y, PointSource source = PointSource::kWindow);
// image: the size of the window's image, which bounds the rubber band; outside: the point lies
// outside the visible part of a pocket.
void PointerMove(Game& game, BoardHost& host, int window, int32_t x, int32_t y, Size image,
                 bool outside = false);
// The wheel over window w at a point of its image: up turns counter-clockwise.
void WheelRotate(Game& game, BoardHost& host, int window, bool up, int32_t x, int32_t y,
                 Size image);
// Space: shows the hidden board window. gameMenuEnabled tells whether the main window's game
// menu allows it; pockets and the glass pass true.
void KeySpace(Game& game, BoardHost& host, bool gameMenuEnabled = true);

void StartDrag(Game& game, BoardHost& host, int32_t x, int32_t y);
void DragTo(Game& game, BoardHost& host, int32_t x, int32_t y);
enum class Turn { kClockwise, kCounterClockwise };
// Turns the group of the window under (x, y), or the one being dragged into the window, a
// quarter about that point; the window becomes CurrentWindow.
void RotateAt(Game& game, BoardHost& host, int window, int32_t x, int32_t y, Turn turn);

void GroupToOtherWindow(Game& game, BoardHost& host);
void ShowBoardWindow(Game& game, BoardHost& host, int w);

}  // namespace orvik
