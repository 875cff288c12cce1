/*
 * Draws pieces into 3-byte window buffers from sprites cached per piece. Each sprite is built from
 * the picture and mask of the piece's rotation, and each sprite pixel holds three colour bytes and
 * a kind byte. DrawPiece clips a sprite to a rectangle and copies it: face pixels are inverted
 * when the piece is selected, and wood side pixels take the wood colour. A drag uses the back
 * buffer. LiftGroup saves the window there and erases the group from the copy. MoveGroupImage then
 * restores the old dirty rectangle from the back buffer and draws the moving group at its shifted
 * box. Colour setters and rectangle helpers complete the file.
 */
#include "board/draw.h"

#include <algorithm>
#include <cstring>

#include "board/piece_model.h"

namespace orvik {
namespace {

// Right and bottom are inclusive, so an empty buffer gives -1 for both.
PixelRect WholeOf(const ImageBuffer& buf) {
  return {0, 0, buf.Width - 1, buf.Height - 1};
}

PixelRect ClampToBuffer(const PixelRect& clip, const ImageBuffer& buf) {
  // kWholeBuffer is a marker that stands for the entire buffer.
  if (clip == kWholeBuffer) return WholeOf(buf);
  return {std::max(clip.Left, 0), std::max(clip.Top, 0), std::min(clip.Right, buf.Width - 1),
          std::min(clip.Bottom, buf.Height - 1)};
}

// Makes the sprite of piece p in its current rotation from the picture and mask.
void MakeSprite(const Game& game, const Piece& p, PieceSprite& sprite) {
  // Rotation & 3 picks one of the four rotated picture and mask buffers.
  const ImageBuffer& pic = game.PictureBuffer[p.Rotation & 3];
  const ImageBuffer& mask = game.MaskBuffer[p.Rotation & 3];
  const EmbossStyle style = game.Options.Emboss;
  const bool wood = style == EmbossStyle::kWood;
  const bool shaded = style != EmbossStyle::kNone && !wood;
  // A wood sprite is kWoodSide larger in each direction to hold the side pixels.
  const int32_t side = wood ? kWoodSide : 0;
  sprite.W = std::max(p.RotW + side, 0);
  sprite.H = std::max(p.RotH + side, 0);
  sprite.Rotation = p.Rotation;
  // The fourth byte of each pixel is its kind; a kind of 0 leaves the destination untouched.
  sprite.Pixels.assign(4 * static_cast<size_t>(sprite.W) * sprite.H, 0);
  // The mask's first byte holds the id of the piece owning that pixel. EdgeBit selects this
  // piece's bit in the second and third bytes.
  const uint8_t id = p.MaskId, bit = p.EdgeBit;
  for (int32_t v = 0; v < sprite.H; ++v) {
    // RotX and RotY give the sprite's origin within the rotated mask.
    const int64_t my = int64_t{p.RotY} + v;
    if (my < 0 || my >= mask.Height) continue;
    uint8_t* out = sprite.Pixels.data() + 4 * static_cast<size_t>(v) * sprite.W;
    for (int32_t u = 0; u < sprite.W; ++u, out += 4) {
      const int64_t mx = int64_t{p.RotX} + u;
      if (mx < 0 || mx >= mask.Width) continue;
      const uint8_t* m = PixelPtr(mask, static_cast<int32_t>(mx), static_cast<int32_t>(my));
      // The picture is read only where it exists: the mask has a margin beyond it.
      const bool onPicture = mx < pic.Width && my < pic.Height;
      const uint8_t* q =
          onPicture ? PixelPtr(pic, static_cast<int32_t>(mx), static_cast<int32_t>(my)) : nullptr;
      if (m[0] == id && onPicture) {
        out[0] = q[0];
        out[1] = q[1];
        out[2] = q[2];
        // With m[2] = 148, each colour byte is raised by 20, and ClampByte keeps the result within
        // 0..255. A value of 128 leaves the picture unchanged.
        if (shaded && m[2] != 128) {
          // The rim's light: the mask's third byte is an offset biased by 128.
          const int t = m[2] - 128;
          out[0] = ClampByte(q[0] + t);
          out[1] = ClampByte(q[1] + t);
          out[2] = ClampByte(q[2] + t);
        }
        out[3] = kSpriteFace;
      } else if (wood && (m[2] & bit) == bit) {
        out[3] = (m[1] & bit) == bit ? kSpriteSideDark : kSpriteSide;
        if (onPicture) {
          out[0] = q[0];
          out[1] = q[1];
          out[2] = q[2];
          // The flag records that the side pixel carries the picture's colour, which DrawPiece
          // compares against.
          out[3] |= kSpriteOnPicture;
        }
      }
    }
  }
}

const PieceSprite& SpriteOf(Game& game, int32_t index) {
  // When the cache size does not match the piece count, it is reset. After that, a sprite is
  // rebuilt only when its rotation changes, so any other change needs ForgetSprites.
  if (game.Sprites.size() != game.Pieces.size()) ForgetSprites(game);
  PieceSprite& sprite = game.Sprites[index];
  const Piece& p = game.Pieces[index];
  if (sprite.Rotation != p.Rotation) MakeSprite(game, p, sprite);
  return sprite;
}

}  // namespace

void DrawPiece(Game& game, ImageBuffer& dst, const PixelRect& clipIn, int32_t index) {
  const Piece& p = game.Pieces[index];
  // Nothing is drawn into an empty destination, or when the mask for this rotation is missing.
  if (dst.Width == 0 || game.MaskBuffer[p.Rotation & 3].Width == 0) return;
  const PieceSprite& sprite = SpriteOf(game, index);
  // 64-bit so that a piece thrown far off the board cannot overflow the sums.
  int64_t w = sprite.W, h = sprite.H;
  int64_t sx = 0, sy = 0, dx = p.X, dy = p.Y;
  const PixelRect c = ClampToBuffer(clipIn, dst);
  if (dx + w < c.Left || dx > c.Right || dy + h < c.Top || dy > c.Bottom) return;
  // A piece at X=-10 with a 50-wide sprite and a clip starting at 0 draws 40 columns, starting
  // from sprite column 10.
  if (dx < c.Left) {
    w -= c.Left - dx;
    sx += c.Left - dx;
    dx = c.Left;
  }
  // Right and bottom are inclusive, hence the +1.
  if (dx + w > c.Right) w = c.Right - dx + 1;
  if (dy < c.Top) {
    h -= c.Top - dy;
    sy += c.Top - dy;
    dy = c.Top;
  }
  if (dy + h > c.Bottom) h = c.Bottom - dy + 1;
  if (w <= 0 || h <= 0) return;

  // XOR with 255 turns a selected piece's face into its negative.
  const uint8_t invert = p.Selected ? 255 : 0;
  const bool wood = game.Options.Emboss == EmbossStyle::kWood;
  const ColorValue woodC = game.Options.WoodColor;
  // The wood colour's bytes, from the highest down, go to destination bytes 0 to 2. The dark side
  // is each byte minus 20, never below 0.
  const uint8_t light[3] = {static_cast<uint8_t>(woodC >> 16), static_cast<uint8_t>(woodC >> 8),
                            static_cast<uint8_t>(woodC)};
  const uint8_t dark[3] = {ClampByte(light[0] - 20), ClampByte(light[1] - 20),
                           ClampByte(light[2] - 20)};
  for (int64_t i = 0; i < h; ++i) {
    uint8_t* d = PixelPtr(dst, static_cast<int32_t>(dx), static_cast<int32_t>(dy + i));
    const uint8_t* s = sprite.Pixels.data() + 4 * ((sy + i) * sprite.W + sx);
    if (!wood) {
      for (int64_t j = 0; j < w; ++j, d += 3, s += 4) {
        if (s[3] == 0) continue;
        d[0] = s[0] ^ invert;
        d[1] = s[1] ^ invert;
        d[2] = s[2] ^ invert;
      }
      continue;
    }
    for (int64_t j = 0; j < w; ++j, d += 3, s += 4) {
      const uint8_t kind = s[3];
      if (kind == 0) continue;
      if (kind == kSpriteFace) {
        d[0] = s[0] ^ invert;
        d[1] = s[1] ^ invert;
        d[2] = s[2] ^ invert;
        continue;
      }
      // The side is left out where the face below already shows the picture exactly, as it
      // does between correctly joined neighbours. Sides are never inverted.
      if ((kind & kSpriteOnPicture) && d[0] == s[0] && d[1] == s[1] && d[2] == s[2]) continue;
      const uint8_t* col = (kind & ~kSpriteOnPicture) == kSpriteSideDark ? dark : light;
      d[0] = col[0];
      d[1] = col[1];
      d[2] = col[2];
    }
  }
}

void RedrawWindow(Game& game, BoardHost& host, int w) {
  ImageBuffer& buf = game.WindowBuffer[w];
  if (buf.Width == 0) return;
  // The whole board area is filled with the window's colour, then its pieces are drawn bottom to
  // top.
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
  // Moving holds every piece of the group, in index order.
  for (int32_t i = 0; i < game.PieceCount(); ++i) {
    if (game.Pieces[i].Group == g) game.Moving.push_back(i);
  }
}

void SetDirtyBox(Game& game, const Box& box) {
  const int32_t side = game.Options.Emboss == EmbossStyle::kWood ? kWoodSide : 0;
  // In wood style, the box is widened and heightened by the side width.
  game.DirtyBox = {box.X, box.Y, box.W + side, box.H + side};
  ClipDirtyBox(game);
}

void ComputeGroupBox(Game& game, int32_t piece) {
  CollectGroup(game, piece);
  const int32_t g = game.Pieces[piece].Group;
  SetDirtyBox(game, BoxOfPieces(game, [g](const Piece& q) { return q.Group == g; }));
}

void ClipDirtyBox(Game& game) {
  const Box& b = game.DirtyBox;
  const int32_t left = std::max(0, b.X);
  const int32_t top = std::max(0, b.Y);
  // The box is cut off at the board's right and bottom edges. With X=750, W=100 and BoardW 800,
  // the width becomes 50 and the right edge 799.
  const int32_t width = std::min(b.W, game.BoardW - left);
  const int32_t height = std::min(b.H, game.BoardH - top);
  game.DirtyRect = {left, top, left + width - 1, top + height - 1};
}

void EraseGroupInto(Game& game, ImageBuffer& buf, int w, int32_t group) {
  const PixelRect& r = game.DirtyRect;
  if (IsEmptyRect(r)) return;
  // The back buffer's dirty rectangle is cleared, and every other group of the window is redrawn
  // into it, so it shows the board without this group.
  FillRect(buf, r.Left, r.Top, r.Right - r.Left + 1, r.Bottom - r.Top + 1, game.WindowColor[w]);
  RebuildZOrder(game.Pieces, game.ZOrder, false);
  for (const ZEntry& e : game.ZOrder) {
    const Piece& q = game.Pieces[e.Index];
    if (q.Window == w && q.Group != group) DrawPiece(game, buf, r, e.Index);
  }
}

void LiftGroup(Game& game, BoardHost& host, int32_t piece) {
  const int w = game.CurrentWindow;
  // The group is raised first so that it is drawn above everything else. The window is copied into
  // the back buffer before the erase, so the copy matches the window everywhere outside the group.
  RaiseGroup(game.Pieces, piece);
  ComputeGroupBox(game, piece);
  CopyBufferRect(game.BackBuffer, game.WindowBuffer[w], kWholeBuffer);
  EraseGroupInto(game, game.BackBuffer, w, game.Pieces[piece].Group);
  for (int32_t i : game.Moving) DrawPiece(game, game.WindowBuffer[w], kWholeBuffer, i);
  if (!IsEmptyRect(game.DirtyRect)) host.Repaint(w, game.DirtyRect);
}

void MoveGroupImage(Game& game, BoardHost& host, int32_t shiftX, int32_t shiftY) {
  const int w = game.CurrentWindow;
  ImageBuffer& buf = game.WindowBuffer[w];
  const PixelRect old = game.DirtyRect;
  // The old image is wiped by copying the saved board back. The group is then drawn at its shifted
  // box, and one repaint covers both places.
  CopyBufferRect(buf, game.BackBuffer, old);
  game.DirtyBox.X += shiftX;
  game.DirtyBox.Y += shiftY;
  ClipDirtyBox(game);
  for (int32_t i : game.Moving) DrawPiece(game, buf, kWholeBuffer, i);
  const PixelRect both = UnionRect(old, game.DirtyRect);
  if (!IsEmptyRect(both)) host.Repaint(w, both);
  MarkModified(game.Flags);
}

void CopyBufferRect(ImageBuffer& dst, const ImageBuffer& src, const PixelRect& rect) {
  PixelRect r = rect == kWholeBuffer ? WholeOf(dst) : rect;
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  // The rectangle is limited by both buffers, so a smaller source is never read beyond its edge.
  r.Right = std::min({r.Right, dst.Width - 1, src.Width - 1});
  r.Bottom = std::min({r.Bottom, dst.Height - 1, src.Height - 1});
  if (IsEmptyRect(r)) return;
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
      // Pixels equal to the key colour are skipped, leaving the destination visible through them.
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
  // DefaultBackground changes only after every window has taken the new colour.
  game.DefaultBackground = colour;
  MarkModified(game.Flags);
}

PixelRect UnionRect(const PixelRect& a, const PixelRect& b) {
  // An empty rectangle adds nothing: the union is just the other one.
  if (IsEmptyRect(a)) return b;
  if (IsEmptyRect(b)) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

}  // namespace orvik
