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

int32_t Limit(int32_t v, int32_t lo, int32_t hi) {
  return std::clamp(v, lo, std::max(lo, hi));
}

// Bounds whose content (the window less the borders) becomes cw x ch, keeping the right edge
// when keepRight and the bottom edge when keepBottom.
Rect Resized(const Rect& window, int32_t cw, int32_t ch, bool keepRight, bool keepBottom) {
  const int32_t w = cw + kToolExtraW, h = ch + kToolExtraH;
  const int32_t x = keepRight ? window.Right() - w : window.X;
  const int32_t y = keepBottom ? window.Bottom() - h : window.Y;
  return {x, y, w, h};
}

}  // namespace

Rect CloseButtonRect(int32_t windowW) {
  return {windowW - kCloseFromRight, kCloseTop, kCloseSize, kCloseSize};
}

FrameZone ZoneAt(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (CloseButtonRect(w).Contains(x, y)) return FrameZone::kNone;
  const bool left = x >= 0 && x < kEdge;
  const bool right = x >= w - kEdge && x < w;
  const bool top = y >= 0 && y < kEdge;
  const bool bottom = y >= h - kEdge && y < h;
  if (left && top) return FrameZone::kTopLeft;
  if (right && top) return FrameZone::kTopRight;
  if (left && bottom) return FrameZone::kBottomLeft;
  if (right && bottom) return FrameZone::kBottomRight;
  if (top && x >= kEdge && x < w - kEdge) return FrameZone::kTop;
  if (bottom && x >= kEdge && x < w - kEdge) return FrameZone::kBottom;
  if (left && y >= kToolCaption) return FrameZone::kLeft;
  if (right && y >= kToolCaption) return FrameZone::kRight;
  return FrameZone::kNone;
}

namespace {

// What a drag on a zone asks of the window's content: a new width and a new height (none
// where the zone does not drive that side, or the pointer has not moved the way it reads), and
// the edges that stay.
struct ZoneDrag {
  std::optional<int32_t> W;
  std::optional<int32_t> H;
  bool KeepRight = false;
  bool KeepBottom = false;
};

ZoneDrag ReadZoneDrag(FrameZone zone, const Rect& window, const FrameDrag& d) {
  const int32_t cw = window.W - kToolExtraW, ch = window.H - kToolExtraH;
  const bool xMoved = d.At.X != d.Last.X;
  const bool yMoved = d.At.Y != d.Last.Y;
  const bool moved = xMoved || yMoved;
  // The left and top edges move with the window, so they go by the press point; the right and
  // bottom ones by the previous point.
  const int32_t fromPressW = cw + d.Press.X - d.At.X, fromLastW = cw + d.At.X - d.Last.X;
  const int32_t fromPressH = ch + d.Press.Y - d.At.Y, fromLastH = ch + d.At.Y - d.Last.Y;
  ZoneDrag z;
  switch (zone) {
    case FrameZone::kNone:
      break;
    case FrameZone::kLeft:
      z.W = fromPressW;
      z.KeepRight = true;
      break;
    case FrameZone::kRight:
      if (xMoved) z.W = fromLastW;
      break;
    case FrameZone::kTop:
      z.H = fromPressH;
      z.KeepBottom = true;
      break;
    case FrameZone::kBottom:
      if (yMoved) z.H = fromLastH;
      break;
    case FrameZone::kTopLeft:
      if (moved) z.W = fromPressW, z.H = fromPressH;
      z.KeepRight = z.KeepBottom = true;
      break;
    case FrameZone::kTopRight:
      if (moved) z.W = fromLastW, z.H = fromPressH;
      z.KeepBottom = true;
      break;
    case FrameZone::kBottomLeft:
      if (moved) z.W = fromPressW, z.H = fromLastH;
      z.KeepRight = true;
      break;
    case FrameZone::kBottomRight:
      if (moved) z.W = fromLastW, z.H = fromLastH;
      break;
  }
  return z;
}

}  // namespace

Rect DragPocketFrame(FrameZone zone, const Rect& window, const FrameDrag& d, Size board) {
  if (zone == FrameZone::kNone) return window.Moved(d.At.X - d.Press.X, d.At.Y - d.Press.Y);
  const ZoneDrag z = ReadZoneDrag(zone, window, d);
  const int32_t w = Limit(z.W.value_or(window.W - kToolExtraW), kPocketMinView, board.W);
  const int32_t h = Limit(z.H.value_or(window.H - kToolExtraH), kPocketMinView, board.H);
  return Resized(window, w, h, z.KeepRight, z.KeepBottom);
}

Rect DragThumbnailFrame(FrameZone zone, const Rect& window, const FrameDrag& d, Size picture) {
  if (zone == FrameZone::kNone) return window.Moved(d.At.X - d.Press.X, d.At.Y - d.Press.Y);
  const ZoneDrag z = ReadZoneDrag(zone, window, d);
  const int32_t pw = std::max(picture.W, 1), ph = std::max(picture.H, 1);
  // One side drives, the width where the zone has one; the other keeps the proportions.
  int32_t w = 0, h = 0;
  if (z.W) {
    w = Limit(*z.W, kThumbMin, pw / 2);
    h = static_cast<int32_t>(int64_t{ph} * w / pw);
  } else if (z.H) {
    h = Limit(*z.H, kThumbMin, ph / 2);
    w = static_cast<int32_t>(int64_t{pw} * h / ph);
  } else {
    return window;
  }
  return Resized(window, w, h, z.KeepRight, z.KeepBottom);
}

}  // namespace orvik
