// One piece's play record. Saved games store the piece array in this 112-byte layout
// (see WritePiece), so its offsets are a file format.
#pragma once

#include <array>
#include <cstdint>

#include "core/windows.h"

namespace orvik {

inline constexpr int kMaxNeighbours = 9;
// A game allows at most this many pieces (the piece indices are 16-bit in the records).
inline constexpr int32_t kMaxPieces = 32767;

struct Piece {
  int32_t X = 0;  // board position of the piece's box in its current rotation
  int32_t Y = 0;
  int32_t Group = 0;     // joined pieces share it; a higher id lies nearer the top
  uint8_t Window = 0;    // 0, 1 board windows; 2..5 pockets
  uint8_t Rotation = 0;  // quarter turns clockwise
  uint8_t Selected = 0;
  int32_t CellX = 0;  // grid cell in picture pixels
  int32_t CellY = 0;
  int32_t CellW = 0;
  int32_t CellH = 0;
  int32_t SrcX = 0;  // box of the piece's mask pixels in the unrotated picture, tabs included
  int32_t SrcY = 0;
  int32_t SrcW = 0;
  int32_t SrcH = 0;
  int32_t RotX = 0;  // that box inside the picture and mask buffers of the current rotation
  int32_t RotY = 0;
  int32_t RotW = 0;
  int32_t RotH = 0;
  int32_t CenterX = 0;  // the cell's site; the seed of the piece's fill
  int32_t CenterY = 0;
  uint8_t StyleMark = 0;
  std::array<int16_t, kMaxNeighbours> Neighbours{-1, -1, -1, -1, -1, -1, -1, -1, -1};
  uint8_t MaskId = 0;   // value of the mask's id channel on this piece
  uint8_t EdgeBit = 0;  // this piece's bit in the mask's edge channels

  bool operator==(const Piece&) const = default;
};

inline constexpr int kPieceSize = 112;
using PieceBytes = std::array<uint8_t, kPieceSize>;

// Field by field, little-endian; reserved bytes are written as 0 and ignored on reading.
void WritePiece(const Piece& piece, uint8_t* out);
Piece ReadPiece(const uint8_t* bytes);

// One entry of the stacking list.
struct ZEntry {
  int32_t Key = 0;  // the piece's Group
  int32_t Index = 0;

  bool operator==(const ZEntry&) const = default;
};

}  // namespace orvik
