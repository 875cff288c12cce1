/*
 * Works out the size a picture gets when fitted into an area, and where a rectangle lies after its
 * picture is turned.
 */
#include "image/rect.h"

namespace orvik {

Size FitSize(Size picture, Size area) {
  const int32_t w = picture.W, h = picture.H;
  if (w <= 0 || h <= 0 || area.W <= 0 || area.H <= 0 || (area.W >= w && area.H >= h)) {
    return picture;
  }
  Size fit;
  // Comparing proportions picks the side that binds. A 400x100 picture in a 200x200 area has 4
  // against 1, so its width binds and it becomes 200x50.
  if (static_cast<double>(area.W) / area.H > static_cast<double>(w) / h) {
    fit = {static_cast<int32_t>(int64_t{area.H} * w / h), area.H};
  } else {
    fit = {area.W, static_cast<int32_t>(int64_t{area.W} * h / w)};
  }
  return {std::max(fit.W, 1), std::max(fit.H, 1)};
}

Rect RotatedRect(const Rect& s, int rotation, Size picture) {
  const int32_t w = picture.W, h = picture.H;
  switch (rotation & 3) {
    case 1:
      // A quarter turn clockwise puts the rectangle's bottom edge on its left, at h - Y - H, and
      // swaps width and height.
      return {h - s.Y - s.H, s.X, s.H, s.W};
    case 2:
      return {w - s.X - s.W, h - s.Y - s.H, s.W, s.H};
    case 3:
      return {s.Y, w - s.X - s.W, s.H, s.W};
    default:
      return s;
  }
}

}  // namespace orvik
