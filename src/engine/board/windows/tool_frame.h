// The frame of a floating tool window (a pocket, the thumbnail): which part of it is under the
// pointer, and how the window's bounds follow the pointer when that part is dragged.
#pragma once

#include "image/rect.h"

namespace orvik {

enum class FrameZone {
  kNone,  // the caption and the rest: dragging moves the window
  kLeft,
  kRight,
  kTop,
  kBottom,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
};

// The close button's place on a window w pixels wide.
Rect CloseButtonRect(int32_t windowW);

// The zone at (x, y) of a window of w x h: the 4-pixel edges (the side edges from below the
// caption), their 4 x 4 corners; the close button and everything else is kNone.
FrameZone ZoneAt(int32_t x, int32_t y, int32_t w, int32_t h);

// A drag on the frame: where the button went down, the previous point and this one, in window
// coordinates (the window moves and resizes under the pointer, so the left and top edges go by
// the press point and the right and bottom ones by the previous point).
struct FrameDrag {
  Point Press;
  Point Last;
  Point At;
};

// A pocket's new bounds (on screen) when `zone` is dragged: its scroll box (the window less
// the borders) stays between 100 and the board in each direction; the edges opposite the
// dragged ones stay. kNone moves the window.
Rect DragPocketFrame(FrameZone zone, const Rect& window, const FrameDrag& d, Size board);

// The thumbnail's: its picture keeps the proportions of a picture of `picture` size, its
// driving side between 32 and half the picture's.
Rect DragThumbnailFrame(FrameZone zone, const Rect& window, const FrameDrag& d, Size picture);

}  // namespace orvik
