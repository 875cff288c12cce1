/*
 * Draws the greyed choice pictures and the sample piece on 24-bit buffers. FadeRect halves each
 * non-key pixel toward a colour, and MakeDisabledRow uses it to build a faded copy of a strip's
 * upper half below that half. DrawPieceSizePreview sizes the sample from the level's tile through
 * SamplePieceSize, turns the chosen shape's mask cell into a Silhouette of that size, and copies
 * the background's centre through it, lightening the top and left edges and darkening the bottom
 * and right.
 */
#include "jigsaws/choice_pictures.h"

#include <algorithm>
#include <vector>

#include "cutter/piece_grid.h"

namespace orvik {

void FadeRect(ImageBuffer& buf, int32_t left, int32_t top, ColorValue key, ColorValue color,
              int32_t rows, int32_t columns) {
  const int x0 = std::max(left, 0);
  const int y0 = std::max(top, 0);
  const int x1 = std::min(left + columns, buf.Width);
  const int y1 = std::min(top + rows, buf.Height);
  // The ColorValue's bytes from bit 16 down are halved and applied to the pixel's bytes in that
  // order; p / 2 + half is at most 127 + 127, so no clamp is needed: 200 faded toward 255 gives
  // 100 + 127 = 227.
  const uint8_t half[3] = {static_cast<uint8_t>(((color >> 16) & 255) / 2),
                           static_cast<uint8_t>(((color >> 8) & 255) / 2),
                           static_cast<uint8_t>((color & 255) / 2)};
  for (int y = y0; y < y1; ++y) {
    uint8_t* p = PixelPtr(buf, x0, y);
    for (int x = x0; x < x1; ++x, p += 3) {
      if (ReadColor(p) == key) continue;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] / 2 + half[c]);
    }
  }
}

void MakeDisabledRow(ImageBuffer& strip, ColorValue color, ColorValue key) {
  // An odd height leaves the last row untouched; the copy goes before the fade so the upper half
  // keeps its colours.
  const int32_t half = strip.Height / 2;
  CopyRect(strip, {0, half}, strip, {0, 0, strip.Width, half});
  FadeRect(strip, 0, half, key, color, half, strip.Width);
}

void SamplePieceSize(int level, int32_t& w, int32_t& h) {
  // Out-of-range levels clamp to the table's ends; a tile of 64 gives 82 x 84.
  const int32_t t = PieceSizeTable[std::clamp(level, 0, kLevelCount - 1)].TileS;
  w = t * kSampleW / 128;
  h = t * kSampleH / 128;
}

namespace {

// The sample piece's mask cell stretched to w x h (nearest pixel): inside the piece or not.
class Silhouette {
 public:
  Silhouette(const ImageBuffer& maskStrip, int32_t cellX, int w, int h)
      : w_(w), h_(h), inside_(static_cast<size_t>(w) * h) {
    for (int y = 0; y < h; ++y) {
      // Nearest pixel: row y reads mask row y * 168 / h, always below 168 since y < h; only pure
      // white counts as inside.
      const int sy = y * kSampleH / h;
      for (int x = 0; x < w; ++x) {
        inside_[static_cast<size_t>(y) * w + x] =
            GetPixel(maskStrip, cellX + x * kSampleW / w, sy) == kWhiteKey;
      }
    }
  }
  bool In(int x, int y) const {
    return x >= 0 && y >= 0 && x < w_ && y < h_ && inside_[static_cast<size_t>(y) * w_ + x];
  }
  // Lit on the top and left, shadowed on the bottom and right: first the box's own border,
  // then the piece's outline inside it.
  int Light(int x, int y) const {
    // The box's corners take the light: (w - 1, 0) is lit, not shadowed.
    if (x == 0 || y == 0) return 30;
    if (x == w_ - 1 || y == h_ - 1) return -30;
    if (!In(x, y - 1) || !In(x - 1, y)) return 30;
    if (!In(x, y + 1) || !In(x + 1, y)) return -30;
    return 0;
  }

 private:
  int w_;
  int h_;
  std::vector<uint8_t> inside_;
};

}  // namespace

void DrawPieceSizePreview(ImageBuffer& target, int level, int style, const ImageBuffer& maskStrip,
                          const ImageBuffer& background, ColorValue face) {
  FillRect(target, WholeOf(target), face);
  int32_t w = 0;
  int32_t h = 0;
  SamplePieceSize(level, w, h);
  const int32_t cellX = kMaskCellPitch * std::clamp(style, 0, kShapeKindCount - 1) + 1;
  // When the piece would overrun the mask cell or the background, the target keeps only the face
  // colour.
  if (w <= 0 || h <= 0 || maskStrip.Width < cellX + kSampleW || maskStrip.Height < kSampleH ||
      background.Width < w || background.Height < h) {
    return;
  }
  const Silhouette piece(maskStrip, cellX, w, h);
  // The background's centre is used wherever the piece lands; left and top go negative for a piece
  // larger than target, and the loops clip.
  const int32_t bgX = (background.Width - w) / 2;
  const int32_t bgY = (background.Height - h) / 2;
  const int32_t left = (target.Width - w) / 2;
  const int32_t top = (target.Height - h) / 2;
  for (int y = 0; y < h; ++y) {
    const int ty = top + y;
    if (ty < 0 || ty >= target.Height) continue;
    for (int x = 0; x < w; ++x) {
      const int tx = left + x;
      if (tx < 0 || tx >= target.Width || !piece.In(x, y)) continue;
      const int delta = piece.Light(x, y);
      const uint8_t* src = PixelPtr(background, bgX + x, bgY + y);
      uint8_t* dst = PixelPtr(target, tx, ty);
      // src[c] + delta runs from -30 to 285 before ClampByte.
      for (int c = 0; c < 3; ++c) dst[c] = ClampByte(src[c] + delta);
    }
  }
}

}  // namespace orvik
