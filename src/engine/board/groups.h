// Groups of joined pieces: their sizes, their members and their place in the stacking order.
// Every change of a group id here sorts the model's ZOrder again, so that readers of the
// stacking order never sort it themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "board/game.h"

namespace orvik {

// Sorts model.ZOrder after group ids changed elsewhere (a deal, a loaded game, a test).
void SortZOrder(GameModel& model);

// How many pieces carry each group id.
std::vector<int32_t> GroupSizes(const GameModel& model);

// Calls f(first, end) for every run of equal keys of model.ZOrder, bottom-up: one call per
// group, with its pieces at ZOrder[first .. end).
template <typename F>
void ForEachGroupRun(const GameModel& model, F&& f) {
  const auto& z = model.ZOrder;
  for (size_t k = 0; k < z.size();) {
    size_t e = k + 1;
    while (e < z.size() && z[e].Key == z[k].Key) ++e;
    f(k, e);
    k = e;
  }
}

// The pieces of piece's group, in index order.
void CollectGroup(const GameModel& model, int32_t piece, std::vector<int32_t>& members);

// The group of piece goes to the top of the stacking order.
void RaiseGroupOf(GameModel& model, int32_t piece);

// The groups of the selected pieces go above all others, each set keeping its own order; the
// ids in use stay the same set.
void RaiseSelectedGroups(GameModel& model);

}  // namespace orvik
