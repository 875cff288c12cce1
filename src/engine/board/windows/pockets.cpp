/*
 * Keeps the pockets' stacking ranks, counts the groups of a window and measures its pieces'
 * extent, hit-tests pockets, and works out where a new, restored, tiled or cascaded pocket goes.
 * It also carries a drag from one window into another. PocketRanks keeps activation_ with the most
 * recently activated window first, and order_ for hit testing, which PocketAt walks front to back.
 * MoveDraggedInto must restore the source from the back buffer before it refills that buffer with
 * the target.
 */
#include "board/windows/pockets.h"

#include <algorithm>

#include "board/board_bounds.h"
#include "board/draw.h"

namespace orvik {

PocketRanks::PocketRanks()
    : activation_{PocketWindow(0), PocketWindow(1), PocketWindow(2), PocketWindow(3),
                  kThumbnailWindow} {
  rank_.fill(-1);
  for (int k = 0; k < kPocketCount; ++k) order_[k] = k;
}

void PocketRanks::Activate(int pocket) {
  MoveToFront(PocketWindow(pocket));
  const int old = rank_[pocket];
  // A first activation makes room at the top; a later one closes the gap it leaves.
  const int above = old < 0 ? 0 : old;
  for (int& r : rank_) {
    if (r > above) --r;
  }
  rank_[pocket] = kPocketCount - 1;
  // Highest rank first; pockets of equal rank (never activated) stay in pocket order.
  std::stable_sort(order_.begin(), order_.end(),
                   [this](int a, int b) { return rank_[a] > rank_[b]; });
}

void PocketRanks::MoveToFront(int window) {
  std::erase(activation_, window);
  activation_.insert(activation_.begin(), window);
}

int32_t GroupsInWindow(const GameModel& model, int w) {
  int32_t groups = 0;
  std::optional<int32_t> last;
  // Counts the runs of equal Key among the window's entries in stacking order, passing over other
  // windows' entries without ending a run. Keys 5, 5, 7, 5 give 3.
  for (const ZEntry& e : model.ZOrder) {
    if (model.Pieces[e.Index].Window != w) continue;
    if (!last || *last != e.Key) ++groups;
    last = e.Key;
  }
  return groups;
}

std::array<int32_t, kPocketCount> GroupsInPockets(const GameModel& model) {
  std::array<int32_t, kPocketCount> groups{};
  for (int k = 0; k < kPocketCount; ++k) groups[k] = GroupsInWindow(model, PocketWindow(k));
  return groups;
}

Size PocketRange(const GameModel& model, int w, int32_t boardW, int32_t boardH) {
  // 64-bit sums keep X + RotW from overflowing; a window with no pieces gives 0 x 0.
  int64_t right = 0, bottom = 0;
  for (const Piece& p : model.Pieces) {
    if (p.Window != w) continue;
    right = std::max<int64_t>(right, int64_t{p.X} + p.RotW);
    bottom = std::max<int64_t>(bottom, int64_t{p.Y} + p.RotH);
  }
  return {static_cast<int32_t>(std::min<int64_t>(boardW, right)),
          static_cast<int32_t>(std::min<int64_t>(boardH, bottom))};
}

bool OutsidePocketView(const Rect& view, int32_t x, int32_t y) {
  return x < view.X || y < view.Y || int64_t{x} > int64_t{view.W} + view.X ||
         int64_t{y} > int64_t{view.H} + view.Y;
}

int PocketAt(const std::array<PocketSpot, kPocketCount>& spots, const PocketRanks& ranks,
             Point screen, int excluded) {
  // Order() puts the highest rank first, so the most recently activated usable pocket under the
  // point wins.
  for (int k : ranks.Order()) {
    if (k == excluded || !spots[k].Usable) continue;
    if (spots[k].Area.Contains(screen.X, screen.Y)) return k;
  }
  return -1;
}

Point NewPocketPlace(const std::array<std::optional<Rect>, kPocketCount>& visible, Size view,
                     const Rect& boardBox, int32_t boardW, int32_t boardH, Size screen) {
  std::optional<Rect> ref;
  int32_t refLeft = 10000, refTop = -10000;
  // A visible pocket becomes the reference only when it lies both left of and below the one chosen
  // so far.
  for (const std::optional<Rect>& r : visible) {
    if (r && r->X < refLeft && r->Y > refTop) {
      ref = r;
      refLeft = r->X;
      refTop = r->Y;
    }
  }
  int32_t x = 0, y = 0;
  if (!ref) {
    x = boardBox.X + boardBox.W - view.W - kToolExtraW;
    y = boardBox.Y;
  } else {
    // The new pocket goes 40 below the reference and 40 to its left, or against the board's right
    // edge when the board is narrower than ref->X + view.W - 32.
    y = ref->Y + 40;
    x = boardW < ref->X + view.W - 32 ? boardW - view.W - kToolExtraW : ref->X - 40;
    if (boardH < view.H + y) y = boardH - view.H;
  }
  x = std::clamp(x, 0, std::max(0, screen.W - view.W));
  y = std::clamp(y, 0, std::max(0, screen.H - view.H));
  return {x, y};
}

Rect RestoredPocketBounds(const Rect& saved, const Rect& desktop, Size board) {
  // This much of the caption's width stays on the desktop.
  constexpr int32_t kGrip = 40;
  const int32_t w =
      std::clamp(saved.W - kToolExtraW, kPocketMinView, std::max(kPocketMinView, board.W)) +
      kToolExtraW;
  const int32_t h =
      std::clamp(saved.H - kToolExtraH, kPocketMinView, std::max(kPocketMinView, board.H)) +
      kToolExtraH;
  // At least kGrip pixels stay on the desktop: with a desktop from 0 to 1920 and w = 400, x lies
  // in -360..1880.
  const int32_t x = std::clamp(saved.X, desktop.X + kGrip - w,
                               std::max(desktop.X + kGrip - w, desktop.Right() - kGrip));
  const int32_t y =
      std::clamp(saved.Y, desktop.Y, std::max(desktop.Y, desktop.Bottom() - kToolCaption));
  return {x, y, w, h};
}

std::vector<Rect> TilePlaces(int n, const Rect& boardArea, int32_t boardW, int32_t boardH) {
  std::vector<Rect> places;
  if (n <= 0) return places;
  const int32_t areaW = std::min(boardW, boardArea.W);
  const int32_t areaH = std::min(boardH, boardArea.H);
  // An area of 1200 x 900 with n = 3 gives 300 x 300 tiles at heights 0, 300 and 600.
  const int32_t w = areaW / 4;
  const int32_t h = areaH / n;
  for (int k = 0; k < n; ++k)
    places.push_back({boardArea.X + areaW - w, boardArea.Y + k * h, w, h});
  return places;
}

std::vector<Rect> CascadePlaces(int n, const Rect& boardArea, int32_t boardW) {
  std::vector<Rect> places;
  if (n <= 0) return places;
  const int32_t areaW = std::min(boardW, boardArea.W);
  const int32_t w = areaW / 4;
  const int32_t h = std::max(kPocketMinView + kToolExtraH, boardArea.H - n * 34);
  // A width of 1200 with n = 3 gives x offsets 840, 870 and 900, and the last pocket ends at the
  // area's right edge.
  const int32_t x0 = boardArea.X + areaW - w - (n - 1) * 30;
  for (int k = 0; k < n; ++k) places.push_back({x0 + k * 30, boardArea.Y + k * 34, w, h});
  return places;
}

void MoveDraggedInto(Game& game, BoardHost& host, int target, int32_t x, int32_t y,
                     Point homeToTarget) {
  GameModel& m = game.Model;
  GameView& v = game.View;
  PointerState& ptr = game.Pointer;
  const int source = ptr.CurrentWindow;
  const bool group = ptr.Mode == PointerMode::kDraggingGroup;
  // The source without the dragged pieces is in the back buffer.
  CopyRect(v.WindowBuffer[source], ptr.DirtyRect.TopLeft(), v.BackBuffer, ptr.DirtyRect);
  host.Repaint(source, ptr.DirtyRect);
  // The grab offset is the one taken at pick-up plus homeToTarget. dx and dy then put the picked
  // piece at (x, y) plus that offset and move every piece that travels with it, its group or the
  // selection, by the same amount.
  ptr.Grab = {ptr.GrabAtPickUp.X + homeToTarget.X, ptr.GrabAtPickUp.Y + homeToTarget.Y};
  const Piece& picked = m.Pieces[ptr.PickedPiece];
  const int32_t dx = x + ptr.Grab.X - picked.X;
  const int32_t dy = y + ptr.Grab.Y - picked.Y;
  const int32_t g = picked.Group;
  for (Piece& p : m.Pieces) {
    if (group ? p.Group != g : !p.Selected) continue;
    p.X += dx;
    p.Y += dy;
    p.Window = static_cast<uint8_t>(target);
  }
  ptr.MovingBox = ptr.MovingBox.Moved(dx, dy);
  ClipMovingBox(game);
  ptr.CurrentWindow = target;
  // The target is saved into the back buffer before the dragged pieces are drawn on it, so the
  // back buffer holds the target without them for the rest of the drag.
  ImageBuffer& buf = v.WindowBuffer[target];
  CopyRect(v.BackBuffer, {0, 0}, buf, WholeOf(buf));
  if (group) {
    for (int32_t i : ptr.Moving) DrawPiece(game, buf, WholeOf(buf), i);
  } else {
    // Selected pieces are drawn in stacking order, so their overlaps stay as they were.
    for (const ZEntry& e : m.ZOrder) {
      if (m.Pieces[e.Index].Selected) DrawPiece(game, buf, WholeOf(buf), e.Index);
    }
  }
  host.Repaint(target, v.Board());
  MarkModified(game.Flags);
}

}  // namespace orvik
