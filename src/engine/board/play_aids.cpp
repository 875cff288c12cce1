/*
 * Works out player aids from the picture's geometry and moves pieces into place for sorting. It
 * finds the box of all cut pieces except the frame, which one-piece groups reach that box's
 * outline with their own mask pixels, where a piece would sit beside its largest built neighbour
 * group, and a piece's one-pixel outline. LayOutInRows places pieces on a grid of equal cells in a
 * window, trying below its pieces, then beside them, then closing rows up over the whole board.
 * PocketForSortedPieces picks the pocket with the fewest groups as a target for such a layout.
 * Mask tests read view.MaskBuffer by rotation; with an empty mask, edge tests fall back to boxes
 * and outlines come back empty.
 */
#include "board/play_aids.h"

#include <algorithm>

#include "board/groups.h"
#include "board/join.h"
#include "board/windows/pockets.h"
#include "cutter/piece_grid.h"

namespace orvik {

Rect CutArea(const GameModel& model) {
  Rect area;
  bool first = true;
  for (int32_t i = 0; i < model.PieceCount(); ++i) {
    if (i == model.FramePiece()) continue;
    const Rect box = SrcRect(model.Pieces[i]);
    // The first box seeds the union, so the default Rect never takes part; with no piece but the
    // frame the result stays a default Rect.
    area = first ? box : Union(area, box);
    first = false;
  }
  return area;
}

std::vector<int32_t> LooseEdgePieces(const GameModel& model, const GameView& view,
                                     const std::function<bool(int window)>& inWindow) {
  // Sizes are indexed by group; a piece is loose only when its group has exactly one member, and
  // group numbers outside that range are skipped.
  const std::vector<int32_t> sizes = GroupSizes(model);
  const Rect area = CutArea(model);
  std::vector<int32_t> list;
  // Walking ZOrder keeps the list bottom-up.
  for (const ZEntry& e : model.ZOrder) {
    const Piece& p = model.Pieces[e.Index];
    if (!inWindow(p.Window) || p.Group < 0 || p.Group >= static_cast<int32_t>(sizes.size()) ||
        sizes[p.Group] != 1) {
      continue;
    }
    if (IsEdgePiece(model, view, e.Index, area)) list.push_back(e.Index);
  }
  return list;
}

bool IsEdgePiece(const GameModel& model, const GameView& view, int32_t i, const Rect& cutArea) {
  if (i == model.FramePiece() || cutArea.IsEmpty()) return false;
  const Piece& p = model.Pieces[i];
  const Rect box = SrcRect(p);
  // A side counts when the box reaches or passes it: with the area at X=10, a box at X=10 is on
  // the left.
  const bool left = box.X <= cutArea.X, top = box.Y <= cutArea.Y;
  const bool right = box.Right() >= cutArea.Right(), bottom = box.Bottom() >= cutArea.Bottom();
  if (!left && !top && !right && !bottom) return false;
  const ImageBuffer& mask = view.MaskBuffer[0];
  if (mask.Width == 0) return true;
  // The box reaches the outline; a tab of a neighbour's shape can make it reach further than
  // the piece's own pixels, so they decide.
  auto row = [&](int32_t y) {
    for (int32_t x = box.X; x < box.Right(); ++x) {
      if (MaskIdAt(mask, x, y) == p.MaskId) return true;
    }
    return false;
  };
  auto column = [&](int32_t x) {
    for (int32_t y = box.Y; y < box.Bottom(); ++y) {
      if (MaskIdAt(mask, x, y) == p.MaskId) return true;
    }
    return false;
  };
  // Only the area's outermost rows or columns on the sides the box reaches are scanned, each
  // across the box's own span.
  return (top && row(cutArea.Y)) || (bottom && row(cutArea.LastY())) ||
         (left && column(cutArea.X)) || (right && column(cutArea.LastX()));
}

int PocketForSortedPieces(const GameModel& model) {
  int pocket = 0;
  int32_t fewest = INT32_MAX;
  for (int k = 0; k < kPocketCount; ++k) {
    const int32_t groups = GroupsInWindow(model, PocketWindow(k));
    // The strict comparison keeps the first pocket on a tie, so pocket 0 wins when all are empty.
    if (groups < fewest) {
      fewest = groups;
      pocket = k;
    }
  }
  return pocket;
}

Rect LayOutInRows(Game& game, const std::vector<int32_t>& pieces, int w, int32_t width) {
  GameModel& m = game.Model;
  if (pieces.empty()) return {};
  constexpr int32_t kGap = 8;
  const int32_t side = game.Options.Emboss == EmbossStyle::kWood ? kWoodSide : 0;
  const int32_t boardW = game.View.BoardW, boardH = game.View.BoardH;
  // Cells start at 1 so the divisions below never divide by zero; each cell holds the largest
  // rotated box, the wood side and the gap.
  int32_t cellW = 1, cellH = 1;
  for (int32_t i : pieces) {
    cellW = std::max(cellW, m.Pieces[i].RotW + side + kGap);
    cellH = std::max(cellH, m.Pieces[i].RotH + side + kGap);
  }
  // The pieces being placed are skipped in the scan below, so their old positions do not count as
  // occupied.
  std::vector<uint8_t> listed(m.Pieces.size(), 0);
  for (int32_t i : pieces) listed[i] = 1;
  // What the window holds already: the rows go below it, or else beside it.
  int32_t below = kGap, beside = kGap;
  for (int32_t i = 0; i < m.PieceCount(); ++i) {
    const Piece& p = m.Pieces[i];
    if (p.Window != w || listed[i]) continue;
    below = std::max(below, p.Y + p.RotH + side + kGap);
    beside = std::max(beside, p.X + p.RotW + side + kGap);
  }
  const auto n = static_cast<int32_t>(pieces.size());
  // Columns for a block from `left` on, `width` wide if the rows fit below `top`, wider (up to
  // the board's right) when they would run off the board's foot; 0 when they cannot fit.
  auto columns = [&](int32_t left, int32_t top, int32_t want) {
    // With boardW=800, left=8 and cellW=100, maxCols is 7; with boardH=600, top=8 and cellH=100,
    // fitRows is 5; want=300 gives 2 columns, and 12 pieces would need 6 rows, so it widens to
    // ceil(12/5)=3 columns.
    const int32_t maxCols = (boardW - left) / cellW;
    const int32_t fitRows = (boardH - top) / cellH;
    if (maxCols < 1 || fitRows < 1) return 0;
    const int32_t cols = std::clamp((want - kGap) / cellW, 1, maxCols);
    if ((n + cols - 1) / cols <= fitRows) return cols;
    const int32_t wider = (n + fitRows - 1) / fitRows;
    return wider <= maxCols ? wider : 0;
  };
  int32_t left = kGap, top = below, stepY = cellH;
  int32_t cols = columns(left, top, width);
  if (cols == 0) {
    left = beside;
    top = kGap;
    cols = columns(left, top, width);
  }
  if (cols == 0) {
    // No free room holds them all: over the whole board, rows closing up, on the board still.
    left = kGap;
    top = kGap;
    cols = std::max(1, (boardW - kGap) / cellW);
    const int32_t rows = (n + cols - 1) / cols;
    // Rows overlap so the last cell ends at the board's foot: top + (rows-1)*stepY + cellH stays
    // at or below boardH; with boardH=600, cellH=100 and 10 rows, stepY=(600-8-100)/9=54.
    stepY = std::max(1, std::min(cellH, (boardH - kGap - cellH) / std::max(1, rows - 1)));
  }
  const int32_t rows = (n + cols - 1) / cols;
  for (int32_t k = 0; k < n; ++k) {
    Piece& p = m.Pieces[pieces[k]];
    p.Window = static_cast<uint8_t>(w);
    p.Selected = 0;
    // Each piece is centred in its cell, after the cell's gap and the wood side are taken off.
    p.X = left + (k % cols) * cellW + (cellW - kGap - side - p.RotW) / 2;
    p.Y = top + (k / cols) * stepY + (cellH - kGap - side - p.RotH) / 2;
  }
  return {left, top, cols * cellW, (rows - 1) * stepY + cellH};
}

HintSpot FindHintSpot(const GameModel& model, int32_t piece) {
  HintSpot spot;
  const Piece& p = model.Pieces[piece];
  spot.InPicture = SrcRect(p);
  const std::vector<int32_t> sizes = GroupSizes(model);
  // The neighbour with the largest group of at least two pieces wins; on a tie the first one
  // stays.
  int32_t best = -1, bestSize = 0;
  for (int16_t nb : p.Neighbours) {
    if (nb < 0 || nb >= model.PieceCount()) continue;
    const Piece& q = model.Pieces[nb];
    // Neighbours already in the piece's own group add nothing.
    if (q.Group == p.Group || q.Group < 0 || q.Group >= static_cast<int32_t>(sizes.size())) {
      continue;
    }
    // The frame is built from the start; a loose neighbour is not built.
    const int32_t size = nb == model.FramePiece() ? std::max(sizes[q.Group], 2) : sizes[q.Group];
    if (size >= 2 && size > bestSize) {
      best = nb;
      bestSize = size;
    }
  }
  if (best < 0) return spot;
  const Piece& q = model.Pieces[best];
  // The spot is placed relative to where the neighbour lies now, turned as it is, and takes its
  // window and rotation.
  const Point offset = ExpectedOffset(p, q, q.Rotation);
  const Rect turned = RotatedRect(SrcRect(p), q.Rotation, {model.State.ImageW, model.State.ImageH});
  spot.Window = q.Window;
  spot.Rotation = q.Rotation;
  spot.OnBoard = {q.X + offset.X, q.Y + offset.Y, turned.W, turned.H};
  return spot;
}

PieceOutline OutlineOf(const GameModel& model, const GameView& view, int32_t piece, int rotation) {
  const Piece& p = model.Pieces[piece];
  const ImageBuffer& mask = view.MaskBuffer[rotation & 3];
  const Rect box = RotatedRect(SrcRect(p), rotation & 3, {model.State.ImageW, model.State.ImageH});
  PieceOutline out;
  // Without a mask the outline is returned empty, with W and H 0.
  if (mask.Width == 0) return out;
  out.W = box.W;
  out.H = box.H;
  out.Edge.assign(static_cast<size_t>(box.W) * box.H, 0);
  auto inside = [&](int32_t u, int32_t v) {
    return MaskIdAt(mask, int64_t{box.X} + u, int64_t{box.Y} + v) == p.MaskId;
  };
  for (int32_t v = 0; v < box.H; ++v) {
    for (int32_t u = 0; u < box.W; ++u) {
      if (!inside(u, v)) continue;
      // A pixel of the piece is an edge when any of its four direct neighbours is not the piece's,
      // including neighbours just outside the box.
      const bool edge =
          !inside(u - 1, v) || !inside(u + 1, v) || !inside(u, v - 1) || !inside(u, v + 1);
      out.Edge[static_cast<size_t>(v) * box.W + u] = edge ? 1 : 0;
    }
  }
  return out;
}

}  // namespace orvik
