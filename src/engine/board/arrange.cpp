#include "board/arrange.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "board/draw.h"
#include "board/groups.h"
#include "board/selection.h"
#include "core/rounding.h"

namespace orvik {
namespace {

void Shuffle(std::vector<int32_t>& list, RandomGenerator& rng) {
  const int32_t n = static_cast<int32_t>(list.size());
  for (int32_t j = 0; j < n; ++j) std::swap(list[j], list[rng.Random(n)]);
}

}  // namespace

void ScatterPieces(Game& game, int window, Deal deal, RandomGenerator& rng) {
  GameModel& m = game.Model;
  const int32_t boardW = game.View.BoardW, boardH = game.View.BoardH;
  const std::vector<int32_t> sizes = GroupSizes(m);
  std::vector<int32_t> list;
  for (int32_t i = 0; i < m.PieceCount(); ++i) {
    const Piece& p = m.Pieces[i];
    if (p.Window == window && sizes[p.Group] == 1 && i != m.FramePiece()) list.push_back(i);
  }
  const int32_t n = static_cast<int32_t>(list.size());
  if (n == 0) return;
  const JigsawState& s = m.State;
  if (deal == Deal::kScatter) {
    for (int32_t i : list) {
      m.Pieces[i].X = rng.Random(boardW - s.TileS) - s.Margin;
      m.Pieces[i].Y = rng.Random(boardH - s.TileS) - s.Margin;
    }
    return;
  }
  Shuffle(list, rng);
  // A tiny game on a wide board would get no column, or one row too few for its pieces: the
  // grid gets at least one column and row, and grows until every piece has a cell.
  int32_t c = RoundEven(std::sqrt(static_cast<double>(int64_t{n} * boardW / boardH)));
  c = std::max(c, 1);
  int32_t d = std::max(n / c, 1);
  while (int64_t{c} * d < n) {
    if (int64_t{d} * (c + 1) < int64_t{c} * (d + 1)) {
      ++c;
    } else {
      ++d;
    }
  }
  const int64_t usableW = boardW - 2 * s.Margin, usableH = boardH - 2 * s.Margin;
  for (int32_t j = 0; j < n; ++j) {
    Piece& p = m.Pieces[list[j]];
    p.X = static_cast<int32_t>(usableW * (j % c) / c + s.Margin);
    p.Y = static_cast<int32_t>(usableH * (j / c) / d + s.Margin);
  }
}

void ArrangeSelection(Game& game, BoardHost& host, RandomGenerator& rng) {
  BusyScope busy(game.Flags);
  GameModel& m = game.Model;
  const int32_t boardW = game.View.BoardW, boardH = game.View.BoardH;
  const int w = game.Pointer.CurrentWindow;
  ImageBuffer& buf = game.View.WindowBuffer[w];
  ArrangeChoice choice = ChooseForArrange(m, GroupSizes(m));
  std::vector<int32_t>& candidates = choice.Loose;
  if (candidates.empty()) return;
  const Rect& extent = choice.Extent;
  const Rect& dirty = game.Pointer.DirtyRect;
  CopyRect(buf, dirty.TopLeft(), game.View.BackBuffer, dirty);
  Shuffle(candidates, rng);
  const int32_t k = static_cast<int32_t>(candidates.size());
  const double area = static_cast<double>(k);
  // A tall narrow board would give no column at all, a wide flat one no row; one of each is
  // the least a grid has.
  int32_t cols = std::max(1, RoundEven(std::sqrt(area * boardW / boardH)));
  int32_t rows = std::max(1, RoundEven(std::sqrt(area * boardH / boardW)));
  // Widened one row or column at a time (the smaller grid first) until every piece has a
  // cell: a single step can leave the last piece below the grid.
  while (int64_t{cols} * rows < k) {
    if (int64_t{cols} * (rows + 1) < int64_t{rows} * (cols + 1)) {
      ++rows;
    } else {
      ++cols;
    }
  }
  const int32_t pitch = m.State.MaskS + m.State.Margin;
  const int32_t stepX = boardW < cols * pitch ? boardW / cols : pitch;
  const int32_t stepY = boardH < rows * pitch ? boardH / rows : pitch;
  for (int32_t l = 0; l < k; ++l) {
    Piece& p = m.Pieces[candidates[l]];
    p.X = extent.X + stepX * (l % cols);
    p.Y = extent.Y + stepY * (l / cols);
  }
  // The grid's box, widened to the pieces' own: pieces a little larger than the pitch must
  // lie inside it, as it is what the next drag of the selection erases.
  const Rect grid{extent.X, extent.Y, std::max(extent.W, cols * pitch),
                  std::max(extent.H, rows * pitch)};
  SetMovingBox(game, Union(grid, BoxOfPieces(m, [](const Piece& p) { return p.Selected != 0; })));
  for (const ZEntry& e : m.ZOrder) {
    if (m.Pieces[e.Index].Selected) DrawPiece(game, buf, WholeOf(buf), e.Index);
  }
  host.Repaint(w, game.View.Board());
  if (IsPocketWindow(w)) host.PocketContentChanged(w);
  host.RefreshGlass();
  MarkModified(game.Flags);
}

}  // namespace orvik
