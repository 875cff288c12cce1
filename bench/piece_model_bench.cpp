// The stacking order of the largest game the program allows.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/piece_model.h"
#include "core/random.h"

namespace orvik {
namespace {

void BM_SortZOrder32767(benchmark::State& state) {
  std::vector<Piece> pieces(32767);
  RandomGenerator rng(1);
  // Groups as in a game well under way: ids shuffled, many pieces joined.
  for (size_t i = 0; i < pieces.size(); ++i) pieces[i].Group = rng.Random(20000);
  std::vector<ZEntry> z;
  for (auto _ : state) {
    SortZOrder(pieces, z);
    benchmark::DoNotOptimize(z.data());
  }
}
BENCHMARK(BM_SortZOrder32767)->Unit(benchmark::kMicrosecond);

void BM_RaiseGroup32767(benchmark::State& state) {
  std::vector<Piece> pieces(32767);
  for (size_t i = 0; i < pieces.size(); ++i) pieces[i].Group = static_cast<int32_t>(i);
  int32_t k = 0;
  for (auto _ : state) {
    RaiseGroup(pieces, k);
    k = (k + 7919) % 32767;
  }
}
BENCHMARK(BM_RaiseGroup32767)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvik
