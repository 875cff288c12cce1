/*
 * Sizes a puzzle's piece grid from the picture size and level, marks out the cut area inside an
 * optional frame, and lays out each cell with its source rectangle, mask id and edge bit. A frame
 * piece covering the whole picture can then be appended. ChooseGrid writes the tile sizes and
 * counts into JigsawState. SetCutArea reads BorderStyle and ImageW/ImageH. LayOutCells reads all
 * of these, so it runs after both. AppendFramePiece cuts the vector to TotalTileNum before
 * pushing, so the frame's index is the old TotalTileNum.
 */
#include "cutter/piece_grid.h"

#include <algorithm>

namespace orvik {

void ChooseGrid(JigsawState& s, int32_t w, int32_t h) {
  // A level outside the table is clamped to its first or last entry, so any level picks a size.
  const PieceSize& size = PieceSizeTable[std::clamp(s.Level, 0, kLevelCount - 1)];
  s.MaskS = size.MaskS;
  s.TileS = size.TileS;
  s.Margin = size.Margin;
  s.SnapTolerance = SnapToleranceFor(size.Margin);
  // A frame of border style 1 takes kBorderWidth on each side, so twice that comes off the width
  // and the height.
  const int32_t frame = s.BorderStyle == 1 ? 2 * kBorderWidth : 0;
  // A picture narrower than its frame would give a negative count whose square looks valid.
  const int64_t px = std::max<int64_t>(0, (int64_t{w} - frame) / size.TileS);
  const int64_t py = std::max<int64_t>(0, (int64_t{h} - frame) / size.TileS);
  s.TilePX = static_cast<int32_t>(std::min<int64_t>(px, INT32_MAX));
  s.TilePY = static_cast<int32_t>(std::min<int64_t>(py, INT32_MAX));
  // The product is taken in 64 bits and capped, so a huge grid cannot wrap to a small or negative
  // count.
  s.TileNum = static_cast<int32_t>(std::min<int64_t>(px * py, INT32_MAX));
  s.TotalTileNum = s.TileNum;
  s.PicPX = 0;
  s.PicPY = 0;
}

void SetCutArea(JigsawState& s) {
  // The same border width is used on all four sides; JigsR and JigsB are the last pixel inside,
  // hence the - 1.
  s.JigsL = s.BorderStyle == 1 ? kBorderWidth : 0;
  s.JigsT = s.JigsL;
  s.JigsR = s.ImageW - s.JigsL - 1;
  s.JigsB = s.ImageH - s.JigsT - 1;
}

uint8_t MaskIdFor(int32_t row, int32_t col) {
  static constexpr uint8_t kIds[3][3] = {{25, 150, 75}, {200, 125, 50}, {175, 100, 225}};
  // The ids repeat every three rows and columns, so for non-negative row and col each of a cell's
  // eight neighbours has an id different from its own.
  return kIds[row % 3][col % 3];
}

uint8_t EdgeBitFor(int32_t row, int32_t col) {
  static constexpr uint8_t kBits[2][3] = {{1, 2, 4}, {8, 16, 32}};
  // Six single bits in a 2-by-3 pattern: a cell and each of its eight neighbours get different
  // bits, which can be tested independently in one mask byte.
  return kBits[row % 2][col % 3];
}

namespace {

// First candidates for picture pieces: inner cells of odd rows, at odd columns in rows
// 1, 5, 9, ... and at even columns in rows 3, 7, 11, ...
bool IsPictureCandidate(int32_t row, int32_t col, int32_t tilePX, int32_t tilePY) {
  // Border cells are never candidates.
  if (row == 0 || col == 0 || row == tilePY - 1 || col == tilePX - 1) return false;
  if (row % 2 == 0) return false;
  // Row 1, col 3 is a candidate; in row 3, col 3 is not but col 2 is.
  return row % 4 == 1 ? col % 2 == 1 : col % 2 == 0;
}

}  // namespace

void LayOutCells(const JigsawState& s, std::span<Piece> pieces) {
  // A grid without cells lays out nothing, which also keeps the divisions below from dividing by
  // zero.
  if (s.TilePX <= 0 || s.TilePY <= 0) return;
  // The pixels left over after the whole tiles and both borders are spread over the columns.
  // Example: ImageW 535, TilePX 10, TileS 50, JigsL 0 gives extraX 35, baseX 3, remX 5. The first
  // five columns are then 54 wide and the rest 53, summing to 535.
  const int32_t extraX = s.ImageW - (s.TilePX * s.TileS + 2 * s.JigsL);
  const int32_t baseX = extraX / s.TilePX, remX = extraX % s.TilePX;
  const int32_t extraY = s.ImageH - (s.TilePY * s.TileS + 2 * s.JigsT);
  const int32_t baseY = extraY / s.TilePY, remY = extraY % s.TilePY;
  // A span shorter than the grid stops the layout early, at the index check below.
  const int32_t count = std::min<int32_t>(s.TilePX * s.TilePY, static_cast<int32_t>(pieces.size()));

  int32_t cellY = s.JigsT;
  for (int32_t row = 0; row < s.TilePY; ++row) {
    const int32_t cellH = s.TileS + baseY + (row < remY ? 1 : 0);
    int32_t cellX = s.JigsL;
    for (int32_t col = 0; col < s.TilePX; ++col) {
      const int32_t cellW = s.TileS + baseX + (col < remX ? 1 : 0);
      const int32_t index = row * s.TilePX + col;
      if (index >= count) return;
      Piece& p = pieces[index];
      p.CellX = cellX;
      p.CellY = cellY;
      p.CellW = cellW;
      p.CellH = cellH;
      p.SrcX = cellX;
      p.SrcY = cellY;
      p.SrcW = cellW;
      p.SrcH = cellH;
      // The source rectangle reaches Margin into each neighbour that exists, so the outer sides of
      // the grid get none. An inner cell 53 wide with Margin 10 has SrcX = CellX - 10 and SrcW =
      // 73.
      if (col > 0) {
        p.SrcX -= s.Margin;
        p.SrcW += s.Margin;
      }
      if (col < s.TilePX - 1) p.SrcW += s.Margin;
      if (row > 0) {
        p.SrcY -= s.Margin;
        p.SrcH += s.Margin;
      }
      if (row < s.TilePY - 1) p.SrcH += s.Margin;
      if (s.TilePX <= 2 || s.TilePY <= 2) {
        // One or two rows (or columns): cells there can reach past their next neighbour, so
        // the ids run through all nine values (and the edge bits through all six) along the
        // strip, interleaving its rows.
        const int32_t across = std::min(s.TilePX, s.TilePY);
        // k counts along the strip. For TilePX 2 and TilePY 5 it runs row by row: row 2, col 1
        // gives k = 5, MaskIdFor(1, 2) and EdgeBitFor(1, 2).
        const int32_t k =
            s.TilePX <= 2 && s.TilePX < s.TilePY ? row * across + col : col * across + row;
        p.MaskId = MaskIdFor(k % 9 / 3, k % 3);
        p.EdgeBit = EdgeBitFor(k % 6 / 3, k % 6 % 3);
      } else {
        p.MaskId = MaskIdFor(row, col);
        p.EdgeBit = EdgeBitFor(row, col);
      }
      // Neighbours are unknown at this point and are marked -1.
      p.Neighbours.fill(-1);
      // Only shape style 3 marks picture candidates.
      p.StyleMark = s.ShapeStyle == 3 && IsPictureCandidate(row, col, s.TilePX, s.TilePY) ? 1 : 0;
      cellX += cellW;
    }
    cellY += cellH;
  }
}

void AppendFramePiece(JigsawState& s, std::vector<Piece>& pieces) {
  Piece frame;
  frame.SrcX = 0;
  frame.SrcY = 0;
  frame.SrcW = s.ImageW;
  frame.SrcH = s.ImageH;
  frame.MaskId = kFrameMaskId;
  frame.EdgeBit = kFrameEdgeBit;
  frame.Neighbours.fill(-1);
  // Drops or default-fills any pieces past TotalTileNum, so the frame is appended right after the
  // grid's pieces.
  pieces.resize(s.TotalTileNum);
  pieces.push_back(frame);
  ++s.TotalTileNum;
}

}  // namespace orvik
