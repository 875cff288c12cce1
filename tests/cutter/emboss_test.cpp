#include "cutter/emboss.h"

#include <gtest/gtest.h>

#include "cutter/mask_paint.h"
#include "cutter/piece_grid.h"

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
