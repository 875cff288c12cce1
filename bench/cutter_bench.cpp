// Whole cuts, the triangulation with and without its index, and the emboss.
// The peak resident memory of the process is reported with each cut; run a single benchmark
// (--benchmark_filter) to read the peak of that cut alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <vector>

#include "core/random.h"
#include "cutter/cut_cells.h"
#include "cutter/cutter.h"
#include "cutter/emboss.h"
#include "cutter/piece_grid.h"

namespace orvik {
namespace {

// Only size, level, style and border are set, and a grid is chosen for them; each benchmark starts
// from such a state.
JigsawState Game(int w, int h, int level, int style = 0, int border = 0) {
  JigsawState s;
  s.Level = level;
  s.ShapeStyle = static_cast<ShapeKind>(style);
  s.BorderStyle = static_cast<BorderKind>(border);
  s.ImageW = w;
  s.ImageH = h;
  ChooseGrid(s, w, h);
  return s;
}

// ru_maxrss is in kilobytes on Linux and holds the process's peak so far, so the figure includes
// every benchmark that ran before.
double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Arguments: width, height, level, style.
void BM_CutPicture(benchmark::State& state) {
  // Built once; each iteration cuts a fresh copy of it, so no cut starts from state that an
  // earlier cut left.
  const JigsawState base = Game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
  EngineHost host;
  uint32_t seed = 1;
  CutReport report;
  for (auto _ : state) {
    JigsawState s = base;
    std::vector<Piece> pieces;
    ImageBuffer mask;
    // A new seed per iteration cuts a different layout each time, while the counters below show
    // only the last cut's report.
    RandomGenerator rng(seed++);
    CutPicture(s, pieces, mask, EmbossStyle::kPaper, rng, host, &report);
    benchmark::DoNotOptimize(mask.Bits);
  }
  state.counters["pieces"] = base.TileNum;
  state.counters["attempts"] = report.Attempts;
  state.counters["cells ms"] = report.Ms.Cells;
  state.counters["outline ms"] = report.Ms.Outline;
  state.counters["fill ms"] = report.Ms.Fill;
  state.counters["finish ms"] = report.Ms.Finish;
  state.counters["peak MB"] = PeakMegabytes();
}
BENCHMARK(BM_CutPicture)
    ->Args({4000, 3000, 12, 0})
    ->Args({4000, 3000, 4, 0})
    ->Args({1600, 1200, 6, 0})
    ->Args({1600, 1200, 6, 2})
    ->Args({4000, 3200, 0, 0})
    ->Unit(benchmark::kMillisecond);

// Three builds of the relaxation, on the sites of a real cut; argument: the search.
void BM_RelaxedBuilds4800(benchmark::State& state) {
  const JigsawState s0 = Game(1600, 1200, 0);  // 80 x 60 = 4800 sites
  JigsawState s = s0;
  SetCutArea(s);
  std::vector<Piece> pieces(s.TileNum);
  LayOutCells(s, pieces);
  std::vector<CutCell> start(s.TileNum);
  RandomGenerator rng(3);
  PlaceSites(start, s, pieces, rng);
  // A nonzero argument selects the full scan, zero the spatial index.
  const auto search = state.range(0) ? ThirdSiteSearch::kFullScan : ThirdSiteSearch::kSpatialIndex;
  for (auto _ : state) {
    // Each iteration starts again from the same placed sites, so every run relaxes identical
    // input.
    std::vector<CutCell> cells = start;
    for (int build = 0; build < 3; ++build) {
      BuildCells(cells, CutAreaOf(s), search);
      // Between builds each site moves to its cell's rounded centroid, so the next build works on
      // the relaxed sites.
      for (CutCell& c : cells) {
        c.SiteX = static_cast<int32_t>(std::nearbyint(c.CentroidX));
        c.SiteY = static_cast<int32_t>(std::nearbyint(c.CentroidY));
      }
    }
    benchmark::DoNotOptimize(cells.data());
  }
  state.SetLabel(state.range(0) ? "full scan" : "spatial index");
}
BENCHMARK(BM_RelaxedBuilds4800)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Emboss4000(benchmark::State& state) {
  const auto style = static_cast<EmbossStyle>(state.range(0));
  JigsawState s = Game(4000, 3000, 12);
  std::vector<Piece> pieces;
  ImageBuffer mask;
  EngineHost host;
  RandomGenerator rng(9);
  // Cut once, outside the timing, with the style being measured.
  CutPicture(s, pieces, mask, style, rng, host);
  for (auto _ : state) {
    // Resetting the mask between runs is kept out of the timing, so only Emboss itself is
    // measured.
    state.PauseTiming();
    ResetEmboss(mask, style);
    state.ResumeTiming();
    Emboss(mask, 0, s, pieces, style);
    benchmark::ClobberMemory();
  }
  // The label is looked up by the style's numeric value, so this list must stay in the enum's
  // order.
  const char* names[] = {"none", "paper", "cardboard", "fat card", "wood"};
  state.SetLabel(names[static_cast<int>(style)]);
}
BENCHMARK(BM_Emboss4000)
    ->Arg(static_cast<int>(EmbossStyle::kPaper))
    ->Arg(static_cast<int>(EmbossStyle::kCardboard))
    ->Arg(static_cast<int>(EmbossStyle::kFatCard))
    ->Arg(static_cast<int>(EmbossStyle::kWood))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvik
