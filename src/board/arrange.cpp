/*
 * Places pieces without dragging them. ScatterPieces deals the loose pieces at random or over a
 * grid. ArrangeSelection lays the selected loose pieces in a grid starting at the selection's top
 * left. FindLost and RescaleBoardWindow move whole groups, treating each run of equal ZOrder keys
 * as one group; they call RebuildZOrder first, so every run is built from the current pieces.
 * GroupSizes decides which pieces count as loose (group size 1). The frame piece is never moved as
 * a loose piece.
 */
#include "board/arrange.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/draw.h"
#include "board/piece_model.h"
#include "board/play.h"
#include "core/random.h"

namespace orvik {
namespace {

// Nearest integer, ties to the even one.
int32_t RoundEven(double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

void Shuffle(std::vector<int32_t>& list) {
  const int32_t n = static_cast<int32_t>(list.size());
  // Each position in turn is swapped with a position that Random(n) picks.
  for (int32_t j = 0; j < n; ++j) std::swap(list[j], list[Random(n)]);
}

// Calls f(first, end) for every run of equal keys of game.ZOrder.
template <typename F>
void ForEachGroupRun(const Game& game, F&& f) {
  const auto& z = game.ZOrder;
  // Equal keys must sit next to each other, which holds because callers rebuild ZOrder just before
  // calling this.
  for (size_t k = 0; k < z.size();) {
    size_t e = k + 1;
    while (e < z.size() && z[e].Key == z[k].Key) ++e;
    f(k, e);
    k = e;
  }
}

}  // namespace

std::vector<int32_t> GroupSizes(const Game& game) {
  std::vector<int32_t> sizes(game.Pieces.size(), 0);
  for (const Piece& p : game.Pieces) {
    // Counts are indexed by group id; an id outside 0..PieceCount()-1 is not counted.
    if (p.Group >= 0 && p.Group < game.PieceCount()) ++sizes[p.Group];
  }
  return sizes;
}

void ScatterPieces(Game& game, int window, bool spread) {
  const std::vector<int32_t> sizes = GroupSizes(game);
  std::vector<int32_t> list;
  for (int32_t i = 0; i < game.PieceCount(); ++i) {
    const Piece& p = game.Pieces[i];
    // Only loose pieces of this window are placed; grouped pieces and the frame piece stay where
    // they are.
    if (p.Window == window && sizes[p.Group] == 1 && i != game.FramePiece()) list.push_back(i);
  }
  const int32_t n = static_cast<int32_t>(list.size());
  if (n == 0) return;
  const JigsawState& s = game.State;
  if (!spread) {
    for (int32_t i : list) {
      // A random spot on the board, shifted left and up by the margin.
      game.Pieces[i].X = Random(game.BoardW - s.TileS) - s.Margin;
      game.Pieces[i].Y = Random(game.BoardH - s.TileS) - s.Margin;
    }
    return;
  }
  Shuffle(list);
  // A tiny game on a wide board would get no column, or one row too few for its pieces: the
  // grid gets at least one column and row, and grows until every piece has a cell.
  int32_t c = RoundEven(std::sqrt(static_cast<double>(int64_t{n} * game.BoardW / game.BoardH)));
  c = std::max(c, 1);
  int32_t d = std::max(n / c, 1);
  while (int64_t{c} * d < n) {
    // The test d*(c+1) < c*(d+1) is the same as d < c, so a column is added while there are fewer
    // rows than columns, and a row otherwise.
    if (int64_t{d} * (c + 1) < int64_t{c} * (d + 1)) {
      ++c;
    } else {
      ++d;
    }
  }
  const int64_t usableW = game.BoardW - 2 * s.Margin, usableH = game.BoardH - 2 * s.Margin;
  for (int32_t j = 0; j < n; ++j) {
    Piece& p = game.Pieces[list[j]];
    // Cells are spaced evenly over the board inside its margins. With usableW=780 and c=4, the
    // columns start at 0, 195, 390 and 585, each plus Margin.
    p.X = static_cast<int32_t>(usableW * (j % c) / c + s.Margin);
    p.Y = static_cast<int32_t>(usableH * (j / c) / d + s.Margin);
  }
}

void ArrangeSelection(Game& game, BoardHost& host) {
  BusyScope busy(game);
  const int w = game.CurrentWindow;
  RebuildZOrder(game.Pieces, game.ZOrder, false);
  const std::vector<int32_t> sizes = GroupSizes(game);
  // These start values lie beyond any board position, so the first selected piece sets all four
  // bounds.
  int32_t left = game.BoardW + 5000, top = game.BoardH + 5000, right = -5000, bottom = -5000;
  bool extentKnown = false;
  std::vector<int32_t> candidates;
  for (size_t k = 0; k < game.ZOrder.size(); ++k) {
    const int32_t i = game.ZOrder[k].Index;
    const Piece& p = game.Pieces[i];
    // Every selected piece moves the top left, the frame piece included. The right and bottom
    // edges come from the grouped pieces and from the first loose piece only.
    if (!p.Selected) continue;
    left = std::min(left, p.X);
    top = std::min(top, p.Y);
    const bool loose = sizes[p.Group] == 1;
    if (loose && i == game.FramePiece()) continue;
    if (loose) candidates.push_back(i);
    if (!loose || !extentKnown) {
      right = std::max(right, p.X + p.RotW - 1);
      bottom = std::max(bottom, p.Y + p.RotH - 1);
      extentKnown = true;
    }
  }
  if (candidates.empty()) return;
  // The window is restored from the back buffer inside DirtyRect before any selected piece moves.
  CopyBufferRect(game.WindowBuffer[w], game.BackBuffer, game.DirtyRect);
  Shuffle(candidates);
  const int32_t k = static_cast<int32_t>(candidates.size());
  const double area = static_cast<double>(k);
  // A tall narrow board would give no column at all; one column is the least a grid has.
  int32_t cols = std::max(1, RoundEven(std::sqrt(area * game.BoardW / game.BoardH)));
  int32_t rows = RoundEven(std::sqrt(area * game.BoardH / game.BoardW));
  // At most one column or row is added here.
  if (int64_t{cols} * rows < k) {
    if (int64_t{cols} * (rows + 1) < int64_t{rows} * (cols + 1)) {
      ++rows;
    } else {
      ++cols;
    }
  }
  const int32_t pitch = game.State.MaskS + game.State.Margin;
  // When cols*pitch is wider than the board, the step shrinks to fit. With BoardW 800, 10 columns
  // and pitch 100, the step becomes 80.
  const int32_t stepX = game.BoardW < cols * pitch ? game.BoardW / cols : pitch;
  const int32_t stepY = game.BoardH < rows * pitch ? game.BoardH / rows : pitch;
  for (int32_t l = 0; l < k; ++l) {
    Piece& p = game.Pieces[candidates[l]];
    p.X = left + stepX * (l % cols);
    p.Y = top + stepY * (l / cols);
  }
  // The grid's box, widened to the pieces' own: pieces a little larger than the pitch must
  // lie inside it, as it is what the next drag of the selection erases.
  const Box sel = BoxOfPieces(game, [](const Piece& p) { return p.Selected != 0; });
  const int32_t x0 = std::min(left, sel.X), y0 = std::min(top, sel.Y);
  // The right edge takes the farthest of three: the old extent, the full grid width (cols*pitch),
  // and the pieces' actual box.
  const int32_t x1 = std::max(left + std::max(right - left + 1, cols * pitch), sel.X + sel.W);
  const int32_t y1 = std::max(top + std::max(bottom - top + 1, rows * pitch), sel.Y + sel.H);
  SetDirtyBox(game, {x0, y0, x1 - x0, y1 - y0});
  for (const ZEntry& e : game.ZOrder) {
    // Selected pieces are drawn in z order, so the upper ones end up on top.
    if (game.Pieces[e.Index].Selected) DrawPiece(game, game.WindowBuffer[w], kWholeBuffer, e.Index);
  }
  host.Repaint(w, {0, 0, game.BoardW - 1, game.BoardH - 1});
  // Windows from kBoardWindowCount on are pockets, and their host is told that the content
  // changed.
  if (w >= kBoardWindowCount) host.PocketContentChanged(w);
  host.RefreshGlass();
  MarkModified(game.Flags);
}

void SelectAll(Game& game, BoardHost& host) {
  BusyScope busy(game);
  // Any earlier selection is cleared first. The drag is prepared only if the current window had at
  // least one piece to select.
  if (game.SelectionExists) ClearSelection(game, host);
  for (Piece& p : game.Pieces) {
    if (p.Window == game.CurrentWindow) {
      p.Selected = 1;
      game.SelectionExists = true;
    }
  }
  if (game.SelectionExists) {
    RaiseSelection(game);
    PrepareSelectionDrag(game, host);
  }
  host.RefreshGlass();
}

bool FindLost(Game& game, BoardHost& host, int window, bool thorough) {
  RebuildZOrder(game.Pieces, game.ZOrder, false);
  const int32_t frame = game.FramePiece();
  const int32_t tile = game.State.TileS;
  bool moved = false;
  // Each run is one group; a group belongs to the window of its first piece.
  ForEachGroupRun(game, [&](size_t first, size_t end) {
    const auto& z = game.ZOrder;
    const Piece& lead = game.Pieces[z[first].Index];
    if (lead.Window != window) return;
    auto shiftRun = [&](int32_t dx, int32_t dy) {
      for (size_t k = first; k < end; ++k) {
        game.Pieces[z[k].Index].X += dx;
        game.Pieces[z[k].Index].Y += dy;
      }
      moved = true;
    };
    // Thrown far away: the first piece comes back to the edge.
    if (lead.X < -kLostLimit || lead.X > kLostLimit) shiftRun(-lead.X, 0);
    if (lead.Y < -kLostLimit || lead.Y > kLostLimit) shiftRun(0, -lead.Y);

    // These find the pieces with the smallest X, the smallest Y, the largest right edge and the
    // largest bottom edge.
    int32_t lm = z[first].Index, tm = lm, rm = lm, bm = lm;
    for (size_t k = first + 1; k < end; ++k) {
      const int32_t i = z[k].Index;
      const Piece& p = game.Pieces[i];
      if (p.X < game.Pieces[lm].X) lm = i;
      if (p.Y < game.Pieces[tm].Y) tm = i;
      if (p.X + p.RotW > game.Pieces[rm].X + game.Pieces[rm].RotW) rm = i;
      if (p.Y + p.RotH > game.Pieces[bm].Y + game.Pieces[bm].RotH) bm = i;
    }
    const Piece &L = game.Pieces[lm], &T = game.Pieces[tm], &R = game.Pieces[rm],
                &B = game.Pieces[bm];
    int32_t l, r, t, b;
    // When the frame piece is the leftmost piece, the test points are the frame's own edges moved
    // one tile inwards. In a quick check, the two sides are swapped.
    if (lm == frame) {
      if (thorough) {
        l = L.X + tile, r = L.X + L.RotW - tile, t = L.Y + tile, b = L.Y + L.RotH - tile;
      } else {
        l = L.X + L.RotW - tile, r = L.X + tile, t = L.Y + L.RotH - tile, b = L.Y + tile;
      }
    } else if (thorough) {
      // With L.X=-30 and RotW=80, l=-10, so the group moves right by 10 and 60 of that piece's 80
      // pixels are on the board.
      l = L.X + L.RotW / 4, r = R.X + R.RotW - R.RotW / 4;
      t = T.Y + T.RotH / 4, b = B.Y + B.RotH - B.RotH / 4;
    } else {
      // Only a quarter of the outermost piece left on the board: the far side of the group
      // is what is tested, as for the frame above.
      l = R.X + R.RotW - R.RotW / 4, r = L.X + L.RotW / 4;
      t = B.Y + B.RotH - B.RotH / 4, b = T.Y + T.RotH / 4;
    }
    // Left and top take precedence over right and bottom. The shift puts the test point exactly at
    // 0, or at BoardW or BoardH.
    const int32_t dx = l <= 0 ? -l : (r > game.BoardW ? game.BoardW - r : 0);
    const int32_t dy = t <= 0 ? -t : (b > game.BoardH ? game.BoardH - b : 0);
    if (dx != 0 || dy != 0) shiftRun(dx, dy);
  });
  if (moved) {
    RedrawWindow(game, host, window);
    if (window >= kBoardWindowCount) host.PocketContentChanged(window);
  }
  // The game is marked modified even when no group moved.
  MarkModified(game.Flags);
  return moved;
}

void RescaleBoardWindow(Game& game, int w, int32_t oldW, int32_t oldH) {
  // A window without a buffer is skipped.
  if (game.WindowBuffer[w].Width == 0) return;
  RebuildZOrder(game.Pieces, game.ZOrder, false);
  ForEachGroupRun(game, [&](size_t first, size_t end) {
    const auto& z = game.ZOrder;
    if (game.Pieces[z[first].Index].Window != w) return;
    // The group's box is kept in 64 bits, so pieces far off the board cannot overflow it.
    int64_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (size_t k = first; k < end; ++k) {
      const Piece& p = game.Pieces[z[k].Index];
      left = std::min<int64_t>(left, p.X);
      top = std::min<int64_t>(top, p.Y);
      right = std::max<int64_t>(right, int64_t{p.X} + p.RotW);
      bottom = std::max<int64_t>(bottom, int64_t{p.Y} + p.RotH);
    }
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    // The group's centre keeps its share of the board. With centre x 400, old width 800 and new
    // width 1000, dx = 500 - 400 = 100. An old size of zero gives no shift.
    const int32_t dx = oldW == 0 ? 0 : RoundEven(game.BoardW * cx / oldW - cx);
    const int32_t dy = oldH == 0 ? 0 : RoundEven(game.BoardH * cy / oldH - cy);
    for (size_t k = first; k < end; ++k) {
      Piece& p = game.Pieces[z[k].Index];
      p.X += dx;
      p.Y += dy;
      // Each moved piece is drawn into the window buffer at once.
      DrawPiece(game, game.WindowBuffer[w], kWholeBuffer, z[k].Index);
    }
  });
}

}  // namespace orvik
