// The numbers that fix a cut before it starts: piece sizes, the grid, the cut area, each
// cell's place and each piece's identifying values in the mask.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/jigsaw_state.h"
#include "core/piece.h"
#include "image/image_buffer.h"

namespace orvik {

struct PieceSize {
  int32_t MaskS;
  int32_t TileS;
  int32_t Margin;
};

inline constexpr int kLevelCount = 14;

constexpr std::array<PieceSize, kLevelCount> BuildPieceSizeTable() {
  constexpr int32_t kTileSizes[kLevelCount] = {20, 24, 28, 32, 36, 40, 44,
                                               48, 56, 64, 72, 84, 96, 128};
  std::array<PieceSize, kLevelCount> table{};
  for (int i = 0; i < kLevelCount; ++i) {
    const int32_t tileS = kTileSizes[i];
    const int32_t maskS = (tileS - 20) / 4 * 6 + 28;
    table[i] = {maskS, tileS, (maskS - tileS) / 2};
  }
  return table;
}

inline constexpr std::array<PieceSize, kLevelCount> PieceSizeTable = BuildPieceSizeTable();

inline constexpr uint8_t kFrameMaskId = 5;
inline constexpr uint8_t kFrameEdgeBit = 128;
// Width of the frame band around the cut area when the picture has a border.
inline constexpr int32_t kBorderWidth = 20;

// A piece's box in the unrotated picture.
inline Rect SrcRect(const Piece& p) {
  return {p.SrcX, p.SrcY, p.SrcW, p.SrcH};
}
inline void SetSrcRect(Piece& p, const Rect& r) {
  p.SrcX = r.X;
  p.SrcY = r.Y;
  p.SrcW = r.W;
  p.SrcH = r.H;
}

inline int32_t SnapToleranceFor(int32_t margin) {
  return margin / 2 > 4 ? margin / 2 : 4;
}

// Sets the piece sizes and the grid for a picture of w x h pixels from state.Level and
// state.BorderStyle. A picture too small for one row or column gives 0 tiles that way.
void ChooseGrid(JigsawState& state, int32_t w, int32_t h);

// The largest level (piece size) at which a picture of w x h gives at least one piece, or -1
// when not even the smallest pieces fit.
int LargestLevelWithPieces(int32_t w, int32_t h, BorderKind border);

// Why a grid cannot be played, in words a user understands ("" when it can): a picture
// smaller than one piece names the levels that would work.
std::string GridProblem(const JigsawState& state, int32_t w, int32_t h);

// A grid the game can be started with: at least one piece and fewer than 32768.
inline bool GridAcceptable(const JigsawState& state) {
  return state.TotalTileNum > 0 && state.TotalTileNum <= kMaxPieces;
}

// JigsL..JigsB from ImageW, ImageH and BorderStyle.
void SetCutArea(JigsawState& state);

uint8_t MaskIdFor(int32_t row, int32_t col);
uint8_t EdgeBitFor(int32_t row, int32_t col);

// The mask colour of a piece: blue = MaskId, green = 0, red = r (128, or 0 for wood).
inline ColorValue PieceColor(uint8_t maskId, int r) {
  return (maskId << 16) | r;
}

// Lays out the TileNum cells over the cut area (SetCutArea first) and gives every piece its
// cell, provisional box, identifying values, empty neighbour list and style mark.
void LayOutCells(const JigsawState& state, std::span<Piece> pieces);

// The grid's ids keep pieces apart only while the cells stay near their grid places; relaxed
// cells sometimes drift so that pieces three columns apart meet. Gives every piece whose box,
// widened by reach, overlaps the widened box of a piece with the same MaskId another id (the
// grid's nine first), and every piece that shares its EdgeBit with one of its Neighbours
// another bit. Pieces without a clash keep what they have, so a regular cut is unchanged.
// With keepMarkedIds, pieces marked by StyleMark keep their ids (a picture piece's drawing is
// already painted in its colour); their neighbours move instead.
void SeparateNearbyIds(std::span<Piece> pieces, int32_t reach, bool keepMarkedIds = false);

// The id piece i may carry over box: its own, unless a piece whose box (both widened by
// reach) meets it carries that too; then another, as SeparateNearbyIds chooses.
uint8_t MaskIdApartFrom(std::span<const Piece> pieces, int32_t i, const Rect& box, int32_t reach);

// Appends the frame piece (the whole picture) and counts it in TotalTileNum.
void AppendFramePiece(JigsawState& state, std::vector<Piece>& pieces);

}  // namespace orvik
