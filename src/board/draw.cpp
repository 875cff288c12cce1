#include "board/draw.h"

#include <algorithm>
#include <cstring>

#include "board/piece_model.h"

namespace orvik {
namespace {

PixelRect WholeOf(const ImageBuffer& buf) {
  return {0, 0, buf.Width - 1, buf.Height - 1};
}

PixelRect ClampToBuffer(const PixelRect& clip, const ImageBuffer& buf) {
  if (clip == kWholeBuffer) return WholeOf(buf);
  return {std::max(clip.Left, 0), std::max(clip.Top, 0), std::min(clip.Right, buf.Width - 1),
          std::min(clip.Bottom, buf.Height - 1)};
}

bool IsEmpty(const PixelRect& r) {
  return r.Right < r.Left || r.Bottom < r.Top;
}

// Card styles: the face, lightened or darkened by the rim offset in the mask's third byte.
void DrawCardRow(uint8_t* d, const uint8_t* m, const uint8_t* s, int32_t w, uint8_t id, bool shaded,
                 bool selected) {
  for (int32_t j = 0; j < w; ++j, d += 3, m += 3, s += 3) {
    if (m[0] != id) continue;
    uint8_t b = s[0], g = s[1], r = s[2];
    if (shaded && m[2] != 128) {
      const int t = m[2] - 128;
      b = ClampByte(b + t);
      g = ClampByte(g + t);
      r = ClampByte(r + t);
    }
    if (selected) {
      b = static_cast<uint8_t>(255 - b);
      g = static_cast<uint8_t>(255 - g);
      r = static_cast<uint8_t>(255 - r);
    }
    d[0] = b;
    d[1] = g;
    d[2] = r;
  }
}

}  // namespace

void DrawPiece(const Game& game, ImageBuffer& dst, const PixelRect& clipIn, int32_t index) {
  const Piece& p = game.Pieces[index];
  const ImageBuffer& pic = game.PictureBuffer[p.Rotation & 3];
  const ImageBuffer& mask = game.MaskBuffer[p.Rotation & 3];
  if (dst.Width == 0 || pic.Width == 0 || mask.Width == 0) return;
  const bool wood = game.Options.Emboss == EmbossStyle::kWood;

  // 64-bit so that a piece thrown far off the board cannot overflow the sums.
  int64_t w = p.RotW + (wood ? kWoodSide : 0), h = p.RotH + (wood ? kWoodSide : 0);
  int64_t sx = p.RotX, sy = p.RotY, dx = p.X, dy = p.Y;
  const PixelRect c = ClampToBuffer(clipIn, dst);
  if (dx + w < c.Left || dx > c.Right || dy + h < c.Top || dy > c.Bottom) return;
  if (dx < c.Left) {
    w -= c.Left - dx;
    sx += c.Left - dx;
    dx = c.Left;
  }
  if (dx + w > c.Right) w = c.Right - dx + 1;
  if (dy < c.Top) {
    h -= c.Top - dy;
    sy += c.Top - dy;
    dy = c.Top;
  }
  if (dy + h > c.Bottom) h = c.Bottom - dy + 1;
  // The mask is read wherever the box goes, the picture only on the piece's face: a box that
  // a damaged record puts outside the buffers draws only what lies inside them.
  if (sx < 0 || sy < 0) return;
  w = std::min<int64_t>(w, mask.Width - sx);
  h = std::min<int64_t>(h, mask.Height - sy);
  const int64_t picW = pic.Width - sx, picH = pic.Height - sy;  // face columns and rows
  if (!wood) {
    w = std::min(w, picW);
    h = std::min(h, picH);
  }
  if (w <= 0 || h <= 0) return;

  const uint8_t id = p.MaskId;
  const bool selected = p.Selected != 0;
  if (!wood) {
    const bool shaded = game.Options.Emboss != EmbossStyle::kNone;
    for (int64_t i = 0; i < h; ++i) {
      DrawCardRow(PixelPtr(dst, static_cast<int32_t>(dx), static_cast<int32_t>(dy + i)),
                  PixelPtr(mask, static_cast<int32_t>(sx), static_cast<int32_t>(sy + i)),
                  PixelPtr(pic, static_cast<int32_t>(sx), static_cast<int32_t>(sy + i)),
                  static_cast<int32_t>(w), id, shaded, selected);
    }
    return;
  }

  const uint8_t bit = p.EdgeBit;
  const ColorValue woodC = game.Options.WoodColor;
  const uint8_t light[3] = {static_cast<uint8_t>(woodC >> 16), static_cast<uint8_t>(woodC >> 8),
                            static_cast<uint8_t>(woodC)};
  const uint8_t dark[3] = {ClampByte(light[0] - 20), ClampByte(light[1] - 20),
                           ClampByte(light[2] - 20)};
  for (int64_t i = 0; i < h; ++i) {
    uint8_t* d = PixelPtr(dst, static_cast<int32_t>(dx), static_cast<int32_t>(dy + i));
    const uint8_t* m = PixelPtr(mask, static_cast<int32_t>(sx), static_cast<int32_t>(sy + i));
    const bool faceRow = i < picH;
    const uint8_t* s =
        faceRow ? PixelPtr(pic, static_cast<int32_t>(sx), static_cast<int32_t>(sy + i)) : nullptr;
    for (int64_t j = 0; j < w; ++j, d += 3, m += 3) {
      const bool onPicture = faceRow && j < picW;
      if (m[0] == id && onPicture) {
        const uint8_t* q = s + 3 * j;
        const uint8_t k = selected ? 255 : 0;
        d[0] = q[0] ^ k;
        d[1] = q[1] ^ k;
        d[2] = q[2] ^ k;
      } else if ((m[2] & bit) == bit) {
        // The side is left out where the face below already shows the picture exactly, as
        // it does between correctly joined neighbours.
        if (onPicture && std::memcmp(d, s + 3 * j, 3) == 0) continue;
        const uint8_t* col = (m[1] & bit) == bit ? dark : light;
        d[0] = col[0];
        d[1] = col[1];
        d[2] = col[2];
      }
    }
  }
}

void RedrawWindow(Game& game, BoardHost& host, int w) {
  ImageBuffer& buf = game.WindowBuffer[w];
  if (buf.Width == 0) return;
  FillRect(buf, 0, 0, game.BoardW, game.BoardH, game.WindowColor[w]);
  RebuildZOrder(game.Pieces, game.ZOrder, false);
  for (const ZEntry& e : game.ZOrder) {
    if (game.Pieces[e.Index].Window == w) DrawPiece(game, buf, kWholeBuffer, e.Index);
  }
  host.Repaint(w, WholeOf(buf));
}

void RedrawAllWindows(Game& game, BoardHost& host) {
  for (int w = 0; w < kWindowCount; ++w) RedrawWindow(game, host, w);
}

void CollectGroup(Game& game, int32_t piece) {
  const int32_t g = game.Pieces[piece].Group;
  game.Moving.clear();
  for (int32_t i = 0; i < game.PieceCount(); ++i) {
    if (game.Pieces[i].Group == g) game.Moving.push_back(i);
  }
}

void ComputeGroupBox(Game& game, int32_t piece) {
  CollectGroup(game, piece);
  int64_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (int32_t i : game.Moving) {
    const Piece& q = game.Pieces[i];
    x0 = std::min<int64_t>(x0, q.X);
    y0 = std::min<int64_t>(y0, q.Y);
    x1 = std::max<int64_t>(x1, int64_t{q.X} + q.RotW);
    y1 = std::max<int64_t>(y1, int64_t{q.Y} + q.RotH);
  }
  const int32_t side = game.Options.Emboss == EmbossStyle::kWood ? kWoodSide : 0;
  game.DirtyBox = {static_cast<int32_t>(x0), static_cast<int32_t>(y0),
                   static_cast<int32_t>(x1 - x0) + side, static_cast<int32_t>(y1 - y0) + side};
  ClipDirtyBox(game);
}

void ClipDirtyBox(Game& game) {
  const Box& b = game.DirtyBox;
  const int32_t left = std::max(0, b.X);
  const int32_t top = std::max(0, b.Y);
  const int32_t width = std::min(b.W, game.BoardW - left);
  const int32_t height = std::min(b.H, game.BoardH - top);
  game.DirtyRect = {left, top, left + width - 1, top + height - 1};
}

void EraseGroupInto(Game& game, ImageBuffer& buf, int w, int32_t group) {
  const PixelRect& r = game.DirtyRect;
  if (IsEmpty(r)) return;
  FillRect(buf, r.Left, r.Top, r.Right - r.Left + 1, r.Bottom - r.Top + 1, game.WindowColor[w]);
  RebuildZOrder(game.Pieces, game.ZOrder, false);
  for (const ZEntry& e : game.ZOrder) {
    const Piece& q = game.Pieces[e.Index];
    if (q.Window == w && q.Group != group) DrawPiece(game, buf, r, e.Index);
  }
}

void LiftGroup(Game& game, BoardHost& host, int32_t piece) {
  const int w = game.CurrentWindow;
  RaiseGroup(game.Pieces, piece);
  ComputeGroupBox(game, piece);
  CopyBufferRect(game.BackBuffer, game.WindowBuffer[w], kWholeBuffer);
  EraseGroupInto(game, game.BackBuffer, w, game.Pieces[piece].Group);
  for (int32_t i : game.Moving) DrawPiece(game, game.WindowBuffer[w], kWholeBuffer, i);
  if (!IsEmpty(game.DirtyRect)) host.Repaint(w, game.DirtyRect);
}

void MoveGroupImage(Game& game, BoardHost& host, int32_t shiftX, int32_t shiftY) {
  const int w = game.CurrentWindow;
  ImageBuffer& buf = game.WindowBuffer[w];
  const PixelRect old = game.DirtyRect;
  CopyBufferRect(buf, game.BackBuffer, old);
  game.DirtyBox.X += shiftX;
  game.DirtyBox.Y += shiftY;
  ClipDirtyBox(game);
  for (int32_t i : game.Moving) DrawPiece(game, buf, kWholeBuffer, i);
  const PixelRect both = UnionRect(old, game.DirtyRect);
  if (!IsEmpty(both)) host.Repaint(w, both);
  MarkModified(game.Flags);
}

void CopyBufferRect(ImageBuffer& dst, const ImageBuffer& src, const PixelRect& rect) {
  PixelRect r = rect == kWholeBuffer ? WholeOf(dst) : rect;
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min({r.Right, dst.Width - 1, src.Width - 1});
  r.Bottom = std::min({r.Bottom, dst.Height - 1, src.Height - 1});
  if (IsEmpty(r)) return;
  const size_t bytes = 3 * static_cast<size_t>(r.Right - r.Left + 1);
  for (int32_t y = r.Top; y <= r.Bottom; ++y) {
    std::memcpy(PixelPtr(dst, r.Left, y), PixelPtr(src, r.Left, y), bytes);
  }
}

void BlitTransparent(ImageBuffer& dst, int32_t dx, int32_t dy, ColorValue key, int32_t sy,
                     int32_t sx, const ImageBuffer& src, int32_t height, int32_t width) {
  // Clip against the source as well: only its pixels can be copied.
  if (sx < 0) {
    width += sx;
    dx -= sx;
    sx = 0;
  }
  if (sy < 0) {
    height += sy;
    dy -= sy;
    sy = 0;
  }
  if (dx < 0) {
    width += dx;
    sx -= dx;
    dx = 0;
  }
  if (dy < 0) {
    height += dy;
    sy -= dy;
    dy = 0;
  }
  width = std::min({width, dst.Width - dx, src.Width - sx});
  height = std::min({height, dst.Height - dy, src.Height - sy});
  for (int32_t i = 0; i < height; ++i) {
    const uint8_t* s = PixelPtr(src, sx, sy + i);
    uint8_t* d = PixelPtr(dst, dx, dy + i);
    for (int32_t j = 0; j < width; ++j, s += 3, d += 3) {
      if (ReadColor(s) != key) std::memcpy(d, s, 3);
    }
  }
}

void SetWindowColor(Game& game, BoardHost& host, int w, ColorValue colour) {
  game.WindowColor[w] = colour;
  RedrawWindow(game, host, w);
  host.WindowColorChanged(w, colour);
  MarkModified(game.Flags);
}

void SetAllWindowColors(Game& game, BoardHost& host, ColorValue colour) {
  for (int w = 0; w < kWindowCount; ++w) SetWindowColor(game, host, w, colour);
  game.DefaultBackground = colour;
  MarkModified(game.Flags);
}

PixelRect UnionRect(const PixelRect& a, const PixelRect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

}  // namespace orvik
