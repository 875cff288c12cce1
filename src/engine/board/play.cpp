#include "board/play.h"

#include <algorithm>

#include "board/board_bounds.h"
#include "board/draw.h"
#include "board/groups.h"
#include "board/join.h"
#include "board/piece_model.h"
#include "board/selection.h"

namespace orvik {
namespace {

bool Playable(const Game& game) {
  return game.Flags.Started && game.Flags.JigLoaded;
}

bool Matches(const ButtonAndShift& control, uint8_t button, uint8_t shift) {
  return control.Button == button && control.Shift == shift;
}

bool GroupHasFrame(const GameModel& m, int32_t piece) {
  const int32_t frame = m.FramePiece();
  return frame >= 0 && m.Pieces[frame].Group == m.Pieces[piece].Group;
}

// A point of window w's picture under the glass becomes the point of that picture the lens
// shows there. w is the window the event came to, which during a drag into another window is
// not the one the pieces lie in.
void MapThroughGlass(BoardHost& host, int w, int32_t& x, int32_t& y) {
  int mx = x, my = y;
  if (host.MapThroughGlass(w, mx, my)) {
    x = mx;
    y = my;
  }
}

// A point of the home window in the coordinates of the window the dragged pieces lie in: the
// two offsets differ by the shift between the windows' pictures.
Point InCurrentWindow(const PointerState& ptr, int32_t x, int32_t y) {
  return {x + ptr.Grab.X - ptr.GrabAtPickUp.X, y + ptr.Grab.Y - ptr.GrabAtPickUp.Y};
}

// The window a button acts in: the one the glass names, else the one the event came to, unless
// pieces dragged from it lie in another window by now.
int ActingWindow(const PointerState& ptr, int window, PointSource source) {
  return source == PointSource::kGlass || !ptr.Dragging() ? window : ptr.CurrentWindow;
}

int32_t HitTestCurrent(const Game& game, int32_t x, int32_t y) {
  return HitTest(game.Model, game.View, game.Pointer.CurrentWindow, x, y);
}

void StartBand(Game& game, BoardHost& host, int window, int32_t x, int32_t y) {
  PointerState& ptr = game.Pointer;
  ptr.Mode = PointerMode::kRubberBand;
  // A band one pixel each way until the pointer moves.
  ptr.BandOrigin = {x, y};
  ptr.BandEnd = {x + 1, y + 1};
  host.ShowBand(window, {x, y, 1, 1});
}

void StartSelectionDrag(Game& game, int32_t x, int32_t y) {
  PointerState& ptr = game.Pointer;
  const Piece& p = game.Model.Pieces[ptr.PickedPiece];
  ptr.Grab = {p.X - x, p.Y - y};
  ptr.GrabAtPickUp = ptr.Grab;
  ptr.Mode = PointerMode::kDraggingSelection;
}

}  // namespace

int32_t HitTest(const GameModel& model, const GameView& view, int w, int32_t x, int32_t y) {
  int32_t found = -1;
  ForEachTopDown(model.ZOrder, [&](const ZEntry& e) {
    const Piece& p = model.Pieces[e.Index];
    if (p.Window != w || !Rect{p.X, p.Y, p.RotW, p.RotH}.Contains(x, y)) return false;
    if (MaskIdAt(view.MaskBuffer[p.Rotation & 3], int64_t{x} - p.X + p.RotX,
                 int64_t{y} - p.Y + p.RotY) != p.MaskId) {
      return false;
    }
    found = e.Index;
    return true;
  });
  return found;
}

void ButtonDown(Game& game, BoardHost& host, int window, uint8_t button, uint8_t shift, int32_t x,
                int32_t y, ContextMenu contextMenu, PointSource source) {
  if (!Playable(game)) return;
  BusyScope busy(game.Flags);
  GameModel& m = game.Model;
  PointerState& ptr = game.Pointer;
  ptr.CurrentWindow = ActingWindow(ptr, window, source);
  if (ptr.Dragging()) {
    // A press during a drag (a second button, the click that ends click-to-drag) comes to the
    // home window; the pieces may lie in another window by now.
    const Point at = InCurrentWindow(ptr, x, y);
    x = at.X;
    y = at.Y;
  } else {
    ptr.HomeWindow = window;
  }
  shift &= static_cast<uint8_t>(~kButtonBits);
  const PlayControls& c = game.Options.Controls;
  const bool rotate = m.State.Rotate == 1;
  const int32_t under = button == kRightButton ? HitTestCurrent(game, x, y) : -1;
  const bool moves = Matches(c.MoveOW, button, shift) && !c.SingleMainWindow &&
                     ptr.CurrentWindow < kBoardWindowCount;
  const bool turns =
      rotate && (Matches(c.RotCCW, button, shift) || Matches(c.RotCW, button, shift));
  if (button == kRightButton && under < 0) {
    if (contextMenu == ContextMenu::kOffered) host.PopupContextMenu(ptr.CurrentWindow, x, y);
  } else if (button == kRightButton && !moves && !turns && !ptr.Dragging()) {
    if (contextMenu == ContextMenu::kOffered) host.PopupPieceMenu(ptr.CurrentWindow, x, y, under);
  } else if (Matches(c.RotCCW, button, shift) && rotate) {
    if (m.SelectionExists) ClearSelection(game, host);
    RotateAt(game, host, ptr.CurrentWindow, x, y, Turn::kCounterClockwise);
  } else if (Matches(c.RotCW, button, shift) && rotate) {
    if (m.SelectionExists) ClearSelection(game, host);
    RotateAt(game, host, ptr.CurrentWindow, x, y, Turn::kClockwise);
  } else if (button == kLeftButton && shift == 0) {
    // In click-to-drag mode a second click drops what the first one picked up, on its
    // button-up.
    if (c.ClickToDrag && ptr.Dragging()) return;
    const std::optional<double> press =
        c.ClickToDrag ? std::optional<double>(host.Now()) : std::nullopt;
    ptr.PickedPiece = HitTestCurrent(game, x, y);
    if (ptr.PickedPiece < 0) {
      if (m.SelectionExists) ClearSelection(game, host);
      StartBand(game, host, window, x, y);
    } else if (m.SelectionExists && m.Pieces[ptr.PickedPiece].Selected) {
      StartSelectionDrag(game, x, y);
    } else {
      if (m.SelectionExists) ClearSelection(game, host);
      StartDrag(game, host, x, y);
    }
    if (ptr.Dragging()) ptr.PendingClick = press;
    host.RefreshGlass();
  }
}

void ButtonUp(Game& game, BoardHost& host, int window, uint8_t button, uint8_t shift, int32_t x,
              int32_t y, PointSource source) {
  if (!Playable(game)) return;
  BusyScope busy(game.Flags);
  GameModel& m = game.Model;
  PointerState& ptr = game.Pointer;
  ptr.CurrentWindow = ActingWindow(ptr, window, source);
  const PlayControls& c = game.Options.Controls;
  if (button == kLeftButton) {
    if (c.ClickToDrag && ptr.Dragging() && ptr.PendingClick) {
      const double pressed = *ptr.PendingClick;
      ptr.PendingClick.reset();
      // A quick click: the group or selection stays on the pointer until the next click.
      if (host.Now() - pressed < kClickSeconds) return;
    }
    if (source == PointSource::kWindow) MapThroughGlass(host, window, x, y);
    switch (ptr.Mode) {
      case PointerMode::kDraggingGroup:
        DragTo(game, host, x, y);
        JoinDropped(game, host);
        FindLost(game, host, ptr.CurrentWindow, LostSearch::kQuick);
        if (IsPocketWindow(ptr.CurrentWindow)) host.PocketContentChanged(ptr.CurrentWindow);
        host.RefreshGlass();
        return;
      case PointerMode::kRubberBand:
        host.HideBand(window);
        ptr.Mode = PointerMode::kIdle;
        SelectInBand(game, host, ptr.Band());
        host.RefreshGlass();
        return;
      case PointerMode::kDraggingSelection:
        DragSelectionTo(game, host, x, y);
        if (IsPocketWindow(ptr.CurrentWindow)) host.PocketContentChanged(ptr.CurrentWindow);
        host.RefreshGlass();
        ptr.PickedPiece = -1;
        ptr.Mode = PointerMode::kIdle;
        return;
      case PointerMode::kIdle:
        break;
    }
  }
  if (Matches(c.MoveOW, button, shift) && !c.SingleMainWindow && IsBoardWindow(ptr.CurrentWindow)) {
    if (ptr.Dragging()) {
      const Point at = InCurrentWindow(ptr, x, y);
      x = at.X;
      y = at.Y;
    }
    ptr.PickedPiece = HitTestCurrent(game, x, y);
    if (ptr.PickedPiece < 0) return;
    if (m.SelectionExists) {
      if (m.Pieces[ptr.PickedPiece].Selected) {
        SelectionToOtherWindow(game, host);
        ClearSelection(game, host);
      } else {
        ClearSelection(game, host);
        GroupToOtherWindow(game, host);
      }
    } else {
      GroupToOtherWindow(game, host);
    }
    if (ptr.Dragging()) ptr.Mode = PointerMode::kIdle;
    host.RefreshGlass();
  }
}

void PointerMove(Game& game, BoardHost& host, int window, int32_t x, int32_t y, Size image,
                 bool outside) {
  if (!Playable(game) || host.ProgressShowing()) return;
  BusyScope busy(game.Flags);
  PointerState& ptr = game.Pointer;
  if (ptr.Dragging() && host.TransferDragged(window, x, y, outside)) {
    host.RefreshGlass();
    return;
  }
  switch (ptr.Mode) {
    case PointerMode::kDraggingGroup:
      MapThroughGlass(host, window, x, y);
      DragTo(game, host, x, y);
      break;
    case PointerMode::kRubberBand: {
      ptr.BandEnd = {x, y};
      // The frame on screen stays inside the image; the band itself goes where the pointer is.
      const int32_t cx = std::clamp(x, 0, std::max(image.W - 1, 0));
      const int32_t cy = std::clamp(y, 0, std::max(image.H - 1, 0));
      const Point o = ptr.BandOrigin;
      host.ShowBand(window, RectFromCorners(std::min(o.X, cx), std::min(o.Y, cy), std::max(o.X, cx),
                                            std::max(o.Y, cy)));
      return;
    }
    case PointerMode::kDraggingSelection:
      MapThroughGlass(host, window, x, y);
      DragSelectionTo(game, host, x, y);
      break;
    case PointerMode::kIdle:
      break;
  }
  host.RefreshGlass();
}

void WheelRotate(Game& game, BoardHost& host, int window, bool up, int32_t x, int32_t y,
                 Size image) {
  if (!Playable(game) || game.Model.State.Rotate != 1 || host.ProgressShowing()) return;
  if (x < 0 || y < 0 || x > image.W || y > image.H) return;
  BusyScope busy(game.Flags);
  MapThroughGlass(host, window, x, y);
  RotateAt(game, host, window, x, y, up ? Turn::kCounterClockwise : Turn::kClockwise);
}

void KeySpace(Game& game, BoardHost& host, bool gameMenuEnabled) {
  // A selection being dragged counts as well: clearing it mid-drag would leave the drag
  // moving nothing.
  if (!Playable(game) || game.Pointer.Dragging() || !gameMenuEnabled ||
      game.Options.Controls.SingleMainWindow) {
    return;
  }
  if (game.Model.SelectionExists) ClearSelection(game, host);
  ShowBoardWindow(game, host, game.View.ShownBoard == kFirstBoard ? kSecondBoard : kFirstBoard);
  host.RefreshGlass();
}

void StartDrag(Game& game, BoardHost& host, int32_t x, int32_t y) {
  PointerState& ptr = game.Pointer;
  LiftGroup(game, host, ptr.PickedPiece);
  const Piece& p = game.Model.Pieces[ptr.PickedPiece];
  ptr.Grab = {p.X - x, p.Y - y};
  ptr.GrabAtPickUp = ptr.Grab;
  ptr.Mode = PointerMode::kDraggingGroup;
}

void DragTo(Game& game, BoardHost& host, int32_t x, int32_t y) {
  PointerState& ptr = game.Pointer;
  std::vector<Piece>& pieces = game.Model.Pieces;
  const Piece& picked = pieces[ptr.PickedPiece];
  const int32_t dx = x + ptr.Grab.X - picked.X;
  const int32_t dy = y + ptr.Grab.Y - picked.Y;
  // Moving holds the group since it was lifted; ids do not change during a drag.
  for (int32_t i : ptr.Moving) {
    pieces[i].X += dx;
    pieces[i].Y += dy;
  }
  MoveGroupImage(game, host, dx, dy);
}

void RotateAt(Game& game, BoardHost& host, int window, int32_t x, int32_t y, Turn turn) {
  const bool clockwise = turn == Turn::kClockwise;
  GameModel& m = game.Model;
  PointerState& ptr = game.Pointer;
  ptr.CurrentWindow = window;
  const bool dragging = ptr.Mode == PointerMode::kDraggingGroup;
  if (!dragging) {
    ptr.PickedPiece = HitTestCurrent(game, x, y);
    if (ptr.PickedPiece < 0) return;
  }
  if (GroupHasFrame(m, ptr.PickedPiece)) return;
  if (m.SelectionExists) ClearSelection(game, host);
  const int w = ptr.CurrentWindow;
  ImageBuffer& buf = game.View.WindowBuffer[w];
  ImageBuffer& back = game.View.BackBuffer;
  if (dragging) {
    CopyRect(buf, ptr.DirtyRect.TopLeft(), back, ptr.DirtyRect);
  } else {
    RaiseGroupOf(m, ptr.PickedPiece);
    ComputeGroupBox(game, ptr.PickedPiece);
    CopyRect(back, {0, 0}, buf, WholeOf(buf));
    EraseGroupInto(game, back, w, m.Pieces[ptr.PickedPiece].Group);
  }
  const Point before{m.Pieces[ptr.PickedPiece].X, m.Pieces[ptr.PickedPiece].Y};
  const int quarters = clockwise ? 1 : 3;
  const uint8_t c = static_cast<uint8_t>((m.Pieces[ptr.PickedPiece].Rotation + quarters) & 3);
  ImageBuffer& target = dragging ? buf : back;
  for (int32_t i : ptr.Moving) {
    Piece& p = m.Pieces[i];
    const int32_t oldX = p.X;
    if (clockwise) {
      p.X = x + y - p.Y - p.RotH + 1;
      p.Y = y + oldX - x;
    } else {
      p.X = x + p.Y - y;
      p.Y = y + x - oldX - p.RotW + 1;
    }
    p.Rotation = c;
    UpdateRotatedBox(p, m.State.ImageW, m.State.ImageH);
    DrawPiece(game, target, WholeOf(target), i);
  }
  if (dragging) {
    // The pointer stays where it is; the picked piece's corner moved. Shifting both offsets by
    // that move holds in whichever window the pieces lie now.
    const Piece& p = m.Pieces[ptr.PickedPiece];
    const Point moved{p.X - before.X, p.Y - before.Y};
    ptr.Grab = {ptr.Grab.X + moved.X, ptr.Grab.Y + moved.Y};
    ptr.GrabAtPickUp = {ptr.GrabAtPickUp.X + moved.X, ptr.GrabAtPickUp.Y + moved.Y};
  }
  const Rect old = ptr.DirtyRect;
  ComputeGroupBox(game, ptr.PickedPiece);
  ptr.DirtyRect = Union(old, ptr.DirtyRect);
  if (!dragging) CopyRect(buf, ptr.DirtyRect.TopLeft(), back, ptr.DirtyRect);
  host.Repaint(w, ptr.DirtyRect);
  host.RefreshGlass();
  // A group still in the hand is checked when it is dropped: completing the picture now would
  // centre and redraw it under a drag that goes on from the old back buffer.
  if (!dragging) CheckCompleted(game, host);
  MarkModified(game.Flags);
}

void GroupToOtherWindow(Game& game, BoardHost& host) {
  GameModel& m = game.Model;
  PointerState& ptr = game.Pointer;
  const int w = ptr.CurrentWindow;
  const int other = 1 - w;
  RaiseGroupOf(m, ptr.PickedPiece);
  const int32_t g = m.Pieces[ptr.PickedPiece].Group;
  for (Piece& p : m.Pieces) {
    if (p.Group == g) p.Window = static_cast<uint8_t>(other);
  }
  ComputeGroupBox(game, ptr.PickedPiece);
  EraseGroupInto(game, game.View.WindowBuffer[w], w, g);
  host.Repaint(w, game.View.Board());
  ImageBuffer& target = game.View.WindowBuffer[other];
  for (int32_t i : ptr.Moving) DrawPiece(game, target, WholeOf(target), i);
  host.Repaint(other, game.View.Board());
  ptr.PickedPiece = -1;
  MarkModified(game.Flags);
}

void ShowBoardWindow(Game& game, BoardHost& host, int w) {
  host.ShowBoardImage(w);
  game.View.ShownBoard = w;
  game.Pointer.CurrentWindow = w;
  host.RefreshGlass();
}

}  // namespace orvik
