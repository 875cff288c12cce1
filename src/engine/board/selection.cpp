/*
 * Keeps the selection, which always lies in Pointer.CurrentWindow, and draws it so that a drag is
 * cheap. Selecting raises the selected groups, paints the window without them into the back
 * buffer, and draws them on top in the window buffer. A drag then only restores DirtyRect from the
 * back buffer and redraws the selection moved. Clearing redraws the pieces in place and disables
 * arranging; moving to the other window restores the source and draws into the target.
 */
#include "board/selection.h"

#include <algorithm>

#include "board/board_bounds.h"
#include "board/draw.h"
#include "board/groups.h"

namespace orvik {

void SelectInBand(Game& game, BoardHost& host, const Rect& band) {
  GameModel& m = game.Model;
  m.SelectionExists = false;
  const int64_t left = band.X, top = band.Y, right = band.Right(), bottom = band.Bottom();
  const int32_t frame = m.FramePiece();
  const int window = game.Pointer.CurrentWindow;
  // A group is selected only as a whole, when its first piece is in the current window and every
  // piece fits the band.
  ForEachGroupRun(m, [&](size_t first, size_t end) {
    const auto& z = m.ZOrder;
    bool inside = m.Pieces[z[first].Index].Window == window;
    for (size_t q = first; q < end && inside; ++q) {
      const Piece& p = m.Pieces[z[q].Index];
      // A third of a piece may stick out of the band on every side.
      const int32_t tx = z[q].Index == frame ? 20 : p.RotW / 3;
      const int32_t ty = z[q].Index == frame ? 20 : p.RotH / 3;
      inside = p.X + tx >= left && p.Y + ty >= top && right >= int64_t{p.X} + p.RotW - tx &&
               bottom >= int64_t{p.Y} + p.RotH - ty;
    }
    if (!inside) return;
    for (size_t q = first; q < end; ++q) m.Pieces[z[q].Index].Selected = 1;
    m.SelectionExists = true;
  });
  if (m.SelectionExists) RaiseAndPrepareSelection(game, host);
}

void SelectAll(Game& game, BoardHost& host, int window) {
  std::vector<int32_t> all;
  for (int32_t i = 0; i < game.Model.PieceCount(); ++i) {
    if (game.Model.Pieces[i].Window == window) all.push_back(i);
  }
  SelectPieces(game, host, window, all);
}

void SelectPieces(Game& game, BoardHost& host, int window, const std::vector<int32_t>& pieces) {
  BusyScope busy(game.Flags);
  // The selection lives in one window, the one later actions on it take.
  game.Pointer.CurrentWindow = window;
  GameModel& m = game.Model;
  // Any earlier selection, possibly in another window, is cleared before the new one is set.
  if (m.SelectionExists) ClearSelection(game, host);
  for (int32_t i : pieces) {
    Piece& p = m.Pieces[i];
    if (p.Window != game.Pointer.CurrentWindow) continue;
    p.Selected = 1;
    m.SelectionExists = true;
  }
  if (m.SelectionExists) RaiseAndPrepareSelection(game, host);
  host.RefreshGlass();
}

void ClearSelectionIfAny(Game& game, BoardHost& host) {
  if (!game.Flags.JigLoaded || !game.Model.SelectionExists) return;
  ClearSelection(game, host);
  host.RefreshGlass();
}

void ComputeSelectionBox(Game& game) {
  SetMovingBox(game, BoxOfPieces(game.Model, [](const Piece& p) { return p.Selected != 0; }));
}

void RaiseAndPrepareSelection(Game& game, BoardHost& host) {
  RaiseSelectedGroups(game.Model);
  const int w = game.Pointer.CurrentWindow;
  ImageBuffer& buf = game.View.WindowBuffer[w];
  ImageBuffer& back = game.View.BackBuffer;
  // The box must be computed first, since DirtyRect is read right after it.
  ComputeSelectionBox(game);
  // The back buffer becomes a full copy of the window; then only under DirtyRect is it repainted
  // with the background and the unselected pieces.
  CopyRect(back, {0, 0}, buf, WholeOf(buf));
  const Rect& r = game.Pointer.DirtyRect;
  FillRect(back, r, game.View.WindowColor[w]);
  for (const ZEntry& e : game.Model.ZOrder) {
    const Piece& p = game.Model.Pieces[e.Index];
    if (p.Window == w && !p.Selected) DrawPiece(game, back, r, e.Index);
  }
  for (const ZEntry& e : game.Model.ZOrder) {
    if (game.Model.Pieces[e.Index].Selected) DrawPiece(game, buf, WholeOf(buf), e.Index);
  }
  host.Repaint(w, game.View.Board());
  host.SetArrangeEnabled(true);
}

void ClearSelection(Game& game, BoardHost& host) {
  GameModel& m = game.Model;
  int last = -1;
  for (const ZEntry& e : m.ZOrder) {
    Piece& p = m.Pieces[e.Index];
    if (!p.Selected) continue;
    p.Selected = 0;
    ImageBuffer& buf = game.View.WindowBuffer[p.Window];
    DrawPiece(game, buf, WholeOf(buf), e.Index);
    last = p.Window;
  }
  // Only the last window touched is repainted, because the selection lies in one window.
  FindLost(game, host, game.Pointer.CurrentWindow, LostSearch::kQuick);
  if (last >= 0) host.Repaint(last, game.View.Board());
  m.SelectionExists = false;
  host.SetArrangeEnabled(false);
}

void DragSelectionTo(Game& game, BoardHost& host, int32_t x, int32_t y) {
  GameModel& m = game.Model;
  PointerState& ptr = game.Pointer;
  const int w = ptr.CurrentWindow;
  ImageBuffer& buf = game.View.WindowBuffer[w];
  const Piece& picked = m.Pieces[ptr.PickedPiece];
  // The picked piece lands at the pointer plus Grab: x=100, Grab.X=-10 and picked.X=80 give dx=10,
  // and every selected piece shifts by 10.
  const int32_t dx = x + ptr.Grab.X - picked.X;
  const int32_t dy = y + ptr.Grab.Y - picked.Y;
  for (Piece& p : m.Pieces) {
    if (p.Selected) {
      p.X += dx;
      p.Y += dy;
    }
  }
  // The window differs from the back buffer only under the selection, which DirtyRect holds:
  // restoring that rectangle equals restoring the whole board.
  const Rect old = ptr.DirtyRect;
  CopyRect(buf, old.TopLeft(), game.View.BackBuffer, old);
  ptr.MovingBox = ptr.MovingBox.Moved(dx, dy);
  ClipMovingBox(game);
  for (const ZEntry& e : m.ZOrder) {
    if (m.Pieces[e.Index].Selected) DrawPiece(game, buf, WholeOf(buf), e.Index);
  }
  // Both the old and the new place are repainted.
  const Rect both = Union(old, ptr.DirtyRect);
  if (!both.IsEmpty()) host.Repaint(w, both);
  MarkModified(game.Flags);
}

void SelectionToOtherWindow(Game& game, BoardHost& host) {
  GameModel& m = game.Model;
  const int w = game.Pointer.CurrentWindow;
  // Swaps between windows 0 and 1.
  const int other = 1 - w;
  for (Piece& p : m.Pieces) {
    if (p.Selected) p.Window = static_cast<uint8_t>(other);
  }
  const Rect& dirty = game.Pointer.DirtyRect;
  CopyRect(game.View.WindowBuffer[w], dirty.TopLeft(), game.View.BackBuffer, dirty);
  ImageBuffer& target = game.View.WindowBuffer[other];
  for (const ZEntry& e : m.ZOrder) {
    if (m.Pieces[e.Index].Selected) DrawPiece(game, target, WholeOf(target), e.Index);
  }
  host.Repaint(w, game.View.Board());
  host.Repaint(other, game.View.Board());
  // No piece stays picked after the move.
  game.Pointer.PickedPiece = -1;
  MarkModified(game.Flags);
}

ArrangeChoice ChooseForArrange(const GameModel& m, const std::vector<int32_t>& sizes) {
  ArrangeChoice choice;
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  bool extentKnown = false;
  for (const ZEntry& e : m.ZOrder) {
    const Piece& p = m.Pieces[e.Index];
    if (!p.Selected) continue;
    left = std::min(left, p.X);
    top = std::min(top, p.Y);
    const bool loose = sizes[p.Group] == 1;
    // A loose frame is left out of the list and the right/bottom extent, but it has already
    // widened left and top.
    if (loose && e.Index == m.FramePiece()) continue;
    if (loose) choice.Loose.push_back(e.Index);
    // Every piece of a larger group widens right and bottom; a loose piece does so only when
    // nothing has been counted before it.
    if (!loose || !extentKnown) {
      right = std::max(right, p.X + p.RotW - 1);
      bottom = std::max(bottom, p.Y + p.RotH - 1);
      extentKnown = true;
    }
  }
  // Extent stays a default Rect when no piece counted.
  if (extentKnown) choice.Extent = RectFromCorners(left, top, right, bottom);
  return choice;
}

}  // namespace orvik
