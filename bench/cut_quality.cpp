// Quality of the cut over many seeds: cuts with a paint error left after three attempts,
// cuts that needed more than one attempt, white pixels left, and pieces split into several
// regions. Prints one table row per configuration; the artistic style cuts its picture pieces
// from the shapes file the build draws (or SHAPES).
//
//   cut_quality [SEEDS] [SHAPES]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/random.h"
#include "cutter/cutter.h"
#include "cutter/mask_check.h"
#include "cutter/picture_pieces.h"
#include "cutter/piece_grid.h"

using namespace orvik;

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 20;
  // The shapes file is the second argument, else the build's; a load failure ends the run with
  // status 2 before any row is printed.
  auto loaded = LoadPictureShapes(argc > 2 ? argv[2] : ORVIK_SHAPES_FILE);
  if (!loaded) {
    std::fprintf(stderr, "cut_quality: %s\n", loaded.error().Message.c_str());
    return 2;
  }
  const std::vector<PictureShape> shapes = std::move(*loaded);
  struct Size {
    int W, H;
  };
  // Besides two ordinary sizes, long thin strips and tiny pictures are cut.
  const Size sizes[] = {{800, 600}, {1600, 1200}, {2000, 120}, {120, 2000}, {90, 70}, {300, 45}};
  std::printf(
      "| picture | level | border | style | pieces | cuts | retried | paint errors | white px | "
      "split pieces | merged pieces | foreign px | picture pieces |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  EngineHost host;
  for (const Size& size : sizes) {
    for (int level : {0, 6, 13}) {
      for (int border : {0, 1}) {
        for (int style = 0; style < 4; ++style) {
          JigsawState base;
          base.Level = level;
          base.BorderStyle = static_cast<BorderKind>(border);
          base.ShapeStyle = static_cast<ShapeKind>(style);
          base.ImageW = size.W;
          base.ImageH = size.H;
          ChooseGrid(base, size.W, size.H);
          // A combination whose grid is refused prints no row at all.
          if (!GridAcceptable(base)) continue;
          int retried = 0, errors = 0, cuts = 0;
          int64_t white = 0, split = 0, merged = 0, foreign = 0, picturePieces = 0;
          for (int seed = 1; seed <= seeds; ++seed) {
            JigsawState s = base;
            // The seed depends on the seed number, level and style but not on border, so both
            // border kinds cut with the same generator seeds; seed 1 at level 6 with style 2 gives
            // 7919 + 186 + 2 = 8107.
            RandomGenerator rng(static_cast<uint32_t>(seed * 7919 + level * 31 + style));
            std::vector<Piece> pieces;
            ImageBuffer mask;
            CutReport report;
            if (!CutPicture(s, pieces, mask, EmbossStyle::kPaper, rng, host, &report,
                            ThirdSiteSearch::kSpatialIndex, &shapes)) {
              // A cut that fails is left out of every column, so a cuts figure below SEEDS counts
              // the failures.
              continue;
            }
            picturePieces += CountPicturePieces(pieces);
            ++cuts;
            // Retried counts cuts that took more than one attempt; errors adds up the paint error
            // each report gives.
            retried += report.Attempts > 1;
            errors += report.PaintError;
            const MaskCheck check = CheckMask(mask, s, pieces);
            white += check.WhitePixels;
            split += check.SplitPieces;
            merged += check.MergedPieces;
            foreign += check.ForeignPixels;
          }
          // The pieces column is the tile count ChooseGrid set on base, the same for every seed.
          std::printf(
              "| %dx%d | %d | %d | %d | %d | %d | %d | %d | %lld | %lld | %lld | %lld | %lld |\n",
              size.W, size.H, level, border, style, base.TileNum, cuts, retried, errors,
              static_cast<long long>(white), static_cast<long long>(split),
              static_cast<long long>(merged), static_cast<long long>(foreign),
              static_cast<long long>(picturePieces));
          // Each row is flushed as it is printed, so a long run shows its progress even when
          // output goes to a pipe or file.
          std::fflush(stdout);
        }
      }
    }
  }
  return 0;
}
