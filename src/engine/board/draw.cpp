/*
 * Builds a cached sprite for each piece and composites the sprites into the window buffers in z
 * order. A sprite holds 4 bytes a pixel: colour plus a kind byte, taken from the rotated picture
 * and mask buffers. A sprite is remade when its stored rotation differs from its piece's. The
 * whole cache is reset when the piece count changes. Dragging relies on BackBuffer, which
 * LiftGroup fills with the window minus the moving group. Each MoveGroupImage restores the old
 * DirtyRect from it before drawing the group at its new place, so only the union of the two boxes
 * is repainted.
 */
#include "board/draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "board/groups.h"
#include "core/parallel.h"

namespace orvik {
namespace {

// Makes the sprite of piece p in its current rotation from the picture and mask.
void MakeSprite(const GameView& view, EmbossStyle style, const Piece& p, PieceSprite& sprite) {
  // Rotation & 3 picks one of the four quarter-turn buffers.
  const ImageBuffer& pic = view.PictureBuffer[p.Rotation & 3];
  const ImageBuffer& mask = view.MaskBuffer[p.Rotation & 3];
  const bool wood = style == EmbossStyle::kWood;
  const bool shaded = style != EmbossStyle::kNone && !wood;
  // A wood sprite is kWoodSide larger in both directions, room for its side below and to the
  // right.
  const int32_t side = wood ? kWoodSide : 0;
  sprite.W = std::max(p.RotW + side, 0);
  sprite.H = std::max(p.RotH + side, 0);
  sprite.Rotation = p.Rotation;
  // All zero: a kind byte of 0 means transparent, which DrawPiece skips.
  sprite.Pixels.assign(4 * static_cast<size_t>(sprite.W) * sprite.H, 0);
  const uint8_t id = p.MaskId, bit = p.EdgeBit;
  // The columns of the sprite that lie on the mask, and of those the ones on the picture:
  // the mask has a margin beyond the picture, where the picture is not read.
  const int64_t u0 = std::clamp<int64_t>(-int64_t{p.RotX}, 0, sprite.W);
  const int64_t u1 = std::clamp<int64_t>(int64_t{mask.Width} - p.RotX, u0, sprite.W);
  const int64_t uPicture = std::clamp<int64_t>(int64_t{pic.Width} - p.RotX, u0, u1);
  // No mask column under the sprite: it stays transparent.
  if (u0 == u1) return;
  for (int32_t v = 0; v < sprite.H; ++v) {
    const int64_t my = int64_t{p.RotY} + v;
    if (my < 0 || my >= mask.Height) continue;
    uint8_t* out = sprite.Pixels.data() + 4 * (static_cast<size_t>(v) * sprite.W + u0);
    const uint8_t* m = PixelPtr(mask, static_cast<int32_t>(p.RotX + u0), static_cast<int32_t>(my));
    int64_t u = u0;
    if (my < pic.Height && u < uPicture) {
      const uint8_t* q = PixelPtr(pic, static_cast<int32_t>(p.RotX + u0), static_cast<int32_t>(my));
      for (; u < uPicture; ++u, out += 4, m += 3, q += 3) {
        // A mask pixel is 3 bytes, and its first equal to the piece's id marks the piece's face.
        if (m[0] == id) {
          if (shaded && m[2] != 128) {
            // The rim's light: the mask's third byte is an offset biased by 128.
            const int t = m[2] - 128;
            out[0] = ClampByte(q[0] + t);
            out[1] = ClampByte(q[1] + t);
            out[2] = ClampByte(q[2] + t);
          } else {
            out[0] = q[0];
            out[1] = q[1];
            out[2] = q[2];
          }
          out[3] = kSpriteFace;
        } else if (wood && (m[2] & bit) == bit) {
          out[0] = q[0];
          out[1] = q[1];
          out[2] = q[2];
          out[3] = ((m[1] & bit) == bit ? kSpriteSideDark : kSpriteSide) | kSpriteOnPicture;
        }
      }
    }
    if (!wood) continue;
    // Past the picture's columns only the kind is set, with no colour.
    for (; u < u1; ++u, out += 4, m += 3) {
      if ((m[2] & bit) == bit) out[3] = (m[1] & bit) == bit ? kSpriteSideDark : kSpriteSide;
    }
  }
}

const PieceSprite& SpriteOf(Game& game, int32_t index) {
  GameView& view = game.View;
  // A cache of the wrong size is reset as a whole, so no sprite is reused for a different set of
  // pieces.
  if (view.Sprites.size() != game.Model.Pieces.size()) {
    ForgetSprites(view, game.Model.PieceCount());
  }
  PieceSprite& sprite = view.Sprites[index];
  const Piece& p = game.Model.Pieces[index];
  // Only the rotation is compared: a sprite made for the piece's current rotation is reused as it
  // is.
  if (sprite.Rotation != p.Rotation) MakeSprite(view, game.Options.Emboss, p, sprite);
  return sprite;
}

// Makes the sprites window w's pieces are still without, over the cores: a redraw after a
// game opens makes thousands, and each is its own piece's alone.
void MakeMissingSprites(Game& game, int w) {
  GameView& view = game.View;
  if (view.Sprites.size() != game.Model.Pieces.size()) {
    ForgetSprites(view, game.Model.PieceCount());
  }
  std::vector<int32_t> missing;
  for (int32_t i = 0; i < game.Model.PieceCount(); ++i) {
    const Piece& p = game.Model.Pieces[i];
    if (p.Window == w && view.Sprites[i].Rotation != p.Rotation &&
        view.MaskBuffer[p.Rotation & 3].Width != 0) {
      missing.push_back(i);
    }
  }
  // Each job writes only its own piece's sprite; the picture and mask buffers are only read.
  ParallelFor(static_cast<int32_t>(missing.size()), [&](int32_t k) {
    const int32_t i = missing[k];
    MakeSprite(view, game.Options.Emboss, game.Model.Pieces[i], view.Sprites[i]);
  });
}

}  // namespace

void DrawPiece(Game& game, ImageBuffer& dst, const Rect& clip, int32_t index) {
  const Piece& p = game.Model.Pieces[index];
  // Without a destination buffer or a mask for the piece's rotation nothing is drawn.
  if (dst.Width == 0 || game.View.MaskBuffer[p.Rotation & 3].Width == 0) return;
  const PieceSprite& sprite = SpriteOf(game, index);
  const Rect c = Intersect(clip, WholeOf(dst));
  if (c.IsEmpty()) return;
  // 64-bit so that a piece thrown far off the board cannot overflow the sums.
  int64_t w = sprite.W, h = sprite.H;
  int64_t sx = 0, sy = 0, dx = p.X, dy = p.Y;
  if (dx + w <= c.X || dx >= c.Right() || dy + h <= c.Y || dy >= c.Bottom()) return;
  // Clipping on the left: dx -10, c.X 0 and width 60 give a width of 50 starting at sprite column
  // 10, drawn at 0.
  if (dx < c.X) {
    w -= c.X - dx;
    sx += c.X - dx;
    dx = c.X;
  }
  w = std::min<int64_t>(w, c.Right() - dx);
  if (dy < c.Y) {
    h -= c.Y - dy;
    sy += c.Y - dy;
    dy = c.Y;
  }
  h = std::min<int64_t>(h, c.Bottom() - dy);
  if (w <= 0 || h <= 0) return;

  // A selected piece's face is drawn with every channel XORed by 255, that is, inverted.
  const uint8_t invert = p.Selected ? 255 : 0;
  const bool wood = game.Options.Emboss == EmbossStyle::kWood;
  const ColorValue woodC = game.Options.WoodColor;
  // The wood colour's bits 16 to 23 give the first byte, 8 to 15 the second and 0 to 7 the third.
  // The dark side is 20 less in each, clamped.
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
      // The kSpriteOnPicture flag is masked off so that only the side's kind decides between dark
      // and light.
      const uint8_t* col = (kind & ~kSpriteOnPicture) == kSpriteSideDark ? dark : light;
      d[0] = col[0];
      d[1] = col[1];
      d[2] = col[2];
    }
  }
}

void RedrawWindow(Game& game, BoardHost& host, int w) {
  ImageBuffer& buf = game.View.WindowBuffer[w];
  if (buf.Width == 0) return;
  // The whole board is filled first, then pieces are drawn in z order, so later entries cover
  // earlier ones.
  FillRect(buf, game.View.Board(), game.View.WindowColor[w]);
  MakeMissingSprites(game, w);
  for (const ZEntry& e : game.Model.ZOrder) {
    if (game.Model.Pieces[e.Index].Window == w) DrawPiece(game, buf, WholeOf(buf), e.Index);
  }
  host.Repaint(w, WholeOf(buf));
}

void RedrawArea(Game& game, BoardHost& host, int w, const Rect& area) {
  ImageBuffer& buf = game.View.WindowBuffer[w];
  if (buf.Width == 0) return;
  const Rect clip = Intersect(area, WholeOf(buf));
  if (clip.IsEmpty()) return;
  FillRect(buf, clip, game.View.WindowColor[w]);
  MakeMissingSprites(game, w);
  const int32_t side = game.Options.Emboss == EmbossStyle::kWood ? kWoodSide : 0;
  for (const ZEntry& e : game.Model.ZOrder) {
    const Piece& p = game.Model.Pieces[e.Index];
    if (p.Window != w) continue;
    // The test box includes the wood side, so a side that alone reaches into the area is still
    // drawn.
    if (Intersect({p.X, p.Y, p.RotW + side, p.RotH + side}, clip).IsEmpty()) continue;
    DrawPiece(game, buf, clip, e.Index);
  }
  host.Repaint(w, clip);
}

void RedrawAllWindows(Game& game, BoardHost& host) {
  for (int w = 0; w < kWindowCount; ++w) RedrawWindow(game, host, w);
}

void SetMovingBox(Game& game, const Rect& box) {
  const int32_t side = game.Options.Emboss == EmbossStyle::kWood ? kWoodSide : 0;
  // The side is added so the box covers a wood piece's side as well.
  game.Pointer.MovingBox = {box.X, box.Y, box.W + side, box.H + side};
  ClipMovingBox(game);
}

void ComputeGroupBox(Game& game, int32_t piece) {
  CollectGroup(game.Model, piece, game.Pointer.Moving);
  const int32_t g = game.Model.Pieces[piece].Group;
  SetMovingBox(game, BoxOfPieces(game.Model, [g](const Piece& q) { return q.Group == g; }));
}

void ClipMovingBox(Game& game) {
  const Rect& b = game.Pointer.MovingBox;
  const int32_t left = std::max(0, b.X);
  const int32_t top = std::max(0, b.Y);
  // A box reaching past the right or bottom edge is cut there: X 750, width 100 on an 800-wide
  // board gives a width of 50. A negative result is kept at 0.
  const int32_t width = std::min(b.W, game.View.BoardW - left);
  const int32_t height = std::min(b.H, game.View.BoardH - top);
  game.Pointer.DirtyRect = {left, top, std::max(width, 0), std::max(height, 0)};
}

void EraseGroupInto(Game& game, ImageBuffer& buf, int w, int32_t group) {
  const Rect& r = game.Pointer.DirtyRect;
  // An empty DirtyRect leaves buf untouched.
  if (r.IsEmpty()) return;
  FillRect(buf, r, game.View.WindowColor[w]);
  for (const ZEntry& e : game.Model.ZOrder) {
    const Piece& q = game.Model.Pieces[e.Index];
    if (q.Window == w && q.Group != group) DrawPiece(game, buf, r, e.Index);
  }
}

void LiftGroup(Game& game, BoardHost& host, int32_t piece) {
  const int w = game.Pointer.CurrentWindow;
  ImageBuffer& buf = game.View.WindowBuffer[w];
  // The order matters. ComputeGroupBox sets Moving and DirtyRect, which the erase needs. The
  // window is copied to the back buffer before the group is erased there, so the back buffer ends
  // up holding everything but the group.
  RaiseGroupOf(game.Model, piece);
  ComputeGroupBox(game, piece);
  CopyRect(game.View.BackBuffer, {0, 0}, buf, WholeOf(buf));
  EraseGroupInto(game, game.View.BackBuffer, w, game.Model.Pieces[piece].Group);
  for (int32_t i : game.Pointer.Moving) DrawPiece(game, buf, WholeOf(buf), i);
  if (!game.Pointer.DirtyRect.IsEmpty()) host.Repaint(w, game.Pointer.DirtyRect);
}

void MoveGroupImage(Game& game, BoardHost& host, int32_t shiftX, int32_t shiftY) {
  const int w = game.Pointer.CurrentWindow;
  ImageBuffer& buf = game.View.WindowBuffer[w];
  const Rect old = game.Pointer.DirtyRect;
  // The old area comes back from the back buffer before the box moves; without this the group
  // would leave a trail.
  CopyRect(buf, old.TopLeft(), game.View.BackBuffer, old);
  game.Pointer.MovingBox = game.Pointer.MovingBox.Moved(shiftX, shiftY);
  ClipMovingBox(game);
  // Only the moving pieces are drawn, over the restored background.
  for (int32_t i : game.Pointer.Moving) DrawPiece(game, buf, WholeOf(buf), i);
  const Rect both = Union(old, game.Pointer.DirtyRect);
  if (!both.IsEmpty()) host.Repaint(w, both);
  MarkModified(game.Flags);
}

void SetWindowColor(Game& game, BoardHost& host, int w, ColorValue colour) {
  // The colour is stored before the redraw, which fills with it.
  game.View.WindowColor[w] = colour;
  RedrawWindow(game, host, w);
  host.WindowColorChanged(w, colour);
  MarkModified(game.Flags);
}

void SetAllWindowColors(Game& game, BoardHost& host, ColorValue colour) {
  for (int w = 0; w < kWindowCount; ++w) SetWindowColor(game, host, w, colour);
  // DefaultBackground is set only after every window has taken the colour.
  game.View.DefaultBackground = colour;
  MarkModified(game.Flags);
}

}  // namespace orvik
