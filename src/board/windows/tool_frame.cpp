/*
 * Finds which part of a tool window's frame lies under a point and turns a drag on it into the
 * window's new bounds. ZoneAt names the zone; DragPocketFrame and DragThumbnailFrame take that
 * zone, the current bounds and the drag's Press, Last and At points. Pocket content is clamped
 * from kPocketMinView up to the board's size, thumbnail content from kThumbMin up to half the
 * picture in the picture's proportions. Left and top sizes count from Press, right and bottom
 * sizes from Last.
 */
#include "board/windows/tool_frame.h"

#include <algorithm>
#include <optional>

#include "board/windows/pockets.h"

namespace orvik {
namespace {

constexpr int32_t kEdge = 4;
constexpr int32_t kCloseSize = 17;
constexpr int32_t kCloseFromRight = 20;
constexpr int32_t kCloseTop = 3;
constexpr int32_t kThumbMin = 32;

// Raises hi to lo first, so std::clamp never gets hi below lo and the minimum wins: Limit(50, 32,
// 10) gives 32.
int32_t Limit(int32_t v, int32_t lo, int32_t hi) {
  return std::clamp(v, lo, std::max(lo, hi));
}

// Bounds whose content (the window less the borders) becomes cw x ch, keeping the right edge
// when keepRight and the bottom edge when keepBottom.
Rect Resized(const Rect& window, int32_t cw, int32_t ch, bool keepRight, bool keepBottom) {
  const int32_t w = cw + kToolExtraW, h = ch + kToolExtraH;
  // With keepRight the right edge stays put and x shifts by the change in width; otherwise the
  // left edge stays.
  const int32_t x = keepRight ? window.Right() - w : window.X;
  const int32_t y = keepBottom ? window.Bottom() - h : window.Y;
  return {x, y, w, h};
}

}  // namespace

Rect CloseButtonRect(int32_t windowW) {
  // For a window 200 wide this is {180, 3, 17, 17}.
  return {windowW - kCloseFromRight, kCloseTop, kCloseSize, kCloseSize};
}

FrameZone ZoneAt(int32_t x, int32_t y, int32_t w, int32_t h) {
  // The close button wins over the border under it, so pressing it never starts a resize.
  if (CloseButtonRect(w).Contains(x, y)) return FrameZone::kNone;
  const bool left = x >= 0 && x < kEdge;
  const bool right = x >= w - kEdge && x < w;
  const bool top = y >= 0 && y < kEdge;
  const bool bottom = y >= h - kEdge && y < h;
  // Corners are tested first, so a point kEdge deep on two edges resizes both; points outside 0..w
  // by 0..h give kNone.
  if (left && top) return FrameZone::kTopLeft;
  if (right && top) return FrameZone::kTopRight;
  if (left && bottom) return FrameZone::kBottomLeft;
  if (right && bottom) return FrameZone::kBottomRight;
  if (top && x >= kEdge && x < w - kEdge) return FrameZone::kTop;
  if (bottom && x >= kEdge && x < w - kEdge) return FrameZone::kBottom;
  // Side edges count only from kToolCaption down, so a side point beside the caption, below the
  // corner, gives kNone.
  if (left && y >= kToolCaption) return FrameZone::kLeft;
  if (right && y >= kToolCaption) return FrameZone::kRight;
  return FrameZone::kNone;
}

Rect DragPocketFrame(FrameZone zone, const Rect& window, const FrameDrag& d, Size board) {
  const int32_t cw = window.W - kToolExtraW, ch = window.H - kToolExtraH;
  const bool xMoved = d.At.X != d.Last.X;
  const bool yMoved = d.At.Y != d.Last.Y;
  const bool moved = xMoved || yMoved;
  const int32_t fromPressW = cw + d.Press.X - d.At.X, fromLastW = cw + d.At.X - d.Last.X;
  const int32_t fromPressH = ch + d.Press.Y - d.At.Y, fromLastH = ch + d.At.Y - d.Last.Y;
  int32_t w = cw, h = ch;
  bool keepRight = false, keepBottom = false;
  switch (zone) {
    case FrameZone::kNone:
      // The caption and anything off the border move the window by the whole offset from Press and
      // keep its size.
      return window.Moved(d.At.X - d.Press.X, d.At.Y - d.Press.Y);
    case FrameZone::kLeft:
      w = fromPressW;
      keepRight = true;
      break;
    case FrameZone::kRight:
      // Right and bottom change only when their axis moved, corners only when the pointer moved at
      // all. Example: content 200 wide, Last.X 300, At.X 310 gives 210.
      if (xMoved) w = fromLastW;
      break;
    case FrameZone::kTop:
      h = fromPressH;
      keepBottom = true;
      break;
    case FrameZone::kBottom:
      if (yMoved) h = fromLastH;
      break;
    case FrameZone::kTopLeft:
      if (moved) w = fromPressW, h = fromPressH;
      keepRight = keepBottom = true;
      break;
    case FrameZone::kTopRight:
      if (moved) w = fromLastW, h = fromPressH;
      keepBottom = true;
      break;
    case FrameZone::kBottomLeft:
      if (moved) w = fromPressW, h = fromLastH;
      keepRight = true;
      break;
    case FrameZone::kBottomRight:
      if (moved) w = fromLastW, h = fromLastH;
      break;
  }
  w = Limit(w, kPocketMinView, board.W);
  h = Limit(h, kPocketMinView, board.H);
  return Resized(window, w, h, keepRight, keepBottom);
}

Rect DragThumbnailFrame(FrameZone zone, const Rect& window, const FrameDrag& d, Size picture) {
  const int32_t cw = window.W - kToolExtraW, ch = window.H - kToolExtraH;
  const bool xMoved = d.At.X != d.Last.X;
  const bool yMoved = d.At.Y != d.Last.Y;
  const bool moved = xMoved || yMoved;
  // At least 1, so the proportion below never divides by zero.
  const int32_t pw = std::max(picture.W, 1), ph = std::max(picture.H, 1);
  std::optional<int32_t> width, height;
  bool keepRight = false, keepBottom = false;
  switch (zone) {
    case FrameZone::kNone:
      return window.Moved(d.At.X - d.Press.X, d.At.Y - d.Press.Y);
    case FrameZone::kLeft:
      width = cw + d.Press.X - d.At.X;
      keepRight = true;
      break;
    case FrameZone::kBottomLeft:
      if (moved) width = cw + d.Press.X - d.At.X;
      keepRight = true;
      break;
    case FrameZone::kRight:
      if (xMoved) width = cw + d.At.X - d.Last.X;
      break;
    case FrameZone::kBottomRight:
      if (moved) width = cw + d.At.X - d.Last.X;
      break;
    case FrameZone::kTop:
      height = ch + d.Press.Y - d.At.Y;
      keepBottom = true;
      break;
    case FrameZone::kBottom:
      if (yMoved) height = ch + d.At.Y - d.Last.Y;
      break;
    case FrameZone::kTopLeft:
      if (moved) width = cw + d.Press.X - d.At.X;
      keepRight = keepBottom = true;
      break;
    case FrameZone::kTopRight:
      if (moved) width = cw + d.At.X - d.Last.X;
      keepBottom = true;
      break;
  }
  int32_t w = cw, h = ch;
  // Width wins, and every zone that sets one, corners included, lets the height follow; with
  // neither set the window keeps its bounds. Example: picture 800 x 600, width 150 gives height
  // 600 * 150 / 800 = 112.
  if (width) {
    w = Limit(*width, kThumbMin, pw / 2);
    // 64-bit product so ph * w cannot overflow.
    h = static_cast<int32_t>(int64_t{ph} * w / pw);
  } else if (height) {
    h = Limit(*height, kThumbMin, ph / 2);
    w = static_cast<int32_t>(int64_t{pw} * h / ph);
  } else {
    return window;
  }
  return Resized(window, w, h, keepRight, keepBottom);
}

}  // namespace orvik
