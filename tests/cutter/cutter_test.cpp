/*
 * Runs CutPicture end to end and checks the result with CheckMask. The mask is three pixels wider
 * and taller than the picture, and a pixel's piece id is its first byte, or bits 16 to 23 of
 * GetPixel. Each piece must form one region whose box (SrcX, SrcY, SrcW, SrcH) holds all of its
 * pixels, and its center pixel must carry its own id. RecordingHost counts progress steps and
 * collects messages, so a good cut can be shown to report nothing. The tests cover every shape
 * style with and without a frame, narrow and tiny pictures, refused parameters, a fixed hash for a
 * fixed seed, agreement of both third-site searches, and drawn pieces.
 */
#include "cutter/cutter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "cutter/mask_check.h"
#include "cutter/picture_pieces.h"
#include "cutter/piece_grid.h"

namespace orvik {
namespace {

class RecordingHost : public EngineHost {
 public:
  // Each step moves both the shown position and the total. SetProgressPosition changes only the
  // position, so steps counts every step made.
  void ProgressStep() override {
    ++position;
    ++steps;
  }
  int ProgressPosition() const override { return position; }
  void SetProgressPosition(int p) override { position = p; }
  void ShowPlainMessage(const std::string& text) override { messages.push_back(text); }
  void ShowLangMessage(LangSection section, const std::string& key) override {
    // Language messages are stored as "section:key", so they compare as plain strings.
    messages.push_back(std::to_string(static_cast<int>(section)) + ":" + key);
  }
  int position = 0;
  int steps = 0;
  std::vector<std::string> messages;
};

JigsawState Game(int w, int h, int level, int border, int style) {
  JigsawState s;
  s.Level = level;
  s.BorderStyle = static_cast<BorderKind>(border);
  s.ShapeStyle = static_cast<ShapeKind>(style);
  s.ImageW = w;
  s.ImageH = h;
  ChooseGrid(s, w, h);
  return s;
}

// Every piece is one region, its box holds all of its pixels, and no pixel is left white.
void ExpectSoundCut(const JigsawState& s, const std::vector<Piece>& pieces, const ImageBuffer& mask,
                    const std::string& what) {
  ASSERT_EQ(mask.Width, s.ImageW + 3) << what;
  ASSERT_EQ(mask.Height, s.ImageH + 3) << what;
  const MaskCheck check = CheckMask(mask, s, pieces);
  EXPECT_EQ(check.WhitePixels, 0) << what;
  EXPECT_EQ(check.SplitPieces, 0) << what;
  EXPECT_EQ(check.MergedPieces, 0) << what;
  EXPECT_EQ(check.ForeignPixels, 0) << what;
  EXPECT_EQ(check.Regions, s.TotalTileNum) << what;
  for (const Piece& p : pieces) {
    const ColorValue c = GetPixel(mask, p.CenterX, p.CenterY);
    // Bits 16 to 23 of the center pixel hold the id, so a center that fell into another piece
    // fails here.
    EXPECT_EQ((c >> 16) & 0xFF, p.MaskId) << what << ": the seed lies in its piece";
  }
  // Every pixel lies in the box of the piece it belongs to (boxes are what drawing copies).
  std::vector<std::vector<int>> byId(256);
  for (size_t i = 0; i < pieces.size(); ++i) byId[pieces[i].MaskId].push_back(static_cast<int>(i));
  for (int y = 0; y < s.ImageH; ++y) {
    for (int x = 0; x < s.ImageW; ++x) {
      // Only the picture area is scanned, not the three extra columns and rows.
      const uint8_t id = PixelPtr(mask, x, y)[0];
      bool inBox = false;
      for (int i : byId[id]) {
        const Piece& p = pieces[i];
        inBox = inBox || (x >= p.SrcX && x < p.SrcX + p.SrcW && y >= p.SrcY && y < p.SrcY + p.SrcH);
      }
      ASSERT_TRUE(inBox) << what << " pixel " << x << "," << y << " id " << int(id);
    }
  }
}

TEST(CutPicture, CutsAreSoundForEveryStyleWithAndWithoutBorder) {
  for (int style = 0; style < 4; ++style) {
    for (int border = 0; border < 2; ++border) {
      JigsawState s = Game(420, 300, 4, border, style);
      RandomGenerator rng(1000 + style * 2 + border);
      RecordingHost host;
      std::vector<Piece> pieces;
      ImageBuffer mask;
      CutReport report;
      ASSERT_TRUE(CutPicture(s, pieces, mask, EmbossStyle::kPaper, rng, host, &report));
      const std::string what =
          "style " + std::to_string(style) + " border " + std::to_string(border);
      EXPECT_EQ(report.Attempts, 1) << what;
      // One cut attempt makes nine progress steps, whatever the style or border.
      EXPECT_EQ(host.steps, 9) << what;
      EXPECT_TRUE(host.messages.empty()) << what;
      // The frame adds one piece after the TileNum grid pieces, so border 1 gives TileNum + 1.
      EXPECT_EQ(s.TotalTileNum, s.TileNum + border);
      EXPECT_EQ(static_cast<int>(pieces.size()), s.TotalTileNum);
      ExpectSoundCut(s, pieces, mask, what);
      // Neighbours: an outline edge names the frame piece (with a border); inner ones are
      // mutual.
      for (int i = 0; i < s.TileNum; ++i) {
        for (int16_t n : pieces[i].Neighbours) {
          if (n < 0) continue;
          // A neighbour id equal to TileNum names the frame piece, which exists only when there is
          // a border.
          if (n == s.TileNum) {
            EXPECT_EQ(border, 1) << what;
            continue;
          }
          ASSERT_LT(n, s.TileNum);
          const auto& back = pieces[n].Neighbours;
          const bool mutual = std::find(back.begin(), back.end(), i) != back.end();
          // A missing back-link is allowed only when the other piece already uses all
          // kMaxNeighbours slots.
          const bool full = std::count_if(back.begin(), back.end(),
                                          [](int16_t v) { return v >= 0; }) == kMaxNeighbours;
          EXPECT_TRUE(mutual || full) << what << " " << i << " and " << n;
        }
      }
      if (border) {
        const Piece& frame = pieces.back();
        // The frame is the last piece, and its id 5 shows in bits 16 to 23 of the top-left pixel.
        EXPECT_EQ(frame.MaskId, 5);
        EXPECT_EQ(GetPixel(mask, 0, 0), 0x050080);
      }
    }
  }
}

TEST(CutPicture, SmallAndNarrowPicturesGiveSoundCuts) {
  const struct {
    int W, H, Level, Border;
  } cases[] = {{2000, 120, 0, 0}, {120, 2000, 6, 1}, {300, 45, 6, 0},
               {90, 70, 6, 0},    {60, 60, 0, 1},    {50, 50, 6, 0}};
  for (const auto& c : cases) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      JigsawState s = Game(c.W, c.H, c.Level, c.Border, 0);
      ASSERT_TRUE(GridAcceptable(s)) << c.W << "x" << c.H;
      RandomGenerator rng(seed);
      RecordingHost host;
      std::vector<Piece> pieces;
      ImageBuffer mask;
      CutReport report;
      ASSERT_TRUE(CutPicture(s, pieces, mask, EmbossStyle::kWood, rng, host, &report));
      const std::string what =
          std::to_string(c.W) + "x" + std::to_string(c.H) + " seed " + std::to_string(seed);
      EXPECT_FALSE(report.PaintError) << what;
      // A one-piece grid reports a missing first edge, so silence is required only when there is
      // more than one piece.
      if (s.TileNum > 1) {
        EXPECT_TRUE(host.messages.empty()) << what;
      }
      ExpectSoundCut(s, pieces, mask, what);
    }
  }
}

TEST(CutPicture, SinglePieceReportsTheMissingFirstEdge) {
  JigsawState s = Game(50, 50, 6, 0, 0);  // 1 x 1
  ASSERT_EQ(s.TileNum, 1);
  RandomGenerator rng(5);
  RecordingHost host;
  std::vector<Piece> pieces;
  ImageBuffer mask;
  ASSERT_TRUE(CutPicture(s, pieces, mask, EmbossStyle::kNone, rng, host));
  // The one-cell failure is shown as a plain message, yet the cut still succeeds with a sound
  // mask.
  EXPECT_EQ(host.messages, std::vector<std::string>{"Finding first edge failed!"});
  ExpectSoundCut(s, pieces, mask, "1 x 1");
}

TEST(CutPicture, RefusesParametersThatDoNotFitThePicture) {
  RecordingHost host;
  std::vector<Piece> pieces;
  ImageBuffer mask;
  JigsawState s = Game(400, 300, 7, 0, 0);
  // Shrinking ImageW after ChooseGrid leaves a grid that is too large for the picture.
  s.ImageW = 200;  // the grid was chosen for a larger picture
  RandomGenerator rng(1);
  EXPECT_FALSE(CutPicture(s, pieces, mask, EmbossStyle::kNone, rng, host));
  JigsawState none = Game(10, 10, 7, 0, 0);
  // A 10 by 10 picture is refused too, and so is the shape style value 9 below.
  EXPECT_FALSE(CutPicture(none, pieces, mask, EmbossStyle::kNone, rng, host));
  JigsawState badStyle = Game(400, 300, 7, 0, 0);
  badStyle.ShapeStyle = static_cast<ShapeKind>(9);
  EXPECT_FALSE(CutPicture(badStyle, pieces, mask, EmbossStyle::kNone, rng, host));
  // Refused calls leave the mask empty and make no progress steps, so the checks run before any
  // cutting starts.
  EXPECT_EQ(mask.Width, 0);
  EXPECT_EQ(host.steps, 0);
}

// A fixed generator state gives a fixed cut. The value changes only when the cut is changed
// on purpose; then print the new hash and put it here.
TEST(CutPicture, FixedSeedGivesAFixedCut) {
  JigsawState s = Game(320, 240, 5, 1, 0);
  RandomGenerator rng(20261211);
  EngineHost host;
  std::vector<Piece> pieces;
  ImageBuffer mask;
  ASSERT_TRUE(CutPicture(s, pieces, mask, EmbossStyle::kPaper, rng, host));
  // This is a 64-bit xor-then-multiply hash over every mask byte (three per pixel) and each
  // piece's box and center, so any change to the cut changes the hash.
  uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < mask.Height; ++y) {
    for (int x = 0; x < mask.Width * 3; ++x) hash = (hash ^ RowPtr(mask, y)[x]) * 1099511628211ull;
  }
  for (const Piece& p : pieces) {
    for (int32_t v : {p.SrcX, p.SrcY, p.SrcW, p.SrcH, p.CenterX, p.CenterY}) {
      hash = (hash ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    }
  }
  EXPECT_EQ(hash, 17888135634033357982u) << "cut hash " << hash;
}

TEST(CutPicture, FullScanAndIndexGiveTheSameCut) {
  for (int style : {0, 2}) {
    JigsawState a = Game(500, 400, 2, 0, style), b = a;
    EngineHost host;
    std::vector<Piece> pa, pb;
    ImageBuffer ma, mb;
    RandomGenerator rngA(77), rngB(77);
    ASSERT_TRUE(CutPicture(a, pa, ma, EmbossStyle::kPaper, rngA, host, nullptr,
                           ThirdSiteSearch::kSpatialIndex));
    ASSERT_TRUE(CutPicture(b, pb, mb, EmbossStyle::kPaper, rngB, host, nullptr,
                           ThirdSiteSearch::kFullScan));
    // From the same seed, both searches must give equal pieces and byte-identical masks.
    EXPECT_EQ(pa, pb);
    ASSERT_EQ(ma.Size, mb.Size);
    EXPECT_TRUE(std::equal(ma.Bits, ma.Bits + ma.Size, mb.Bits));
  }
}

}  // namespace
}  // namespace orvik

namespace orvik {
namespace {

TEST(CutPicture, ArtisticCutsSetDrawingsIntoSoundCuts) {
  auto shapes = LoadPictureShapes(ORVIK_SHAPES_FILE);
  // On failure, Load returns an error whose Message says why.
  ASSERT_TRUE(shapes) << shapes.error().Message;
  ASSERT_GE(shapes->size(), 16u);
  struct Case {
    int w, h, level, border;
  } cases[] = {{420, 300, 4, 0}, {420, 300, 4, 1}, {800, 600, 0, 0}, {640, 480, 6, 1}};
  for (const Case& c : cases) {
    for (uint32_t seed : {1u, 2u}) {
      // Style 3 together with the loaded shapes makes the cut set drawings into cells.
      JigsawState s = Game(c.w, c.h, c.level, c.border, 3);
      RandomGenerator rng(seed);
      RecordingHost host;
      std::vector<Piece> pieces;
      ImageBuffer mask;
      CutReport report;
      ASSERT_TRUE(CutPicture(s, pieces, mask, EmbossStyle::kPaper, rng, host, &report,
                             ThirdSiteSearch::kSpatialIndex, &*shapes));
      const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " level " +
                               std::to_string(c.level) + " border " + std::to_string(c.border) +
                               " seed " + std::to_string(seed);
      EXPECT_FALSE(report.PaintError) << what;
      EXPECT_TRUE(host.messages.empty()) << what;
      // About a fifth of the cells become drawings; no two of them side by side.
      const int32_t drawings = CountPicturePieces(pieces);
      // More than a tenth of the cells must become drawings.
      EXPECT_GT(drawings, s.TileNum / 10) << what;
      ExpectSoundCut(s, pieces, mask, what);
    }
  }
}

}  // namespace
}  // namespace orvik
