// Checks a finished mask: pixels left to no piece, and pieces split into several regions.
#pragma once

#include <cstdint>
#include <span>

#include "core/jigsaw_state.h"
#include "core/piece.h"
#include "image/image_buffer.h"

namespace orvik {

struct MaskCheck {
  int64_t WhitePixels = 0;   // picture pixels that belong to no piece
  int32_t Regions = 0;       // 4-connected regions of one id in the picture area
  int32_t SplitPieces = 0;   // regions beyond one per piece, counted per id
  int32_t MergedPieces = 0;  // pieces beyond one per region (neighbours of one id touching)
  // Pixels in a piece's box that carry its id but lie outside the region of its seed: drawing
  // the piece would show them as its own.
  int64_t ForeignPixels = 0;
};

MaskCheck CheckMask(const ImageBuffer& mask, const JigsawState& state,
                    std::span<const Piece> pieces);

}  // namespace orvik
