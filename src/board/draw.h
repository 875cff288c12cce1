// Compositing pieces into the window buffers, and moving a group on screen without redrawing
// the whole window.
#pragma once

#include <algorithm>
#include <cstdint>

#include "board/board_host.h"
#include "board/game.h"

namespace orvik {

// The clip rectangle that stands for the whole destination.
inline constexpr PixelRect kWholeBuffer{-1, -1, -1, -1};

// Draws one piece into dst, clipped to clip (inclusive; kWholeBuffer for all of dst).
void DrawPiece(Game& game, ImageBuffer& dst, const PixelRect& clip, int32_t piece);

// Fills window w's buffer with its colour, draws its pieces bottom-up and repaints it. Nothing
// while the window has no buffer.
void RedrawWindow(Game& game, BoardHost& host, int w);
void RedrawAllWindows(Game& game, BoardHost& host);

// The box around the pieces for which include(piece) holds; all zero when there is none.
template <typename Include>
Box BoxOfPieces(const Game& game, Include include) {
  int64_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (const Piece& p : game.Pieces) {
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
// DirtyBox becomes the box with a wood piece's side added; DirtyRect follows.
void SetDirtyBox(Game& game, const Box& box);

// The pieces of piece's group, in index order, into game.Moving.
void CollectGroup(Game& game, int32_t piece);
// DirtyBox becomes the box of piece's group (and game.Moving its pieces); DirtyRect follows.
void ComputeGroupBox(Game& game, int32_t piece);
void ClipDirtyBox(Game& game);

// In buf: DirtyRect filled with window w's colour, and every piece of w not in the group drawn
// again inside it, bottom-up.
void EraseGroupInto(Game& game, ImageBuffer& buf, int w, int32_t group);

// Picks a group up: raises it, keeps the window without it in the back buffer and draws it on
// top in the window.
void LiftGroup(Game& game, BoardHost& host, int32_t piece);
// One step of a drag, after the group's pieces moved by (shiftX, shiftY).
void MoveGroupImage(Game& game, BoardHost& host, int32_t shiftX, int32_t shiftY);

// Copies rect (inclusive; kWholeBuffer for all of dst) from src to the same place in dst.
void CopyBufferRect(ImageBuffer& dst, const ImageBuffer& src, const PixelRect& rect);
// Copies a width x height block from (sx, sy) of src to (dx, dy) of dst, leaving out pixels of
// the key colour; clipped to both buffers.
void BlitTransparent(ImageBuffer& dst, int32_t dx, int32_t dy, ColorValue key, int32_t sy,
                     int32_t sx, const ImageBuffer& src, int32_t height, int32_t width);

void SetWindowColor(Game& game, BoardHost& host, int w, ColorValue colour);
void SetAllWindowColors(Game& game, BoardHost& host, ColorValue colour);

inline bool IsEmptyRect(const PixelRect& r) {
  return r.Right < r.Left || r.Bottom < r.Top;
}
// The union of two inclusive rectangles; an empty one (right < left) counts as nothing.
PixelRect UnionRect(const PixelRect& a, const PixelRect& b);

}  // namespace orvik
