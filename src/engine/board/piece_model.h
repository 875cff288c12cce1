// The stacking order of the pieces and the boxes of rotated pieces.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/piece.h"

namespace orvik {

// Refills zorder with (Group of piece i, i) for every piece, sorted by Group ascending: the
// order pieces are drawn in, bottom-up. Pieces of one group come in index order.
void SortZOrder(std::span<const Piece> pieces, std::vector<ZEntry>& zorder);

// Calls f(entry) for the entries of a sorted stacking order from the top group down, pieces of
// one group in index order (the order a hit test looks at them in), until f returns true.
template <typename F>
void ForEachTopDown(std::span<const ZEntry> zorder, F&& f) {
  size_t end = zorder.size();
  while (end > 0) {
    size_t first = end - 1;
    while (first > 0 && zorder[first - 1].Key == zorder[end - 1].Key) --first;
    for (size_t k = first; k < end; ++k) {
      if (f(zorder[k])) return;
    }
    end = first;
  }
}

// Brings the group of the given piece to the top: it gets the highest id, pieces.size() - 1,
// and the groups above it move down one id. The relative order of the others stays.
void RaiseGroup(std::span<Piece> pieces, int32_t index);

// Recomputes RotX..RotH from SrcX..SrcH and Rotation, for a picture of imageW x imageH.
void UpdateRotatedBox(Piece& piece, int32_t imageW, int32_t imageH);

}  // namespace orvik
