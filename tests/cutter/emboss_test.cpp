#include "cutter/emboss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/random.h"
#include "cutter/mask_paint.h"
#include "cutter/piece_grid.h"
#include "support/step_host.h"
#include "support/test_images.h"

namespace orvik {
namespace {

// Two pieces side by side on a 40 x 20 picture: a (x < 20) and b.
struct TwoPieces {
  JigsawState State;
  std::vector<Piece> Pieces{2};
  ImageBuffer Mask;

  explicit TwoPieces(EmbossStyle style) {
    State.ImageW = 40;
    State.ImageH = 20;
    State.TotalTileNum = 2;
    CreateBuffer(Mask, 43, 23);
    const int r = BaseRed(style);
    FillRect(Mask, {0, 0, 20, 20}, PieceColor(25, r));
    FillRect(Mask, {20, 0, 20, 20}, PieceColor(150, r));
    Pieces[0].MaskId = 25, Pieces[0].EdgeBit = 1;
    Pieces[0].SrcX = 0, Pieces[0].SrcY = 0, Pieces[0].SrcW = 20, Pieces[0].SrcH = 20;
    Pieces[1].MaskId = 150, Pieces[1].EdgeBit = 2;
    Pieces[1].SrcX = 20, Pieces[1].SrcY = 0, Pieces[1].SrcW = 20, Pieces[1].SrcH = 20;
  }
  int Red(int x, int y) const { return PixelPtr(Mask, x, y)[2]; }
  int Green(int x, int y) const { return PixelPtr(Mask, x, y)[1]; }
};

TEST(Emboss, PaperLightsTheLeftRimAndShadesTheRight) {
  TwoPieces t(EmbossStyle::kPaper);
  Emboss(t.Mask, 0, t.State, t.Pieces, EmbossStyle::kPaper);
  EXPECT_EQ(t.Red(20, 10), 165);                // left border of b: 4810 / 128 = 37
  EXPECT_EQ(t.Red(19, 10), 91);                 // right border of a
  EXPECT_EQ(t.Red(10, 10), 128);                // the inside stays flat
  EXPECT_EQ(t.Red(22, 10), 128);                // d + 1 = 2 pixels of rim only
  EXPECT_EQ(PixelPtr(t.Mask, 20, 10)[0], 150);  // the id is untouched
  ResetEmboss(t.Mask, EmbossStyle::kPaper);
  EXPECT_EQ(t.Red(20, 10), 128);
  EXPECT_EQ(t.Green(20, 10), 0);
}

TEST(Emboss, DeeperCardsHaveWiderRims) {
  for (auto [style, depth] : {std::pair{EmbossStyle::kCardboard, 2}, {EmbossStyle::kFatCard, 3}}) {
    TwoPieces t(style);
    Emboss(t.Mask, 0, t.State, t.Pieces, style);
    // The outermost d pixels change; at d steps in the walk ends exactly at the reach.
    EXPECT_GT(t.Red(20 + depth - 1, 10), 128);
    EXPECT_EQ(t.Red(20 + depth, 10), 128);
  }
}

// The card rim the plain way: from every pixel of every piece, eight walks of up to depth + 2
// steps, each stopping at the first pixel outside the piece's box or the piece.
void EmbossCardByWalks(ImageBuffer& mask, int r, const JigsawState& s,
                       const std::vector<Piece>& pieces, const int (&weights)[8], int depth) {
  constexpr int kDx[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
  constexpr int kDy[8] = {0, -1, 0, 1, -1, -1, 1, 1};
  const int reach = depth + 2, e = (depth + 1) * 128;
  for (const Piece& p : pieces) {
    const Rect b = Intersect(RotatedRect(SrcRect(p), r, {s.ImageW, s.ImageH}), WholeOf(mask));
    auto in = [&](int x, int y) {
      return x >= b.X && y >= b.Y && x < b.Right() && y < b.Bottom() &&
             PixelPtr(mask, x, y)[0] == p.MaskId;
    };
    for (int y = b.Y; y < b.Bottom(); ++y) {
      for (int x = b.X; x < b.Right(); ++x) {
        if (!in(x, y)) continue;
        int sum = 0;
        for (int k = 0; k < 8; ++k) {
          int c = 1;
          while (c <= reach && in(x + kDx[k] * c, y + kDy[k] * c)) ++c;
          c = std::min(c, reach);
          const int dist = c * (k < 4 ? 128 : 181);
          if (dist <= e) sum += (e - dist) * weights[k];
        }
        const int light = std::clamp(sum / 128, -127, 127);
        if (light != 0) PixelPtr(mask, x, y)[2] = static_cast<uint8_t>(128 + light);
      }
    }
  }
}

// The wood sides the plain way: from every pixel of a piece whose lower-right neighbour is
// outside it, three steps down the diagonal, marking the pixels outside the piece.
void EmbossWoodByPixels(ImageBuffer& mask, int r, const JigsawState& s,
                        const std::vector<Piece>& pieces) {
  for (const Piece& p : pieces) {
    const Rect b = Intersect(RotatedRect(SrcRect(p), r, {s.ImageW, s.ImageH}), WholeOf(mask));
    auto in = [&](int x, int y) {
      return x >= b.X && y >= b.Y && x < b.Right() && y < b.Bottom() &&
             PixelPtr(mask, x, y)[0] == p.MaskId;
    };
    for (int y = b.Y; y < b.Bottom(); ++y) {
      for (int x = b.X; x < b.Right(); ++x) {
        if (!in(x, y) || in(x + 1, y + 1)) continue;
        const bool corner = in(x + 1, y) == in(x, y + 1);
        for (int n = 1; n <= 3 && x + n < mask.Width && y + n < mask.Height; ++n) {
          uint8_t* q = PixelPtr(mask, x + n, y + n);
          if (q[0] == p.MaskId) continue;
          q[2] = static_cast<uint8_t>(q[2] + p.EdgeBit);
          if (corner) q[1] = static_cast<uint8_t>(q[1] + p.EdgeBit);
        }
      }
    }
  }
}

TEST(Emboss, RimsOfRealCutsMatchThePlainWay) {
  struct Style {
    EmbossStyle Style;
    int Weights[8];
    int Depth;  // 0: wood
  };
  const Style styles[] = {
      {EmbossStyle::kPaper, {20, 20, -20, -20, 40, 10, -40, -10}, 1},
      {EmbossStyle::kCardboard, {10, 10, -10, -10, 20, 5, -20, -5}, 2},
      {EmbossStyle::kFatCard, {8, 8, -8, -8, 12, 5, -12, -5}, 3},
      {EmbossStyle::kWood, {}, 0},
  };
  struct Cut {
    int W, H, Level, Border, Shape;
  };
  // With a frame (a piece as large as the picture) and without, in two shapes.
  for (const Cut& c : {Cut{160, 120, 4, 1, 0}, Cut{150, 110, 2, 0, 2}}) {
    JigsawState s;
    s.Level = c.Level;
    s.BorderStyle = static_cast<BorderKind>(c.Border);
    s.ShapeStyle = static_cast<ShapeKind>(c.Shape);
    s.ImageW = c.W;
    s.ImageH = c.H;
    ChooseGrid(s, c.W, c.H);
    std::vector<Piece> pieces;
    MaskSet masks;
    RandomGenerator rng(11);
    EngineHost host;
    ASSERT_TRUE(CutPicture(s, pieces, masks[0], EmbossStyle::kPaper, rng, host));
    ASSERT_TRUE(BuildRotatedMasks(masks, true));
    for (const Style& style : styles) {
      // All four masks at once, as a game with turning pieces gets them.
      MaskSet together;
      for (int r = 0; r < 4; ++r) {
        ASSERT_TRUE(CopyFromBitmap(together[r], ViewOf(masks[r])));
        ResetEmboss(together[r], style.Style);
      }
      test::StepHost stepHost;
      ASSERT_TRUE(EmbossMasks(together, 4, s, pieces, style.Style, stepHost));
      EXPECT_EQ(stepHost.Steps, 4);
      for (int r = 0; r < 4; ++r) {
        ImageBuffer fast, plain, bare;
        ASSERT_TRUE(CopyFromBitmap(fast, ViewOf(masks[r])));
        ResetEmboss(fast, style.Style);
        ASSERT_TRUE(CopyFromBitmap(plain, ViewOf(fast)));
        ASSERT_TRUE(CopyFromBitmap(bare, ViewOf(fast)));
        Emboss(fast, r, s, pieces, style.Style);
        if (style.Depth == 0) {
          EmbossWoodByPixels(plain, r, s, pieces);
        } else {
          EmbossCardByWalks(plain, r, s, pieces, style.Weights, style.Depth);
        }
        const std::string where = std::to_string(c.W) + " x " + std::to_string(c.H) + ", style " +
                                  std::to_string(static_cast<int>(style.Style)) + ", rotation " +
                                  std::to_string(r);
        EXPECT_FALSE(test::SamePixels(fast, bare)) << where << ": no rim at all";
        EXPECT_TRUE(test::SamePixels(fast, plain)) << where;
        EXPECT_TRUE(test::SamePixels(together[r], plain)) << where << ", all masks at once";
      }
    }
  }
}

TEST(Emboss, WoodMarksTheBandBelowAndRightWithEdgeBits) {
  TwoPieces t(EmbossStyle::kWood);
  Emboss(t.Mask, 0, t.State, t.Pieces, EmbossStyle::kWood);
  // a's right edge: pixel (19, 5) has (20, 6) outside a, and (20, 5) outside, (19, 6) inside:
  // not a corner, so only the red byte carries a's bit, 3 pixels along the diagonal.
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(t.Red(19 + n, 5 + n) & 1, 1) << n;
  EXPECT_EQ(t.Green(20, 6) & 1, 0);
  // a's bottom-right corner (19, 19): both (20, 19) and (19, 20) leave a: a corner, so the band
  // goes into the green byte too, down into the margin.
  EXPECT_EQ(t.Green(20, 20) & 1, 1);
  EXPECT_EQ(t.Red(22, 22) & 1, 1);
  // Pixels of a itself never carry its bit.
  EXPECT_EQ(t.Red(5, 5), 0);
}

TEST(Emboss, RotatedMasksKeepTheMarginAtTheRightAndBottom) {
  TwoPieces t(EmbossStyle::kNone);
  MaskSet masks;
  masks[0] = std::move(t.Mask);
  ASSERT_TRUE(BuildRotatedMasks(masks, true));
  EXPECT_EQ(masks[1].Width, 23);
  EXPECT_EQ(masks[1].Height, 43);
  // After a quarter turn, a (the left half) lies at the top.
  EXPECT_EQ(PixelPtr(masks[1], 5, 5)[0], 25);
  EXPECT_EQ(PixelPtr(masks[1], 5, 30)[0], 150);
  EXPECT_EQ(PixelPtr(masks[1], 21, 5)[0], 0);  // margin
  ASSERT_TRUE(BuildRotatedMasks(masks, false));
  EXPECT_EQ(masks[3].Width, 0);
}

TEST(EmbossPreview, WoodBandIsShadedByItsCorner) {
  // Sample piece: a 10 x 10 square at (5, 5) (first byte 0), the rest 255.
  ImageBuffer mask, picture, out;
  CreateBuffer(mask, 30, 30);
  FillRect(mask, {0, 0, 30, 30}, kWhite);
  FillRect(mask, {5, 5, 10, 10}, 0);
  CreateBuffer(picture, 30, 30);
  FillRect(picture, {0, 0, 30, 30}, RGB(50, 60, 70));
  EmbossPreview(out, mask, picture, RGB(100, 100, 100), EmbossStyle::kWood);
  EXPECT_EQ(GetPixel(out, 10, 10), RGB(50, 60, 70));
  EXPECT_EQ(GetPixel(out, 0, 0), 0x989898);
  EXPECT_EQ(GetPixel(out, 16, 10), RGB(99, 99, 99));  // right side: v = -1
  EXPECT_EQ(GetPixel(out, 15, 15), RGB(60, 60, 60));  // the outer corner: v = -40
  EXPECT_EQ(GetPixel(out, 17, 17), RGB(80, 80, 80));  // third pixel of the band: -20
  EmbossPreview(out, mask, picture, 0, EmbossStyle::kPaper);
  EXPECT_GT(GetPixel(out, 5, 10) & 0xFF, 50);   // lit left rim
  EXPECT_LT(GetPixel(out, 14, 10) & 0xFF, 50);  // shaded right rim
}

}  // namespace
}  // namespace orvik
