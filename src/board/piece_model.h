// The stacking order of the pieces and the boxes of rotated pieces.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/piece.h"

namespace orvik {

// Refills zorder with (Group of piece i, i) for every piece and sorts it by Group, ascending
// (drawing order) or descending (hit-testing order). Pieces of one group stay together and
// come in ascending index order either way.
void RebuildZOrder(std::span<const Piece> pieces, std::vector<ZEntry>& zorder, bool descending);

// Brings the group of the given piece to the top: it gets the highest id, pieces.size() - 1,
// and the groups above it move down one id. The relative order of the others stays.
void RaiseGroup(std::span<Piece> pieces, int32_t index);

// Recomputes RotX..RotH from SrcX..SrcH and Rotation, for a picture of imageW x imageH.
void UpdateRotatedBox(Piece& piece, int32_t imageW, int32_t imageH);

}  // namespace orvik
