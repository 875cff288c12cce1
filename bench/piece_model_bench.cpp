// The stacking order of the largest game the program allows.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/piece_model.h"
#include "core/random.h"

namespace orvik {
namespace {

void BM_RebuildZOrder32767(benchmark::State& state) {
  std::vector<Piece> pieces(32767);
  SetRandomState(1);
  // Groups as in a game well under way: ids shuffled, many pieces joined.
  for (size_t i = 0; i < pieces.size(); ++i) pieces[i].Group = Random(20000);
  std::vector<ZEntry> z;
  for (auto _ : state) {
    RebuildZOrder(pieces, z, state.range(0) != 0);
    benchmark::DoNotOptimize(z.data());
  }
}
BENCHMARK(BM_RebuildZOrder32767)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
