// The parameters of one game. Saved games store this record raw, so its 120-byte layout
// (see WriteJigsawState) is a file format shared with every other copy of the program.
#pragma once

#include <array>
#include <cstdint>

#include "core/styles.h"

namespace orvik {

struct JigsawState {
  int32_t GameSeed = 0;       // generator state when the game was cut
  int32_t MaskS = 0;          // mask cell size of a piece
  int32_t TileS = 0;          // grid step
  int32_t Margin = 0;         // (MaskS - TileS) / 2
  int32_t SnapTolerance = 0;  // join tolerance: max(Margin / 2, 4)
  int32_t TilePX = 0;         // tiles across
  int32_t TilePY = 0;         // tiles down
  int32_t TileNum = 0;        // TilePX * TilePY
  int32_t PicPX = 0;          // carried for older files; always 0 here
  int32_t PicPY = 0;
  int32_t TotalTileNum = 0;  // pieces in play, the frame piece included
  int32_t ImageW = 0;        // size of the picture being cut
  int32_t ImageH = 0;
  int32_t FitW = 0;  // size the picture gets when fitted to the screen
  int32_t FitH = 0;
  int32_t JigsL = 0;  // cut area, inclusive
  int32_t JigsT = 0;
  int32_t JigsR = 0;
  int32_t JigsB = 0;
  int32_t Level = 0;  // row of PieceSizeTable
  uint8_t Rotate = 0;
  BorderKind BorderStyle = BorderKind::kNone;
  ShapeKind ShapeStyle = ShapeKind::kClassic;
  uint8_t SpreadOut = 0;
  uint8_t FitToScreen = 0;
  int32_t SideNum = 1;     // pictures in the file
  int32_t JigTag = 0;      // last character of the jigsaw file's header tag; carried only
  int32_t DataOffset = 0;  // offset of the first block after the thumbnail block

  bool operator==(const JigsawState&) const = default;
};

// The piece mask is the picture's size plus this black margin at its right and bottom.
inline constexpr int32_t kMaskMargin = 3;

inline constexpr int kJigsawStateSize = 120;
using JigsawStateBytes = std::array<uint8_t, kJigsawStateSize>;

// Field by field, little-endian; reserved bytes are written as 0 and ignored on reading.
JigsawStateBytes WriteJigsawState(const JigsawState& state);
JigsawState ReadJigsawState(const uint8_t* bytes);

}  // namespace orvik
