// A 24-bit picture in memory with direct pixel access. Rows are stored top-down, 3 bytes per
// pixel in the order blue, green, red, each row padded to a multiple of 4 bytes (Stride).
// Code that walks rows uses RowPtr so that the row order stays a detail of the buffer.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "image/rect.h"

namespace orvik {

// A colour as 0x00BBGGRR: red in the low byte, so blue is the first byte of a pixel in memory.
using ColorValue = int32_t;

inline constexpr ColorValue RGB(int r, int g, int b) {
  return r | (g << 8) | (b << 16);
}
inline constexpr ColorValue kBlack = 0;
inline constexpr ColorValue kWhite = 0xFFFFFF;

// Limits on what any buffer may hold: a picture beyond them is refused, not allocated.
inline constexpr int32_t kMaxImageDimension = 65535;
inline constexpr int64_t kMaxImageBytes = int64_t{1} << 30;

// A buffer's pixels: small ones come from calloc, large ones are mapped from the system
// (MappedBytes long).
struct PixelsDeleter {
  size_t MappedBytes = 0;
  void operator()(uint8_t* p) const;
};

struct ImageBuffer {
  int32_t Stride = 0;  // bytes per row, a multiple of 4
  int32_t Width = 0;   // 0 marks an empty buffer
  int32_t Height = 0;
  int64_t Size = 0;  // Stride * Height
  uint8_t* Bits = nullptr;

  ImageBuffer() = default;
  ImageBuffer(ImageBuffer&&) noexcept = default;
  ImageBuffer& operator=(ImageBuffer&&) noexcept = default;
  // Pictures are large: copies are made on purpose, with CopyFromBitmap.
  ImageBuffer(const ImageBuffer&) = delete;
  ImageBuffer& operator=(const ImageBuffer&) = delete;

  std::unique_ptr<uint8_t, PixelsDeleter> Storage;
};

// Pixels that live elsewhere (a decoder's output, a window's image): 24-bit, blue-green-red,
// rows top-down Stride bytes apart.
struct BitmapView {
  const uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Stride = 0;
};

// Bytes per row of a 24-bit picture of width w.
inline int32_t StrideFor(int32_t w) {
  return (w * 3 + 3) & ~3;
}

// Whether a w x h buffer is within the limits above (and both sides are positive).
bool BufferSizeAllowed(int64_t w, int64_t h);

// Frees the old pixels, then makes a w x h buffer with every byte 0. Returns false, leaving the
// buffer empty, when the size is not positive or beyond the limits.
bool CreateBuffer(ImageBuffer& buf, int32_t w, int32_t h);
void FreeBuffer(ImageBuffer& buf);

inline uint8_t* RowPtr(ImageBuffer& buf, int32_t y) {
  return buf.Bits + static_cast<int64_t>(y) * buf.Stride;
}
inline const uint8_t* RowPtr(const ImageBuffer& buf, int32_t y) {
  return buf.Bits + static_cast<int64_t>(y) * buf.Stride;
}
inline uint8_t* PixelPtr(ImageBuffer& buf, int32_t x, int32_t y) {
  return RowPtr(buf, y) + 3 * x;
}
inline const uint8_t* PixelPtr(const ImageBuffer& buf, int32_t x, int32_t y) {
  return RowPtr(buf, y) + 3 * x;
}

inline ColorValue ReadColor(const uint8_t* p) {
  return p[2] | (p[1] << 8) | (p[0] << 16);
}
inline void WriteColor(uint8_t* p, ColorValue c) {
  p[0] = static_cast<uint8_t>(c >> 16);
  p[1] = static_cast<uint8_t>(c >> 8);
  p[2] = static_cast<uint8_t>(c);
}

// -1 outside the buffer.
inline ColorValue GetPixel(const ImageBuffer& buf, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= buf.Width || y >= buf.Height) return -1;
  return ReadColor(PixelPtr(buf, x, y));
}
// No range check: callers keep inside the buffer.
inline void SetPixel(ImageBuffer& buf, int32_t x, int32_t y, ColorValue c) {
  WriteColor(PixelPtr(buf, x, y), c);
}

inline uint8_t ClampByte(int value) {
  return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Alpha is laid over white rather than dropped: the colour under a fully transparent pixel is
// whatever the encoder left there (often black or leftovers of an edit), while a cut-out or a
// logo is drawn to be seen on a light page.
inline uint8_t OverWhite(uint8_t c, uint8_t a) {
  return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
}

// A row of blue-green-red-alpha pixels laid over white into blue-green-red.
void BgraOverWhite(const uint8_t* bgra, uint8_t* bgr, int32_t width);

inline BitmapView ViewOf(const ImageBuffer& buf) {
  return BitmapView{buf.Bits, buf.Width, buf.Height, buf.Stride};
}

// Makes buf a copy of the picture, at its size. False when the picture is empty or too large.
bool CopyFromBitmap(ImageBuffer& buf, const BitmapView& picture);

// Resamples src into dst at dst's existing size: bilinear, in 15-bit fixed point.
void ScaleBilinear(ImageBuffer& dst, const ImageBuffer& src);

// dst becomes src at half its size (at least one pixel), each pixel the mean of the 2 x 2
// pixels it covers: an odd last row or column of src is left out. False when dst cannot be made.
bool HalveBox(ImageBuffer& dst, const ImageBuffer& src);

// A quarter turn clockwise: dst becomes src.Height x src.Width.
bool RotateClockwise(ImageBuffer& dst, const ImageBuffer& src);

// A quarter turn of all but the m-pixel margin at the right and bottom of src; the margin of
// dst (again at its right and bottom) is black.
bool RotateClockwiseMargin(ImageBuffer& dst, const ImageBuffer& src, int32_t m);

// A one-pixel line including both ends, clipped to the buffer.
void DrawLine(ImageBuffer& buf, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorValue c);

// Fills the 4-connected region of the seed pixel's colour. When extent is given, it receives
// the smallest rectangle holding the seed and every filled pixel.
void FloodFill(ImageBuffer& buf, Point seed, ColorValue c, Rect* extent = nullptr);

// The whole of a buffer as a rectangle.
inline Rect WholeOf(const ImageBuffer& buf) {
  return {0, 0, buf.Width, buf.Height};
}

// Rectangle helpers, clipped to the buffers.
void FillRect(ImageBuffer& buf, const Rect& r, ColorValue c);
// The pixels of from in src to the same size at to in dst.
void CopyRect(ImageBuffer& dst, Point to, const ImageBuffer& src, const Rect& from);
// The same, leaving out the pixels of the key colour.
void BlitTransparent(ImageBuffer& dst, Point to, const ImageBuffer& src, const Rect& from,
                     ColorValue key);

}  // namespace orvik
