/*
 * Checks piece drawing pixel by pixel against a recomputation from the picture and the mask.
 * DrawPiece is tested for clipping, for the negative of a selected piece and for the wood style's
 * sides. Window colours are checked through the window buffers. Every sprite RedrawWindow makes is
 * compared with PlainSpritePixel. Each test builds its own game with MakeGame and moves pieces
 * directly before drawing.
 */
#include "board/draw.h"

#include <gtest/gtest.h>

#include <array>

#include "board/piece_model.h"
#include "board/play.h"
#include "board_fixture.h"
#include "support/test_images.h"

namespace orvik {
namespace {

using test::GameSetup;
using test::MakeGame;
using test::RecordingHost;

// Whether pixel (x, y) of the piece's box is a face pixel of piece i.
bool IsFace(const Game& g, int32_t i, int32_t u, int32_t v) {
  // u and v are box coordinates, offset by RotX and RotY into the mask of the piece's current
  // rotation.
  const Piece& p = g.Model.Pieces[i];
  return MaskIdAt(g.View.MaskBuffer[p.Rotation], p.RotX + u, p.RotY + v) == p.MaskId;
}

TEST(DrawPiece, ClipsToTheClipAndMovesTheSourceWithTheClippedEdge) {
  auto game = MakeGame({});
  Game& g = *game;
  const int32_t i = 0;
  Piece& p = g.Model.Pieces[i];
  // The destination is smaller than the board, so several cases run off its edges.
  ImageBuffer dst = test::MakeFilled(200, 150, kBlack);
  struct Case {
    int32_t X, Y;
    Rect Clip;
  };
  const Rect whole = WholeOf(dst);
  const Case cases[] = {
      {-p.RotW / 2, 10, whole},                   // half outside on the left
      {20, -p.RotH / 2, whole},                   // half outside at the top
      {190, 140, whole},                          // mostly outside at the right and bottom
      {30, 30, RectFromCorners(40, 35, 60, 80)},  // a clip inside the box
      {-p.RotW - 1, 10, whole},                   // wholly left
      {20, 20, RectFromCorners(20 + p.RotW + 1, 0, 199, 149)},  // wholly left of the clip
      {10, 10, RectFromCorners(-50, -50, 500, 500)},            // a clip beyond the buffer
  };
  for (const Case& c : cases) {
    // Each case starts again from black, so no pixel of an earlier case is counted.
    FillRect(dst, WholeOf(dst), kBlack);
    p.X = c.X;
    p.Y = c.Y;
    DrawPiece(g, dst, c.Clip, i);

    for (int32_t y = 0; y < dst.Height; ++y) {
      for (int32_t x = 0; x < dst.Width; ++x) {
        // Each destination pixel is mapped back into the box; the picture is read from rotation 0,
        // since the default setup neither rotates nor embosses.
        const int32_t u = x - p.X, v = y - p.Y;
        const bool inBox = u >= 0 && v >= 0 && u < p.RotW && v < p.RotH;
        const bool inClip = c.Clip.Contains(x, y);
        // Only pixels that are in the box, in the clip and on the face take the picture; every
        // other pixel must stay black.
        const ColorValue want = inBox && inClip && IsFace(g, i, u, v)
                                    ? GetPixel(g.View.PictureBuffer[0], p.RotX + u, p.RotY + v)
                                    : kBlack;
        ASSERT_EQ(GetPixel(dst, x, y), want)
            << "at " << x << "," << y << " piece at " << c.X << "," << c.Y;
      }
    }
  }
}

TEST(DrawPiece, SelectedPiecesShowTheNegativeOfWhatTheyWouldShow) {
  for (EmbossStyle style : {EmbossStyle::kNone, EmbossStyle::kCardboard}) {
    GameSetup setup;
    setup.Emboss = style;
    auto game = MakeGame(setup);
    Game& g = *game;
    Piece& p = g.Model.Pieces[0];
    // With the box at the origin, box pixel (u, v) is destination pixel (u, v).
    p.X = p.Y = 0;
    ImageBuffer plain = test::MakeFilled(p.RotW, p.RotH, kBlack);
    ImageBuffer inverted = test::MakeFilled(p.RotW, p.RotH, kBlack);
    DrawPiece(g, plain, WholeOf(plain), 0);
    p.Selected = 1;
    DrawPiece(g, inverted, WholeOf(inverted), 0);
    int shaded = 0;
    for (int32_t v = 0; v < p.RotH; ++v) {
      for (int32_t u = 0; u < p.RotW; ++u) {
        if (!IsFace(g, 0, u, v)) continue;
        // On every channel the selected face is the plain one subtracted from white: plain
        // 0x102030 becomes 0xEFDFCF.
        ASSERT_EQ(GetPixel(inverted, u, v), 0xFFFFFF - GetPixel(plain, u, v));
        // Counts face pixels whose plain drawing differs from the picture, which only embossing
        // causes.
        shaded +=
            GetPixel(plain, u, v) != GetPixel(g.View.PictureBuffer[0], p.RotX + u, p.RotY + v);
      }
    }
    EXPECT_EQ(shaded > 0, style == EmbossStyle::kCardboard) << "only card styles shade the rim";
  }
}

TEST(DrawPiece, WoodSidesHideBetweenJoinedNeighboursAndShowWhenApart) {
  GameSetup setup;
  setup.Emboss = EmbossStyle::kWood;
  auto game = MakeGame(setup);
  Game& g = *game;
  RecordingHost host;
  // Every piece sits in its solved place, with the picture's corner at (30, 20).
  for (int32_t i = 0; i < g.Model.PieceCount(); ++i) test::PlaceAsSolved(g, i, 30, 20);
  RedrawWindow(g, host, 0);
  const ColorValue wood = g.Options.WoodColor;
  // The wood colour with 20 taken off each channel, read low byte first as RGB takes it.
  const ColorValue darker = RGB((wood & 0xFF) - 20, ((wood >> 8) & 0xFF) - 20, (wood >> 16) - 20);
  auto woodInPicture = [&] {
    int n = 0;
    for (int32_t y = 0; y < g.Model.State.ImageH; ++y) {
      for (int32_t x = 0; x < g.Model.State.ImageW; ++x) {
        // Any window pixel over the picture's area that differs from the picture counts as showing
        // wood.
        const ColorValue c = GetPixel(g.View.WindowBuffer[0], 30 + x, 20 + y);
        n += c != GetPixel(g.View.PictureBuffer[0], x, y);
      }
    }
    return n;
  };
  EXPECT_EQ(woodInPicture(), 0) << "joined: the picture shows whole";
  // The sides of the pieces at the right and bottom edges show beyond the picture.
  int side = 0;
  // The column just right of the picture, where the sides of the right-hand pieces stick out.
  for (int32_t y = 20; y < 20 + g.Model.State.ImageH; ++y) {
    const ColorValue c = GetPixel(g.View.WindowBuffer[0], 30 + g.Model.State.ImageW, y);
    side += c == wood || c == darker;
  }
  EXPECT_GT(side, g.Model.State.ImageH / 2);
  // Shifting piece 0 four pixels to the right opens a gap beside its neighbours.
  g.Model.Pieces[0].X += 4;
  RedrawWindow(g, host, 0);
  EXPECT_GT(woodInPicture(), 0) << "apart: the side shows";
}

TEST(SetWindowColor, RepaintsTheWindowAndAllColoursChangeTogether) {
  auto game = MakeGame({});
  Game& g = *game;
  RecordingHost host;
  // With every piece moved to x 500, the pixel at (3, 3) shows only the background.
  for (Piece& p : g.Model.Pieces) p.X = 500;
  SetWindowColor(g, host, 0, RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(g.View.WindowBuffer[0], 3, 3), RGB(10, 20, 30));
  // SetWindowColor touches only the window it is given; window 1 keeps the default.
  EXPECT_EQ(GetPixel(g.View.WindowBuffer[1], 3, 3), kDefaultBackground);
  // A pocket without an image keeps the colour for later and draws nothing.
  SetAllWindowColors(g, host, RGB(200, 100, 50));
  for (ColorValue c : g.View.WindowColor) EXPECT_EQ(c, RGB(200, 100, 50));
  EXPECT_EQ(g.View.DefaultBackground, RGB(200, 100, 50));
  EXPECT_EQ(GetPixel(g.View.WindowBuffer[1], 3, 3), RGB(200, 100, 50));
  EXPECT_EQ(g.View.WindowBuffer[4].Width, 0);
  EXPECT_TRUE(g.Flags.ModifiedSinceAutoSave);
}

// Sprite pixel (u, v) of piece p the plain way, from the picture and mask of its rotation:
// blue, green, red and the kind.
std::array<uint8_t, 4> PlainSpritePixel(const Game& g, const Piece& p, int32_t u, int32_t v) {
  // Pixels outside the mask, or neither face nor side, stay all zero.
  std::array<uint8_t, 4> out{};
  const ImageBuffer& pic = g.View.PictureBuffer[p.Rotation];
  const ImageBuffer& mask = g.View.MaskBuffer[p.Rotation];
  const int32_t mx = p.RotX + u, my = p.RotY + v;
  if (mx < 0 || my < 0 || mx >= mask.Width || my >= mask.Height) return out;
  const uint8_t* m = PixelPtr(mask, mx, my);
  // The mask can reach past the picture, so picture reads are guarded separately.
  const bool onPicture = mx < pic.Width && my < pic.Height;
  const EmbossStyle style = g.Options.Emboss;
  const uint8_t bit = p.EdgeBit;
  // A face pixel of a shaded style, that is neither none nor wood, adds mask byte 2 less 128 to
  // each channel, clamped: 150 brightens by 22 and 100 darkens by 28.
  if (m[0] == p.MaskId && onPicture) {
    const bool shaded = style != EmbossStyle::kNone && style != EmbossStyle::kWood;
    const int light = shaded ? m[2] - 128 : 0;
    for (int c = 0; c < 3; ++c) out[c] = ClampByte(PixelPtr(pic, mx, my)[c] + light);
    out[3] = kSpriteFace;
  } else if (style == EmbossStyle::kWood && (m[2] & bit) == bit) {
    out[3] = (m[1] & bit) == bit ? kSpriteSideDark : kSpriteSide;
    if (onPicture) {
      for (int c = 0; c < 3; ++c) out[c] = PixelPtr(pic, mx, my)[c];
      out[3] |= kSpriteOnPicture;
    }
  }
  return out;
}

TEST(RedrawWindow, MakesEverySpriteFromThePictureAndMaskOfItsRotation) {
  for (EmbossStyle style :
       {EmbossStyle::kNone, EmbossStyle::kPaper, EmbossStyle::kFatCard, EmbossStyle::kWood}) {
    GameSetup setup;
    setup.Border = 1;  // the frame piece reaches into the mask's margin
    setup.Rotate = true;
    setup.Emboss = style;
    auto game = MakeGame(setup);
    Game& g = *game;
    // Wood sprites are kWoodSide wider and taller than the box, to hold the sides.
    const int32_t side = style == EmbossStyle::kWood ? kWoodSide : 0;
    RecordingHost host;
    // Every piece is turned to each rotation in turn; the rotated box is refreshed before the
    // redraw.
    for (int r = 0; r < 4; ++r) {
      for (Piece& p : g.Model.Pieces) {
        p.Rotation = static_cast<uint8_t>(r);
        UpdateRotatedBox(p, g.Model.State.ImageW, g.Model.State.ImageH);
      }
      RedrawWindow(g, host, 0);
      for (int32_t i = 0; i < g.Model.PieceCount(); ++i) {
        const Piece& p = g.Model.Pieces[i];
        const PieceSprite& sprite = g.View.Sprites[i];
        ASSERT_EQ(sprite.Rotation, r);
        ASSERT_EQ(sprite.W, p.RotW + side);
        ASSERT_EQ(sprite.H, p.RotH + side);
        for (int32_t v = 0; v < sprite.H; ++v) {
          for (int32_t u = 0; u < sprite.W; ++u) {
            // Sprite pixels are four bytes each, row after row of width W.
            const uint8_t* got = sprite.Pixels.data() + 4 * (static_cast<size_t>(v) * sprite.W + u);
            ASSERT_EQ(std::to_array({got[0], got[1], got[2], got[3]}), PlainSpritePixel(g, p, u, v))
                << "style " << static_cast<int>(style) << ", piece " << i << ", rotation " << r
                << " at " << u << "," << v;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvik
