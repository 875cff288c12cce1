#include "image/image_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvik {

bool BufferSizeAllowed(int64_t w, int64_t h) {
  if (w <= 0 || h <= 0 || w > kMaxImageDimension || h > kMaxImageDimension) return false;
  return StrideFor(static_cast<int32_t>(w)) * h <= kMaxImageBytes;
}

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Pictures, masks and window buffers of this size or more are mapped in huge pages.
constexpr int64_t kMappedFrom = int64_t{8} << 20;

// Zeroed memory on huge-page boundaries, offered to the kernel for huge pages: the first
// touch of a fresh 4 KiB page costs more than the work most passes do on it, and a picture
// buffer is touched all over right after it is made.
uint8_t* MapPixels(size_t bytes) {
  const size_t span = bytes + kHugePage;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const size_t tail = start + span - (aligned + bytes);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  auto* bits = reinterpret_cast<uint8_t*>(aligned);
  madvise(bits, bytes, MADV_HUGEPAGE);
  return bits;
}

}  // namespace

void PixelsDeleter::operator()(uint8_t* p) const {
  if (MappedBytes > 0) {
    munmap(p, MappedBytes);
  } else {
    std::free(p);
  }
}

bool CreateBuffer(ImageBuffer& buf, int32_t w, int32_t h) {
  FreeBuffer(buf);
  if (!BufferSizeAllowed(w, h)) return false;
  const int32_t stride = StrideFor(w);
  const int64_t size = static_cast<int64_t>(stride) * h;
  if (size >= kMappedFrom) {
    const size_t mapped = (static_cast<size_t>(size) + kHugePage - 1) & ~(kHugePage - 1);
    uint8_t* bits = MapPixels(mapped);
    if (bits == nullptr) return false;
    buf.Storage = std::unique_ptr<uint8_t, PixelsDeleter>(bits, PixelsDeleter{mapped});
  } else {
    // calloc: zeroed pages come from the system without a pass over them.
    auto* bits = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 1));
    if (bits == nullptr) return false;
    // A fresh deleter: the one of a mapped buffer held before would unmap this memory.
    buf.Storage = std::unique_ptr<uint8_t, PixelsDeleter>(bits, {});
  }
  uint8_t* bits = buf.Storage.get();
  buf.Bits = bits;
  buf.Stride = stride;
  buf.Width = w;
  buf.Height = h;
  buf.Size = size;
  return true;
}

void BgraOverWhite(const uint8_t* bgra, uint8_t* bgr, int32_t width) {
  for (int32_t x = 0; x < width; ++x, bgra += 4, bgr += 3) {
    bgr[0] = OverWhite(bgra[0], bgra[3]);
    bgr[1] = OverWhite(bgra[1], bgra[3]);
    bgr[2] = OverWhite(bgra[2], bgra[3]);
  }
}

void FreeBuffer(ImageBuffer& buf) {
  buf.Storage.reset();
  buf.Bits = nullptr;
  buf.Stride = 0;
  buf.Width = 0;
  buf.Height = 0;
  buf.Size = 0;
}

bool CopyFromBitmap(ImageBuffer& buf, const BitmapView& picture) {
  if (picture.Bits == nullptr || !CreateBuffer(buf, picture.Width, picture.Height)) {
    FreeBuffer(buf);
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(picture.Width) * 3;
  for (int32_t y = 0; y < picture.Height; ++y) {
    std::memcpy(RowPtr(buf, y), picture.Bits + static_cast<int64_t>(y) * picture.Stride, rowBytes);
  }
  return true;
}

bool HalveBox(ImageBuffer& dst, const ImageBuffer& src) {
  if (src.Width <= 0 || src.Height <= 0) return false;
  const int32_t w = std::max(src.Width / 2, 1), h = std::max(src.Height / 2, 1);
  if (!CreateBuffer(dst, w, h)) return false;
  // A source one pixel wide or high counts its only column or row twice.
  const int32_t right = src.Width > 1 ? 3 : 0;
  for (int32_t i = 0; i < h; ++i) {
    const uint8_t* top = RowPtr(src, 2 * i);
    const uint8_t* bottom = RowPtr(src, std::min(2 * i + 1, src.Height - 1));
    uint8_t* out = RowPtr(dst, i);
    for (int32_t j = 0; j < 3 * w; j += 3) {
      const int32_t at = 2 * j;
      for (int c = 0; c < 3; ++c) {
        out[j + c] = static_cast<uint8_t>(
            (top[at + c] + top[at + right + c] + bottom[at + c] + bottom[at + right + c] + 2) >> 2);
      }
    }
  }
  return true;
}

void ScaleBilinear(ImageBuffer& dst, const ImageBuffer& src) {
  if (dst.Width <= 0 || src.Width <= 0 || dst.Height <= 0 || src.Height <= 0) return;
  const int64_t stepX = (static_cast<int64_t>(src.Width - 1) << 15) / dst.Width;
  const int64_t stepY = (static_cast<int64_t>(src.Height - 1) << 15) / dst.Height;

  // Per destination column: byte offsets of the two source columns and the weight.
  // The right column is held at the last one, which only matters for a 1-pixel-wide source
  // (its weight is then 0, but it must not be read from beyond the row).
  std::vector<int32_t> off0(dst.Width), off1(dst.Width), fxs(dst.Width);
  for (int32_t j = 0; j < dst.Width; ++j) {
    const int64_t sx = j * stepX;
    const int32_t x0 = static_cast<int32_t>(sx >> 15);
    off0[j] = 3 * x0;
    off1[j] = 3 * std::min(x0 + 1, src.Width - 1);
    fxs[j] = static_cast<int32_t>(sx & 0x7FFF);
  }

  for (int32_t i = 0; i < dst.Height; ++i) {
    const int64_t sy = i * stepY;
    const int32_t row0 = static_cast<int32_t>(sy >> 15);
    const int32_t row1 = row0 + 1 < src.Height ? row0 + 1 : row0;
    const int32_t fy = static_cast<int32_t>(sy & 0x7FFF);
    const uint8_t* top = RowPtr(src, row0);
    const uint8_t* bottom = RowPtr(src, row1);
    uint8_t* out = RowPtr(dst, i);
    for (int32_t j = 0; j < dst.Width; ++j, out += 3) {
      const int32_t fx = fxs[j];
      const int32_t wTR = (fx * (0x8000 - fy)) >> 15;
      const int32_t wTL = (0x8000 - fy) - wTR;
      const int32_t wBR = (fx * fy) >> 15;
      const int32_t wBL = fy - wBR;
      const uint8_t* tl = top + off0[j];
      const uint8_t* tr = top + off1[j];
      const uint8_t* bl = bottom + off0[j];
      const uint8_t* br = bottom + off1[j];
      for (int c = 0; c < 3; ++c) {
        out[c] =
            static_cast<uint8_t>((tl[c] * wTL + tr[c] * wTR + bl[c] * wBL + br[c] * wBR) >> 15);
      }
    }
  }
}

namespace {

// Turns the top-left w x h pixels of src a quarter clockwise into the top-left h x w of dst:
// dst(h - 1 - y, x) = src(x, y). Works in square tiles so that both sides stay in cache.
void RotateRegion(ImageBuffer& dst, const ImageBuffer& src, int32_t w, int32_t h) {
  constexpr int32_t kTile = 32;
  for (int32_t y0 = 0; y0 < h; y0 += kTile) {
    const int32_t y1 = std::min(y0 + kTile, h);
    for (int32_t x0 = 0; x0 < w; x0 += kTile) {
      const int32_t x1 = std::min(x0 + kTile, w);
      for (int32_t x = x0; x < x1; ++x) {
        uint8_t* out = RowPtr(dst, x) + 3 * (h - 1 - y0);
        for (int32_t y = y0; y < y1; ++y, out -= 3) {
          const uint8_t* in = PixelPtr(src, x, y);
          out[0] = in[0];
          out[1] = in[1];
          out[2] = in[2];
        }
      }
    }
  }
}

}  // namespace

bool RotateClockwise(ImageBuffer& dst, const ImageBuffer& src) {
  if (&dst == &src || !CreateBuffer(dst, src.Height, src.Width)) return false;
  RotateRegion(dst, src, src.Width, src.Height);
  return true;
}

bool RotateClockwiseMargin(ImageBuffer& dst, const ImageBuffer& src, int32_t m) {
  if (&dst == &src || !CreateBuffer(dst, src.Height, src.Width)) return false;
  m = std::clamp(m, 0, std::min(src.Width, src.Height));
  // CreateBuffer zeroes the pixels, so the margin is already black.
  RotateRegion(dst, src, src.Width - m, src.Height - m);
  return true;
}

void DrawLine(ImageBuffer& buf, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorValue c) {
  const int32_t w = buf.Width;
  const int32_t h = buf.Height;
  auto plot = [&](int32_t x, int32_t y) {
    if (x >= 0 && y >= 0 && x < w && y < h) SetPixel(buf, x, y, c);
  };
  if (x1 == x2 && y1 == y2) {
    plot(x1, y1);
    return;
  }
  if (x1 == x2 || y1 == y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // A run that starts on the last row or column is dropped, as the original line
    // routine did; outlines are drawn knowing this.
    if (x1 == x2) {
      if (x1 < 0 || x1 >= w || y1 >= h - 1 || y2 < 0) return;
      y1 = std::max(y1, 0);
      y2 = std::min(y2, h - 1);
      for (int32_t y = y1; y <= y2; ++y) SetPixel(buf, x1, y, c);
    } else {
      if (y1 < 0 || y1 >= h || x1 >= w - 1 || x2 < 0) return;
      x1 = std::max(x1, 0);
      x2 = std::min(x2, w - 1);
      uint8_t* p = PixelPtr(buf, x1, y1);
      for (int32_t x = x1; x <= x2; ++x, p += 3) WriteColor(p, c);
    }
    return;
  }
  // Bresenham in 64-bit error terms: long lines cannot overflow them.
  const int64_t adx = std::abs(static_cast<int64_t>(x2) - x1);
  const int64_t ady = std::abs(static_cast<int64_t>(y2) - y1);
  const int32_t sx = x2 > x1 ? 1 : -1;
  const int32_t sy = y2 > y1 ? 1 : -1;
  int32_t x = x1;
  int32_t y = y1;
  plot(x, y);
  if (adx > ady) {
    int64_t err = 2 * ady - adx;
    while (x != x2) {
      x += sx;
      if (err >= 0) {
        y += sy;
        err += 2 * ady - 2 * adx;
      } else {
        err += 2 * ady;
      }
      plot(x, y);
    }
  } else {
    int64_t err = 2 * adx - ady;
    while (y != y2) {
      if (err >= 0) {
        x += sx;
        err += 2 * adx - 2 * ady;
      } else {
        err += 2 * adx;
      }
      y += sy;
      plot(x, y);
    }
  }
}

void FloodFill(ImageBuffer& buf, Point seed, ColorValue c, Rect* extent) {
  const int32_t x = seed.X, y = seed.Y;
  const ColorValue old = GetPixel(buf, x, y);
  if (old == c || old < 0) {
    if (extent != nullptr) *extent = {x, y, 1, 1};
    return;
  }
  // Inclusive while the fill runs: the extremes are what the loop meets.
  int32_t boxLeft = x, boxTop = y, boxRight = x, boxBottom = y;
  const int32_t w = buf.Width;
  const int32_t h = buf.Height;
  const uint8_t ob = static_cast<uint8_t>(old >> 16), og = static_cast<uint8_t>(old >> 8),
                orr = static_cast<uint8_t>(old);
  auto isOld = [&](const uint8_t* p) { return p[0] == ob && p[1] == og && p[2] == orr; };

  // A span [left, right] on row y whose neighbours on row y + dir are still to be explored.
  struct Span {
    int32_t Left, Right, Y, Dir;
  };
  std::vector<Span> stack;
  stack.reserve(256);

  // The run through the seed.
  int32_t left = x;
  int32_t right = x;
  {
    uint8_t* row = RowPtr(buf, y);
    while (left > 0 && isOld(row + 3 * (left - 1))) --left;
    while (right < w - 1 && isOld(row + 3 * (right + 1))) ++right;
    for (int32_t i = left; i <= right; ++i) WriteColor(row + 3 * i, c);
    boxLeft = std::min(boxLeft, left);
    boxRight = std::max(boxRight, right);
  }
  stack.push_back({left, right, y, +1});
  stack.push_back({left, right, y, -1});

  while (!stack.empty()) {
    const Span s = stack.back();
    stack.pop_back();
    const int32_t ny = s.Y + s.Dir;
    if (ny < 0 || ny >= h) continue;
    uint8_t* row = RowPtr(buf, ny);
    int32_t i = s.Left;
    // A run may begin left of the span: extend it leftwards first.
    if (isOld(row + 3 * i)) {
      while (i > 0 && isOld(row + 3 * (i - 1))) --i;
    }
    while (i <= s.Right) {
      if (!isOld(row + 3 * i)) {
        ++i;
        continue;
      }
      const int32_t runLeft = i;
      uint8_t* p = row + 3 * i;
      while (i < w && isOld(p)) {
        WriteColor(p, c);
        ++i;
        p += 3;
      }
      const int32_t runRight = i - 1;
      boxLeft = std::min(boxLeft, runLeft);
      boxRight = std::max(boxRight, runRight);
      boxTop = std::min(boxTop, ny);
      boxBottom = std::max(boxBottom, ny);
      stack.push_back({runLeft, runRight, ny, s.Dir});
      // Parts of the run beyond the span it came from may leak back around a corner.
      if (runLeft < s.Left) stack.push_back({runLeft, s.Left - 1, ny, -s.Dir});
      if (runRight > s.Right) stack.push_back({s.Right + 1, runRight, ny, -s.Dir});
    }
  }
  if (extent != nullptr) *extent = RectFromCorners(boxLeft, boxTop, boxRight, boxBottom);
}

void FillRect(ImageBuffer& buf, const Rect& r, ColorValue c) {
  const int32_t x = r.X, y = r.Y, w = r.W, h = r.H;
  const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{x} + w, buf.Width);
  const int64_t y1 = std::min<int64_t>(int64_t{y} + h, buf.Height);
  if (x0 >= x1 || y0 >= y1) return;
  const uint8_t px[3] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                         static_cast<uint8_t>(c)};
  uint8_t* first = PixelPtr(buf, static_cast<int32_t>(x0), static_cast<int32_t>(y0));
  for (int64_t i = 0; i < x1 - x0; ++i) std::memcpy(first + 3 * i, px, 3);
  const size_t rowBytes = static_cast<size_t>(x1 - x0) * 3;
  for (int64_t row = y0 + 1; row < y1; ++row) {
    std::memcpy(PixelPtr(buf, static_cast<int32_t>(x0), static_cast<int32_t>(row)), first,
                rowBytes);
  }
}

namespace {

// A block copy clipped to both buffers: where it starts in each and how large it stays.
struct ClippedBlock {
  int32_t DstX, DstY, SrcX, SrcY, W, H;
};

bool ClipBlock(const ImageBuffer& dst, Point to, const ImageBuffer& src, const Rect& from,
               ClippedBlock& out) {
  int64_t ddx = to.X, ddy = to.Y, ssx = from.X, ssy = from.Y, ww = from.W, hh = from.H;
  // Moves both starts forward until neither lies before its buffer.
  auto clipStart = [](int64_t& a, int64_t& b, int64_t& len) {
    const int64_t shift = std::max({int64_t{0}, -a, -b});
    a += shift;
    b += shift;
    len -= shift;
  };
  clipStart(ssx, ddx, ww);
  clipStart(ssy, ddy, hh);
  ww = std::min({ww, src.Width - ssx, dst.Width - ddx});
  hh = std::min({hh, src.Height - ssy, dst.Height - ddy});
  if (ww <= 0 || hh <= 0) return false;
  out = {static_cast<int32_t>(ddx), static_cast<int32_t>(ddy), static_cast<int32_t>(ssx),
         static_cast<int32_t>(ssy), static_cast<int32_t>(ww),  static_cast<int32_t>(hh)};
  return true;
}

}  // namespace

void CopyRect(ImageBuffer& dst, Point to, const ImageBuffer& src, const Rect& from) {
  ClippedBlock b;
  if (!ClipBlock(dst, to, src, from, b)) return;
  for (int32_t row = 0; row < b.H; ++row) {
    std::memmove(PixelPtr(dst, b.DstX, b.DstY + row), PixelPtr(src, b.SrcX, b.SrcY + row),
                 static_cast<size_t>(b.W) * 3);
  }
}

void BlitTransparent(ImageBuffer& dst, Point to, const ImageBuffer& src, const Rect& from,
                     ColorValue key) {
  ClippedBlock b;
  if (!ClipBlock(dst, to, src, from, b)) return;
  for (int32_t row = 0; row < b.H; ++row) {
    const uint8_t* s = PixelPtr(src, b.SrcX, b.SrcY + row);
    uint8_t* d = PixelPtr(dst, b.DstX, b.DstY + row);
    for (int32_t j = 0; j < b.W; ++j, s += 3, d += 3) {
      if (ReadColor(s) != key) std::memcpy(d, s, 3);
    }
  }
}

}  // namespace orvik
