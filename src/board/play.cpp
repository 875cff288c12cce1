/*
 * Handles the board's pointer, wheel and key events, and the group and selection moves they lead
 * to. The event handlers return at once unless a game is started and loaded, and all but KeySpace
 * hold BusyFlag while they run. A group drag is StartDrag (lifting the group into game.Moving and
 * the back buffer), DragTo on every move and JoinDropped on the button-up; a selection drag keeps
 * the window without the selection in BackBuffer and restores and redraws only DirtyRect. Both
 * hit-testing and drawing follow ZOrder, rebuilt from group ids before each use: a higher group id
 * is drawn later and hit first.
 */
#include "board/play.h"

#include <algorithm>
#include <vector>

#include "board/arrange.h"
#include "board/draw.h"
#include "board/join.h"
#include "board/piece_model.h"

namespace orvik {
namespace {

// Both must hold; until then every event handler ignores input.
bool Playable(const Game& game) {
  return game.Flags.Started && game.Flags.JigLoaded;
}

bool Matches(const ButtonAndShift& control, uint8_t button, uint8_t shift) {
  return control.Button == button && control.Shift == shift;
}

// Inclusive corners, the form CopyBufferRect and Repaint take here.
PixelRect WholeBoard(const Game& game) {
  return {0, 0, game.BoardW - 1, game.BoardH - 1};
}

// RotateAt uses this to leave a group holding the frame piece unturned.
bool GroupHasFrame(const Game& game, int32_t piece) {
  const int32_t frame = game.FramePiece();
  return frame >= 0 && game.Pieces[frame].Group == game.Pieces[piece].Group;
}

// The host may send the point through to another window; only on a true return are the current
// window and the coordinates replaced, so the locals keep x and y unchanged otherwise.
void MapThroughGlass(Game& game, BoardHost& host, int32_t& x, int32_t& y) {
  int w = game.CurrentWindow;
  int mx = x, my = y;
  if (host.MapThroughGlass(w, mx, my)) {
    game.CurrentWindow = w;
    x = mx;
    y = my;
  }
}

}  // namespace

int32_t HitTest(Game& game, int32_t x, int32_t y) {
  // Descending order puts the topmost group first, so the first piece found is the one drawn on
  // top.
  RebuildZOrder(game.Pieces, game.ZOrder, true);
  for (const ZEntry& e : game.ZOrder) {
    const Piece& p = game.Pieces[e.Index];
    // The box test uses 64-bit sums so X + RotW cannot overflow near the int32 limits.
    if (p.Window != game.CurrentWindow || x < p.X || y < p.Y || x >= int64_t{p.X} + p.RotW ||
        y >= int64_t{p.Y} + p.RotH) {
      continue;
    }
    // Inside its box a piece is hit only where the rotated mask carries its own MaskId; elsewhere
    // the search goes on to pieces below. The point is taken relative to the piece and then offset
    // by RotX, RotY into the mask.
    if (MaskIdAt(game.MaskBuffer[p.Rotation & 3], int64_t{x} - p.X + p.RotX,
                 int64_t{y} - p.Y + p.RotY) == p.MaskId) {
      return e.Index;
    }
  }
  return -1;
}

void ButtonDown(Game& game, BoardHost& host, int window, uint8_t button, uint8_t shift, int32_t x,
                int32_t y, bool hasContextMenu) {
  if (!Playable(game)) return;
  BusyScope busy(game);
  game.CurrentWindow = window;
  // Button bits are cleared so that only modifier keys are compared against the controls.
  shift &= static_cast<uint8_t>(~kButtonBits);
  const PlayControls& c = game.Options.Controls;
  const bool rotate = game.State.Rotate == 1;
  // A right click on empty board goes to the context menu before the rotate bindings are checked;
  // on a piece it falls through to them.
  if (button == kRightButton && HitTest(game, x, y) < 0) {
    if (hasContextMenu) host.PopupContextMenu(window, x, y);
  } else if (Matches(c.RotCCW, button, shift) && rotate) {
    if (game.SelectionExists) ClearSelection(game, host);
    RotateAt(game, host, x, y, false);
  } else if (Matches(c.RotCW, button, shift) && rotate) {
    if (game.SelectionExists) ClearSelection(game, host);
    RotateAt(game, host, x, y, true);
  } else if (button == kLeftButton && shift == 0) {
    if (c.ClickToDrag) {
      // A second click drops what the first one picked up, on its button-up.
      if (game.Dragging || game.DraggingSelection) return;
      game.ClickPending = true;
      game.ClickTime = host.Now();
    }
    game.PickedPiece = HitTest(game, x, y);
    if (game.PickedPiece < 0) {
      if (game.SelectionExists) ClearSelection(game, host);
      // The band starts as a 1 x 1 rectangle at the pointer; PointerMove stretches it.
      game.BandX = x;
      game.BandY = y;
      game.BandW = 1;
      game.BandH = 1;
      game.RubberBand = true;
      host.ShowBand(window, {x, y, x, y});
    } else if (game.SelectionExists) {
      const Piece& p = game.Pieces[game.PickedPiece];
      if (p.Selected) {
        game.SelDX = game.SavedSelDX = p.X - x;
        game.SelDY = game.SavedSelDY = p.Y - y;
        game.DraggingSelection = true;
      } else {
        ClearSelection(game, host);
        StartDrag(game, host, x, y);
      }
    } else {
      StartDrag(game, host, x, y);
    }
    host.RefreshGlass();
  }
}

void ButtonUp(Game& game, BoardHost& host, int window, uint8_t button, uint8_t shift, int32_t x,
              int32_t y, bool alreadyMapped) {
  if (!Playable(game)) return;
  BusyScope busy(game);
  game.CurrentWindow = window;
  const PlayControls& c = game.Options.Controls;
  if (button == kLeftButton) {
    // A release within kClickSeconds of the press keeps the group on the pointer; clearing
    // ClickPending makes the next release drop it.
    if (c.ClickToDrag && (game.Dragging || game.DraggingSelection) && game.ClickPending) {
      if (host.Now() - game.ClickTime < kClickSeconds) {
        game.ClickPending = false;  // stays on the pointer until the next click
        return;
      }
    }
    if (!alreadyMapped) MapThroughGlass(game, host, x, y);
    if (game.Dragging) {
      // A last move to the release point comes before the join test, so snapping sees the group
      // where it was dropped.
      DragTo(game, host, x, y);
      JoinDropped(game, host);
      // Runs after joining, since a join can move the dropped group.
      FindLost(game, host, game.CurrentWindow, false);
      if (game.CurrentWindow >= kBoardWindowCount) host.PocketContentChanged(game.CurrentWindow);
      host.RefreshGlass();
      return;
    }
    if (game.RubberBand) {
      // A band dragged up or left is normalised: BandX 50 with BandW -20 becomes BandX 30, BandW
      // 20.
      if (game.BandW < 0) {
        game.BandX += game.BandW;
        game.BandW = -game.BandW;
      }
      if (game.BandH < 0) {
        game.BandY += game.BandH;
        game.BandH = -game.BandH;
      }
      host.HideBand(window);
      game.RubberBand = false;
      SelectInBand(game, host);
      host.RefreshGlass();
      return;
    }
    if (game.DraggingSelection) {
      DragSelectionTo(game, host, x, y);
      host.RefreshGlass();
      game.PickedPiece = -1;
      game.DraggingSelection = false;
      return;
    }
  }
  // The move-to-other-window binding works only between the two board windows, and not in
  // single-window mode.
  if (Matches(c.MoveOW, button, shift) && !c.SingleMainWindow &&
      game.CurrentWindow < kBoardWindowCount) {
    game.PickedPiece = HitTest(game, x, y);
    if (game.PickedPiece < 0) return;
    if (game.SelectionExists) {
      if (game.Pieces[game.PickedPiece].Selected) {
        SelectionToOtherWindow(game, host);
        ClearSelection(game, host);
      } else {
        ClearSelection(game, host);
        GroupToOtherWindow(game, host);
      }
    } else {
      GroupToOtherWindow(game, host);
    }
    game.Dragging = game.DraggingSelection = false;
    host.RefreshGlass();
  }
}

void PointerMove(Game& game, BoardHost& host, int window, int32_t x, int32_t y, int32_t imageW,
                 int32_t imageH, bool outside) {
  if (!Playable(game) || host.ProgressShowing()) return;
  BusyScope busy(game);
  if (game.Dragging || game.DraggingSelection) {
    // When the host takes the dragged pieces into another window, this move ends there.
    if (host.TransferDragged(window, x, y, outside)) {
      host.RefreshGlass();
      return;
    }
  }
  if (game.Dragging) {
    MapThroughGlass(game, host, x, y);
    DragTo(game, host, x, y);
  } else if (game.RubberBand) {
    // Only the shown band is clamped to the image; BandW and BandH keep the raw pointer, and
    // ButtonUp selects with them.
    const int32_t cx = std::clamp(x, 0, std::max(imageW - 1, 0));
    const int32_t cy = std::clamp(y, 0, std::max(imageH - 1, 0));
    game.BandW = x - game.BandX;
    game.BandH = y - game.BandY;
    host.ShowBand(window, {std::min(game.BandX, cx), std::min(game.BandY, cy),
                           std::max(game.BandX, cx), std::max(game.BandY, cy)});
    return;
  } else if (game.DraggingSelection) {
    MapThroughGlass(game, host, x, y);
    DragSelectionTo(game, host, x, y);
  }
  host.RefreshGlass();
}

void WheelRotate(Game& game, BoardHost& host, int window, bool up, int32_t x, int32_t y,
                 int32_t imageW, int32_t imageH) {
  if (!Playable(game) || game.State.Rotate != 1 || host.ProgressShowing()) return;
  // Wheel events outside 0..imageW by 0..imageH are ignored.
  if (x < 0 || y < 0 || x > imageW || y > imageH) return;
  BusyScope busy(game);
  game.CurrentWindow = window;
  MapThroughGlass(game, host, x, y);
  // Wheel up turns counter-clockwise, wheel down clockwise.
  RotateAt(game, host, x, y, !up);
}

void KeySpace(Game& game, BoardHost& host, bool gameMenuEnabled) {
  // A selection being dragged counts as well: clearing it mid-drag would leave the drag
  // moving nothing.
  if (!Playable(game) || game.Dragging || game.DraggingSelection || !gameMenuEnabled ||
      game.Options.Controls.SingleMainWindow) {
    return;
  }
  if (game.SelectionExists) ClearSelection(game, host);
  // Toggles between board windows 0 and 1.
  ShowBoardWindow(game, host, game.CurrentWindow == 0 ? 1 : 0);
  host.RefreshGlass();
}

void StartDrag(Game& game, BoardHost& host, int32_t x, int32_t y) {
  // LiftGroup comes first: it raises the group and fills game.Moving, which DragTo then moves.
  LiftGroup(game, host, game.PickedPiece);
  const Piece& p = game.Pieces[game.PickedPiece];
  game.DragDX = game.SavedDragDX = p.X - x;
  game.DragDY = game.SavedDragDY = p.Y - y;
  game.Dragging = true;
}

void DragTo(Game& game, BoardHost& host, int32_t x, int32_t y) {
  const Piece& picked = game.Pieces[game.PickedPiece];
  // The shift keeps the picked piece DragDX from the pointer: X 100, pointer 130 and DragDX -20
  // give dx = 10.
  const int32_t dx = x + game.DragDX - picked.X;
  const int32_t dy = y + game.DragDY - picked.Y;
  // game.Moving holds the group since it was lifted; ids do not change during a drag.
  for (int32_t i : game.Moving) {
    game.Pieces[i].X += dx;
    game.Pieces[i].Y += dy;
  }
  MoveGroupImage(game, host, dx, dy);
}

void RotateAt(Game& game, BoardHost& host, int32_t x, int32_t y, bool clockwise) {
  // While dragging, the carried group turns whatever lies under the point.
  if (!game.Dragging) {
    game.PickedPiece = HitTest(game, x, y);
    if (game.PickedPiece < 0) return;
  }
  if (GroupHasFrame(game, game.PickedPiece)) return;
  if (game.SelectionExists) ClearSelection(game, host);
  const int w = game.CurrentWindow;
  ImageBuffer& buf = game.WindowBuffer[w];
  // While dragging, the group is taken off the window by restoring DirtyRect from the back buffer
  // and drawn turned straight into the window. Otherwise the group is raised, the back buffer
  // becomes the window without it, the turned pieces are drawn there and the changed area copied
  // back below.
  if (game.Dragging) {
    CopyBufferRect(buf, game.BackBuffer, game.DirtyRect);
  } else {
    RaiseGroup(game.Pieces, game.PickedPiece);
    ComputeGroupBox(game, game.PickedPiece);
    CopyBufferRect(game.BackBuffer, buf, kWholeBuffer);
    EraseGroupInto(game, game.BackBuffer, w, game.Pieces[game.PickedPiece].Group);
  }
  const int turn = clockwise ? 1 : 3;
  const uint8_t c = static_cast<uint8_t>((game.Pieces[game.PickedPiece].Rotation + turn) & 3);
  ImageBuffer& target = game.Dragging ? buf : game.BackBuffer;
  for (int32_t i : game.Moving) {
    Piece& p = game.Pieces[i];
    const int32_t oldX = p.X;
    if (clockwise) {
      // A clockwise quarter turn about (x, y) maps a point (px, py) to (x + y - py, y + px - x);
      // the new left edge comes from the old bottom edge, hence - RotH + 1. With x = y = 0, a
      // piece at (10, 0) of height 5 goes to (-4, 10).
      p.X = x + y - p.Y - p.RotH + 1;
      p.Y = y + oldX - x;
    } else {
      p.X = x + p.Y - y;
      // Counter-clockwise maps (px, py) to (x + py - y, y + x - px); the new top comes from the
      // old right edge, using RotW from before UpdateRotatedBox.
      p.Y = y + x - oldX - p.RotW + 1;
    }
    // Every piece of the group takes the picked piece's new rotation.
    p.Rotation = c;
    UpdateRotatedBox(p, game.State.ImageW, game.State.ImageH);
    DrawPiece(game, target, kWholeBuffer, i);
  }
  if (game.Dragging) {
    const Piece& p = game.Pieces[game.PickedPiece];
    // The offsets are taken afresh from the turned piece so that the next DragTo does not jump
    // back.
    game.DragDX = game.SavedDragDX = p.X - x;
    game.DragDY = game.SavedDragDY = p.Y - y;
  }
  const PixelRect old = game.DirtyRect;
  ComputeGroupBox(game, game.PickedPiece);
  // The union covers both where the group was and where it now lies, so the old image is cleared
  // too.
  game.DirtyRect = UnionRect(old, game.DirtyRect);
  if (!game.Dragging) CopyBufferRect(buf, game.BackBuffer, game.DirtyRect);
  PixelRect shown = game.DirtyRect;
  // Repaint gets one more column and row than the inclusive DirtyRect.
  ++shown.Right;
  ++shown.Bottom;
  host.Repaint(w, shown);
  host.RefreshGlass();
  // A turn can complete the puzzle as well as a drop.
  CheckCompleted(game, host);
  MarkModified(game.Flags);
}

void SelectInBand(Game& game, BoardHost& host) {
  game.SelectionExists = false;
  const int64_t left = game.BandX, top = game.BandY;
  const int64_t right = left + game.BandW, bottom = top + game.BandH;
  RebuildZOrder(game.Pieces, game.ZOrder, false);
  const int32_t frame = game.FramePiece();
  const auto& z = game.ZOrder;
  // The ascending ZOrder is walked in runs of equal Key, one group per run; a group is selected
  // whole, and only when the first piece's window is current and each of its pieces passes the
  // band test.
  for (size_t k = 0; k < z.size();) {
    size_t e = k + 1;
    while (e < z.size() && z[e].Key == z[k].Key) ++e;
    bool inside = game.Pieces[z[k].Index].Window == game.CurrentWindow;
    for (size_t q = k; q < e && inside; ++q) {
      const Piece& p = game.Pieces[z[q].Index];
      // A third of a piece may stick out of the band on every side.
      const int32_t tx = z[q].Index == frame ? 20 : p.RotW / 3;
      const int32_t ty = z[q].Index == frame ? 20 : p.RotH / 3;
      // With a 60-pixel-wide piece at X 100, tx is 20: the band's left must be at most 120 and its
      // right at least 140.
      inside = p.X + tx >= left && p.Y + ty >= top && right >= int64_t{p.X} + p.RotW - tx &&
               bottom >= int64_t{p.Y} + p.RotH - ty;
    }
    if (inside) {
      for (size_t q = k; q < e; ++q) game.Pieces[z[q].Index].Selected = 1;
      game.SelectionExists = true;
    }
    k = e;
  }
  if (!game.SelectionExists) return;
  RaiseSelection(game);
  PrepareSelectionDrag(game, host);
}

void RaiseSelection(Game& game) {
  // The selected groups go above all others, each set keeping its own order, and the ids in
  // use stay the same set. Trading ids pairwise with the topmost unselected group would sink
  // that group below others it was drawn over, and a click would then pick up a piece lying
  // under the one the user sees.
  const int32_t n = game.PieceCount();
  std::vector<uint8_t> used(static_cast<size_t>(n), 0), selected(static_cast<size_t>(n), 0);
  for (const Piece& p : game.Pieces) {
    // A group id outside 0..n-1 leaves all groups as they are.
    if (p.Group < 0 || p.Group >= n) return;
    used[p.Group] = 1;
    if (p.Selected) selected[p.Group] = 1;
  }
  std::vector<int32_t> ids;  // the ids in use, ascending
  for (int32_t g = 0; g < n; ++g) {
    if (used[g]) ids.push_back(g);
  }
  std::vector<int32_t> newId(static_cast<size_t>(n), 0);
  size_t next = 0;
  // Pass 0 hands the lowest ids in use to unselected groups in their order, pass 1 the rest to
  // selected ones: ids {2, 5, 7} with 5 selected give 2 to 2, 7 to 5 and 5 to 7.
  for (const uint8_t pass : {0, 1}) {
    for (int32_t g : ids) {
      if (selected[g] == pass) newId[g] = ids[next++];
    }
  }
  for (Piece& p : game.Pieces) p.Group = newId[p.Group];
}

void ComputeSelectionBox(Game& game) {
  SetDirtyBox(game, BoxOfPieces(game, [](const Piece& p) { return p.Selected != 0; }));
}

void PrepareSelectionDrag(Game& game, BoardHost& host) {
  const int w = game.CurrentWindow;
  ImageBuffer& buf = game.WindowBuffer[w];
  ComputeSelectionBox(game);
  // The back buffer becomes the window with DirtyRect filled and the unselected pieces drawn again
  // clipped to it; the selected ones are then drawn over the window itself.
  CopyBufferRect(game.BackBuffer, buf, kWholeBuffer);
  const PixelRect& r = game.DirtyRect;
  FillRect(game.BackBuffer, r.Left, r.Top, r.Right - r.Left + 1, r.Bottom - r.Top + 1,
           game.WindowColor[w]);
  RebuildZOrder(game.Pieces, game.ZOrder, false);
  for (const ZEntry& e : game.ZOrder) {
    const Piece& p = game.Pieces[e.Index];
    if (p.Window == w && !p.Selected) DrawPiece(game, game.BackBuffer, r, e.Index);
  }
  for (const ZEntry& e : game.ZOrder) {
    if (game.Pieces[e.Index].Selected) DrawPiece(game, buf, kWholeBuffer, e.Index);
  }
  host.Repaint(w, WholeBoard(game));
  host.SetArrangeEnabled(true);
}

void ClearSelection(Game& game, BoardHost& host) {
  // Each selected piece is drawn again in stacking order once its Selected is cleared; only the
  // window of the last one is repainted.
  RebuildZOrder(game.Pieces, game.ZOrder, false);
  int last = -1;
  for (const ZEntry& e : game.ZOrder) {
    Piece& p = game.Pieces[e.Index];
    if (!p.Selected) continue;
    p.Selected = 0;
    DrawPiece(game, game.WindowBuffer[p.Window], kWholeBuffer, e.Index);
    last = p.Window;
  }
  FindLost(game, host, game.CurrentWindow, false);
  if (last >= 0) host.Repaint(last, WholeBoard(game));
  game.SelectionExists = false;
  host.SetArrangeEnabled(false);
}

void DragSelectionTo(Game& game, BoardHost& host, int32_t x, int32_t y) {
  const int w = game.CurrentWindow;
  ImageBuffer& buf = game.WindowBuffer[w];
  const Piece& picked = game.Pieces[game.PickedPiece];
  // As in DragTo, but with the selection's own pointer offset.
  const int32_t dx = x + game.SelDX - picked.X;
  const int32_t dy = y + game.SelDY - picked.Y;
  for (Piece& p : game.Pieces) {
    if (p.Selected) {
      p.X += dx;
      p.Y += dy;
    }
  }
  // The window differs from the back buffer only under the selection, which DirtyRect holds:
  // restoring that rectangle equals restoring the whole board.
  const PixelRect old = game.DirtyRect;
  CopyBufferRect(buf, game.BackBuffer, old);
  // The box moves by the same shift instead of being recomputed; ClipDirtyBox derives DirtyRect
  // from it.
  game.DirtyBox.X += dx;
  game.DirtyBox.Y += dy;
  ClipDirtyBox(game);
  RebuildZOrder(game.Pieces, game.ZOrder, false);
  for (const ZEntry& e : game.ZOrder) {
    if (game.Pieces[e.Index].Selected) DrawPiece(game, buf, kWholeBuffer, e.Index);
  }
  const PixelRect both = UnionRect(old, game.DirtyRect);
  if (!IsEmptyRect(both)) host.Repaint(w, both);
  MarkModified(game.Flags);
}

void SelectionToOtherWindow(Game& game, BoardHost& host) {
  const int w = game.CurrentWindow;
  const int other = 1 - w;
  for (Piece& p : game.Pieces) {
    if (p.Selected) p.Window = static_cast<uint8_t>(other);
  }
  // The back buffer lacks the selection, so restoring DirtyRect removes it from this window.
  CopyBufferRect(game.WindowBuffer[w], game.BackBuffer, game.DirtyRect);
  RebuildZOrder(game.Pieces, game.ZOrder, false);
  for (const ZEntry& e : game.ZOrder) {
    if (game.Pieces[e.Index].Selected) {
      DrawPiece(game, game.WindowBuffer[other], kWholeBuffer, e.Index);
    }
  }
  host.Repaint(w, WholeBoard(game));
  host.Repaint(other, WholeBoard(game));
  game.PickedPiece = -1;
  MarkModified(game.Flags);
}

void GroupToOtherWindow(Game& game, BoardHost& host) {
  const int w = game.CurrentWindow;
  const int other = 1 - w;
  // The group is raised first so that it lands on top in the other window; ComputeGroupBox then
  // fills game.Moving, which is drawn there.
  RaiseGroup(game.Pieces, game.PickedPiece);
  const int32_t g = game.Pieces[game.PickedPiece].Group;
  for (Piece& p : game.Pieces) {
    if (p.Group == g) p.Window = static_cast<uint8_t>(other);
  }
  ComputeGroupBox(game, game.PickedPiece);
  // The group's pieces already belong to the other window here, so the erase skips them.
  EraseGroupInto(game, game.WindowBuffer[w], w, g);
  host.Repaint(w, WholeBoard(game));
  for (int32_t i : game.Moving) DrawPiece(game, game.WindowBuffer[other], kWholeBuffer, i);
  host.Repaint(other, WholeBoard(game));
  game.PickedPiece = -1;
  MarkModified(game.Flags);
}

void ShowBoardWindow(Game& game, BoardHost& host, int w) {
  host.ShowBoardImage(w);
  game.CurrentWindow = w;
  host.RefreshGlass();
}

}  // namespace orvik
