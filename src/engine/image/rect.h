// Points, sizes and rectangles in pixels: the one rectangle type of the program.
//
// A Rect covers the pixels X <= x < X + W and Y <= y < Y + H. Right() and Bottom() are the
// first column and row past it; LastX() and LastY() the last ones inside. It is empty when W or
// H is not positive. Records that are file formats store inclusive corners (the cut area of a
// game) or a corner and a size (a piece's box); they are converted where they are read.
#pragma once

#include <algorithm>
#include <cstdint>

namespace orvik {

struct Point {
  int32_t X = 0;
  int32_t Y = 0;

  bool operator==(const Point&) const = default;
};

struct Size {
  int32_t W = 0;
  int32_t H = 0;

  bool operator==(const Size&) const = default;
};

struct Rect {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t W = 0;
  int32_t H = 0;

  constexpr int32_t Right() const { return X + W; }
  constexpr int32_t Bottom() const { return Y + H; }
  constexpr int32_t LastX() const { return X + W - 1; }
  constexpr int32_t LastY() const { return Y + H - 1; }
  constexpr bool IsEmpty() const { return W <= 0 || H <= 0; }
  // 64-bit sums: pieces thrown far off the board must not overflow the test.
  constexpr bool Contains(int64_t x, int64_t y) const {
    return x >= X && y >= Y && x < int64_t{X} + W && y < int64_t{Y} + H;
  }
  constexpr Point TopLeft() const { return {X, Y}; }
  constexpr Rect Moved(int32_t dx, int32_t dy) const { return {X + dx, Y + dy, W, H}; }

  bool operator==(const Rect&) const = default;
};

// The rectangle from (left, top) to (right, bottom), both corners inside it.
constexpr Rect RectFromCorners(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {left, top, right - left + 1, bottom - top + 1};
}

// The pixels inside both; empty (all zero) when they do not meet.
constexpr Rect Intersect(const Rect& a, const Rect& b) {
  const int64_t x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
  const int64_t x1 = std::min(int64_t{a.X} + a.W, int64_t{b.X} + b.W);
  const int64_t y1 = std::min(int64_t{a.Y} + a.H, int64_t{b.Y} + b.H);
  if (x1 <= x0 || y1 <= y0) return Rect{};
  return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
          static_cast<int32_t>(y1 - y0)};
}

// The smallest rectangle holding both; an empty one counts as nothing.
constexpr Rect Union(const Rect& a, const Rect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  const int32_t x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
  return {x0, y0, std::max(a.Right(), b.Right()) - x0, std::max(a.Bottom(), b.Bottom()) - y0};
}

// Whether inner lies wholly inside outer.
constexpr bool Inside(const Rect& inner, const Rect& outer) {
  return inner.X >= outer.X && inner.Y >= outer.Y && inner.Right() <= outer.Right() &&
         inner.Bottom() <= outer.Bottom();
}

// Grows r to hold the pixel (x, y); an empty r becomes that pixel.
constexpr Rect Including(const Rect& r, int32_t x, int32_t y) {
  return Union(r, Rect{x, y, 1, 1});
}

// The size a picture gets when fitted into an area: scaled down, keeping its proportions, when
// it does not fit; never enlarged; at least one pixel each way, so that a strip never vanishes.
Size FitSize(Size picture, Size area);

// Where a rectangle of a w x h picture lies after the picture turned r quarter turns clockwise.
// The mask buffers carry a margin at their right and bottom that turns with them, so the same
// formula serves the pictures and the masks.
Rect RotatedRect(const Rect& r, int rotation, Size picture);

}  // namespace orvik
