/*
 * Brings a window's groups back onto the board and shifts them when the board changes size. Both
 * functions walk the z order one group run at a time. Each run [first, end) of ZOrder is one
 * group, and all its pieces move by the same shift. FindLost redraws the window, and tells a
 * pocket, only when something moved. RescaleBoardWindow draws each shifted piece into the window
 * buffer itself and asks the host for no repaint.
 */
#include "board/board_bounds.h"

#include <algorithm>
#include <cmath>

#include "board/draw.h"
#include "board/groups.h"
#include "core/rounding.h"

namespace orvik {

bool FindLost(Game& game, BoardHost& host, int window, LostSearch search) {
  const bool thorough = search == LostSearch::kThorough;
  GameModel& m = game.Model;
  const int32_t boardW = game.View.BoardW, boardH = game.View.BoardH;
  const int32_t frame = m.FramePiece();
  const int32_t tile = m.State.TileS;
  bool moved = false;
  ForEachGroupRun(m, [&](size_t first, size_t end) {
    const auto& z = m.ZOrder;
    const Piece& lead = m.Pieces[z[first].Index];
    if (lead.Window != window) return;
    auto shiftRun = [&](int32_t dx, int32_t dy) {
      for (size_t k = first; k < end; ++k) {
        m.Pieces[z[k].Index].X += dx;
        m.Pieces[z[k].Index].Y += dy;
      }
      moved = true;
    };
    // Thrown far away: the first piece comes back to the edge.
    if (lead.X < -kLostLimit || lead.X > kLostLimit) shiftRun(-lead.X, 0);
    if (lead.Y < -kLostLimit || lead.Y > kLostLimit) shiftRun(0, -lead.Y);

    // The indices of the pieces with the leftmost left edge, topmost top edge, rightmost right
    // edge and lowest bottom edge.
    int32_t lm = z[first].Index, tm = lm, rm = lm, bm = lm;
    for (size_t k = first + 1; k < end; ++k) {
      const int32_t i = z[k].Index;
      const Piece& p = m.Pieces[i];
      if (p.X < m.Pieces[lm].X) lm = i;
      if (p.Y < m.Pieces[tm].Y) tm = i;
      if (p.X + p.RotW > m.Pieces[rm].X + m.Pieces[rm].RotW) rm = i;
      if (p.Y + p.RotH > m.Pieces[bm].Y + m.Pieces[bm].RotH) bm = i;
    }
    const Piece &L = m.Pieces[lm], &T = m.Pieces[tm], &R = m.Pieces[rm], &B = m.Pieces[bm];
    int32_t l, r, t, b;
    // The frame as leftmost piece bounds the group, and a tile is the allowance. Quick: with TileS
    // 50 and frame X -960, RotW 1000, l = -10, so dx = 10 leaves one tile showing. Thorough: l = X
    // + 50 pulls the frame back as soon as more than a tile lies off the left.
    if (lm == frame) {
      if (thorough) {
        l = L.X + tile, r = L.X + L.RotW - tile, t = L.Y + tile, b = L.Y + L.RotH - tile;
      } else {
        l = L.X + L.RotW - tile, r = L.X + tile, t = L.Y + L.RotH - tile, b = L.Y + tile;
      }
    } else if (thorough) {
      l = L.X + L.RotW / 4, r = R.X + R.RotW - R.RotW / 4;
      t = T.Y + T.RotH / 4, b = B.Y + B.RotH - B.RotH / 4;
    } else {
      // Only a quarter of the outermost piece left on the board: the far side of the group
      // is what is tested, as for the frame above.
      l = R.X + R.RotW - R.RotW / 4, r = L.X + L.RotW / 4;
      t = B.Y + B.RotH - B.RotH / 4, b = T.Y + T.RotH / 4;
    }
    // The left or top edge is tested first; when it is off the board the far side is not checked.
    // The shift makes l or t exactly 0.
    const int32_t dx = l <= 0 ? -l : (r > boardW ? boardW - r : 0);
    const int32_t dy = t <= 0 ? -t : (b > boardH ? boardH - b : 0);
    if (dx != 0 || dy != 0) shiftRun(dx, dy);
  });
  if (moved) {
    RedrawWindow(game, host, window);
    if (IsPocketWindow(window)) host.PocketContentChanged(window);
  }
  MarkModified(game.Flags);
  return moved;
}

void RescaleBoardWindow(Game& game, int w, int32_t oldW, int32_t oldH) {
  GameModel& m = game.Model;
  ImageBuffer& buf = game.View.WindowBuffer[w];
  // A window without a buffer is left as it is: its groups are not shifted either.
  if (buf.Width == 0) return;
  const int32_t boardW = game.View.BoardW, boardH = game.View.BoardH;
  ForEachGroupRun(m, [&](size_t first, size_t end) {
    const auto& z = m.ZOrder;
    if (m.Pieces[z[first].Index].Window != w) return;
    // 64-bit bounds, so X + RotW cannot overflow.
    int64_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (size_t k = first; k < end; ++k) {
      const Piece& p = m.Pieces[z[k].Index];
      left = std::min<int64_t>(left, p.X);
      top = std::min<int64_t>(top, p.Y);
      right = std::max<int64_t>(right, int64_t{p.X} + p.RotW);
      bottom = std::max<int64_t>(bottom, int64_t{p.Y} + p.RotH);
    }
    // The group's centre is scaled by new size over old size. With an old width of 800, a new
    // width of 1000 and cx 400, the centre goes to 500 and dx is 100. An old size of 0 shifts
    // nothing.
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const int32_t dx = oldW == 0 ? 0 : RoundEven(boardW * cx / oldW - cx);
    const int32_t dy = oldH == 0 ? 0 : RoundEven(boardH * cy / oldH - cy);
    for (size_t k = first; k < end; ++k) {
      Piece& p = m.Pieces[z[k].Index];
      p.X += dx;
      p.Y += dy;
      DrawPiece(game, buf, WholeOf(buf), z[k].Index);
    }
  });
}

}  // namespace orvik
