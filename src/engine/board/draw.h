// Compositing pieces into the window buffers, and moving a group on screen without redrawing
// the whole window.
#pragma once

#include <algorithm>
#include <cstdint>

#include "board/board_host.h"
#include "board/game.h"

namespace orvik {

// Draws one piece into dst, clipped to clip (and to dst).
void DrawPiece(Game& game, ImageBuffer& dst, const Rect& clip, int32_t piece);

// Fills window w's buffer with its colour, draws its pieces bottom-up and repaints it. Nothing
// while the window has no buffer.
void RedrawWindow(Game& game, BoardHost& host, int w);
void RedrawAllWindows(Game& game, BoardHost& host);
// The same for one area of window w: its colour, then the pieces that reach into it.
void RedrawArea(Game& game, BoardHost& host, int w, const Rect& area);

// The box around the pieces for which include(piece) holds; empty when there is none.
template <typename Include>
Rect BoxOfPieces(const GameModel& model, Include include) {
  int64_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (const Piece& p : model.Pieces) {
    if (!include(p)) continue;
    x0 = std::min<int64_t>(x0, p.X);
    y0 = std::min<int64_t>(y0, p.Y);
    x1 = std::max<int64_t>(x1, int64_t{p.X} + p.RotW);
    y1 = std::max<int64_t>(y1, int64_t{p.Y} + p.RotH);
  }
  if (x1 < x0) return {};
  return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
          static_cast<int32_t>(y1 - y0)};
}

// MovingBox becomes the box with a wood piece's side added; DirtyRect follows.
void SetMovingBox(Game& game, const Rect& box);
// MovingBox becomes the box of piece's group (and Pointer.Moving its pieces).
void ComputeGroupBox(Game& game, int32_t piece);
// DirtyRect from MovingBox: from the board's edge on, a box that starts before it keeps its
// whole size, so more is repainted than needed, never less.
void ClipMovingBox(Game& game);

// In buf: DirtyRect filled with window w's colour, and every piece of w not in the group drawn
// again inside it, bottom-up.
void EraseGroupInto(Game& game, ImageBuffer& buf, int w, int32_t group);

// Picks a group up: raises it, keeps the window without it in the back buffer and draws it on
// top in the window.
void LiftGroup(Game& game, BoardHost& host, int32_t piece);
// One step of a drag, after the group's pieces moved by (shiftX, shiftY).
void MoveGroupImage(Game& game, BoardHost& host, int32_t shiftX, int32_t shiftY);

void SetWindowColor(Game& game, BoardHost& host, int w, ColorValue colour);
void SetAllWindowColors(Game& game, BoardHost& host, ColorValue colour);

}  // namespace orvik
