/*
 * Fixes a cut's grid and each piece's identifying values before cutting. ChooseGrid takes the
 * level's sizes from PieceSizeTable and counts the whole tiles in the picture.
 * LargestLevelWithPieces and GridProblem use ChooseGrid to explain a grid that cannot be played.
 * SetCutArea sets the cut rectangle. LayOutCells spreads leftover pixels over the cells and gives
 * each piece its boxes, mask id and edge bit, so it needs ChooseGrid and SetCutArea to have run
 * first. SeparateNearbyIds and MaskIdApartFrom later reassign ids wherever widened boxes with the
 * same id meet. AppendFramePiece adds the whole-picture piece last.
 */
#include "cutter/piece_grid.h"

#include <algorithm>

namespace orvik {

void ChooseGrid(JigsawState& s, int32_t w, int32_t h) {
  // Clamping lets any Level index the 14-entry table.
  const PieceSize& size = PieceSizeTable[std::clamp(s.Level, 0, kLevelCount - 1)];
  s.MaskS = size.MaskS;
  s.TileS = size.TileS;
  s.Margin = size.Margin;
  s.SnapTolerance = SnapToleranceFor(size.Margin);
  // The frame band is taken off both sides.
  const int32_t frame = s.BorderStyle == BorderKind::kFrame ? 2 * kBorderWidth : 0;
  // A picture narrower than its frame would give a negative count whose square looks valid.
  const int64_t px = std::max<int64_t>(0, (int64_t{w} - frame) / size.TileS);
  const int64_t py = std::max<int64_t>(0, (int64_t{h} - frame) / size.TileS);
  // Example: a 1000 x 700 picture at level 0 (TileS 20) with a frame gives (1000 - 40) / 20 = 48
  // columns and (700 - 40) / 20 = 33 rows, so 1584 tiles.
  s.TilePX = static_cast<int32_t>(std::min<int64_t>(px, INT32_MAX));
  s.TilePY = static_cast<int32_t>(std::min<int64_t>(py, INT32_MAX));
  // The product is formed in 64 bits and clamped, so a huge picture cannot overflow the count.
  s.TileNum = static_cast<int32_t>(std::min<int64_t>(px * py, INT32_MAX));
  // AppendFramePiece later raises TotalTileNum by one above TileNum.
  s.TotalTileNum = s.TileNum;
  s.PicPX = 0;
  s.PicPY = 0;
}

int LargestLevelWithPieces(int32_t w, int32_t h, BorderKind border) {
  // Walks from the largest pieces down, so the first level that gives tiles is the largest. A
  // fresh state is used each time, so the caller's state is untouched.
  for (int level = kLevelCount - 1; level >= 0; --level) {
    JigsawState s;
    s.Level = level;
    s.BorderStyle = border;
    ChooseGrid(s, w, h);
    if (s.TotalTileNum > 0) return level;
  }
  return -1;
}

std::string GridProblem(const JigsawState& s, int32_t w, int32_t h) {
  const std::string size = std::to_string(w) + " x " + std::to_string(h);
  if (s.TotalTileNum <= 0) {
    const int largest = LargestLevelWithPieces(w, h, s.BorderStyle);
    std::string text =
        "the picture (" + size + ") is smaller than one piece at level " + std::to_string(s.Level);
    if (largest < 0) return text + "; no piece size fits it";
    return text + "; levels 0 to " + std::to_string(largest) + " fit";
  }
  if (s.TotalTileNum > kMaxPieces) {
    return "the picture (" + size + ") gives " + std::to_string(s.TotalTileNum) +
           " pieces at level " + std::to_string(s.Level) + "; a game takes at most " +
           std::to_string(kMaxPieces) + " (a higher level has larger pieces)";
  }
  return {};
}

void SetCutArea(JigsawState& s) {
  // With a frame, JigsL is kBorderWidth, else 0. The right and bottom bounds are inclusive: ImageW
  // 1000 with a frame gives JigsR 979.
  s.JigsL = s.BorderStyle == BorderKind::kFrame ? kBorderWidth : 0;
  s.JigsT = s.JigsL;
  s.JigsR = s.ImageW - s.JigsL - 1;
  s.JigsB = s.ImageH - s.JigsT - 1;
}

uint8_t MaskIdFor(int32_t row, int32_t col) {
  static constexpr uint8_t kIds[3][3] = {{25, 150, 75}, {200, 125, 50}, {175, 100, 225}};
  // The nine ids are distinct and repeat every three rows and columns. Two pieces with the same id
  // therefore differ by a multiple of 3 in row or column, and adjacent cells, diagonals included,
  // never share one.
  return kIds[row % 3][col % 3];
}

uint8_t EdgeBitFor(int32_t row, int32_t col) {
  // The six single bits come from row % 2 and col % 3. Horizontal neighbours differ in col % 3,
  // and vertical or diagonal neighbours differ in row % 2. Bit 128 is left for the frame.
  static constexpr uint8_t kBits[2][3] = {{1, 2, 4}, {8, 16, 32}};
  return kBits[row % 2][col % 3];
}

namespace {

// First candidates for picture pieces: inner cells of odd rows, at odd columns in rows
// 1, 5, 9, ... and at even columns in rows 3, 7, 11, ...
bool IsPictureCandidate(int32_t row, int32_t col, int32_t tilePX, int32_t tilePY) {
  // Cells on the grid's outer ring are never candidates.
  if (row == 0 || col == 0 || row == tilePY - 1 || col == tilePX - 1) return false;
  if (row % 2 == 0) return false;
  // Example: row 1, col 3 and row 3, col 2 are candidates; row 1, col 2 is not.
  return row % 4 == 1 ? col % 2 == 1 : col % 2 == 0;
}

}  // namespace

void LayOutCells(const JigsawState& s, std::span<Piece> pieces) {
  if (s.TilePX <= 0 || s.TilePY <= 0) return;
  // The pixels left after the whole tiles and both margins are shared out: each cell gets baseX
  // more, and the first remX columns get one extra. Example: ImageW 1010, JigsL 0, TilePX 50,
  // TileS 20 gives extra 10, base 0, rem 10, so columns 0 to 9 are 21 wide.
  const int32_t extraX = s.ImageW - (s.TilePX * s.TileS + 2 * s.JigsL);
  const int32_t baseX = extraX / s.TilePX, remX = extraX % s.TilePX;
  const int32_t extraY = s.ImageH - (s.TilePY * s.TileS + 2 * s.JigsT);
  const int32_t baseY = extraY / s.TilePY, remY = extraY % s.TilePY;
  // Bounded by the span's size, so a short span is never overrun.
  const int32_t count = std::min<int32_t>(s.TilePX * s.TilePY, static_cast<int32_t>(pieces.size()));

  int32_t cellY = s.JigsT;
  for (int32_t row = 0; row < s.TilePY; ++row) {
    const int32_t cellH = s.TileS + baseY + (row < remY ? 1 : 0);
    int32_t cellX = s.JigsL;
    for (int32_t col = 0; col < s.TilePX; ++col) {
      const int32_t cellW = s.TileS + baseX + (col < remX ? 1 : 0);
      const int32_t index = row * s.TilePX + col;
      // Indices rise in row-major order, so once one is out of range every later one is too.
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
      // Source boxes reach Margin into the neighbouring cells on inner sides only; pieces on the
      // grid's edge are not widened outward.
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
      p.MaskId = MaskIdFor(row, col);
      p.EdgeBit = EdgeBitFor(row, col);
      p.Neighbours.fill(-1);
      p.StyleMark =
          s.ShapeStyle == ShapeKind::kArtistic && IsPictureCandidate(row, col, s.TilePX, s.TilePY)
              ? 1
              : 0;
      // Advancing by the real cell width makes the columns end exactly at ImageW - JigsL when
      // extraX is not negative.
      cellX += cellW;
    }
    cellY += cellH;
  }
}

namespace {

// An id no nearby piece carries: the nine ids of the grid first, then any other value a piece
// may carry; 0 when every one is taken.
template <class Used>
int FreeId(const Used& idUsed) {
  // Tries the grid's nine ids in row-major order, then 1 to 254 skipping the frame's id. Neither 0
  // nor 255 is ever chosen, and 0 signals that nothing is free.
  for (int k = 0; k < 9; ++k) {
    if (!idUsed(MaskIdFor(k / 3, k % 3))) return MaskIdFor(k / 3, k % 3);
  }
  for (int v = 1; v < 255; ++v) {
    if (v != kFrameMaskId && !idUsed(v)) return v;
  }
  return 0;
}

bool BoxesMeet(const Rect& a, const Rect& b, int32_t reach) {
  // Widening both boxes means they meet when the gap is under 2 * reach, and the >= makes boxes
  // that only touch not meet. Example: a at X 0, W 10; b at X 14: reach 2 gives 12 >= 12, so they
  // do not meet; reach 3 gives 11 < 13, so they do.
  return !(b.X - reach >= a.X + a.W + reach || a.X - reach >= b.X + b.W + reach ||
           b.Y - reach >= a.Y + a.H + reach || a.Y - reach >= b.Y + b.H + reach);
}

}  // namespace

uint8_t MaskIdApartFrom(std::span<const Piece> pieces, int32_t i, const Rect& box, int32_t reach) {
  // A linear scan over every piece but i, using each piece's current source box.
  const auto idUsed = [&](int id) {
    for (int32_t j = 0; j < static_cast<int32_t>(pieces.size()); ++j) {
      const Piece& q = pieces[j];
      if (j != i && q.MaskId == id && BoxesMeet(box, {q.SrcX, q.SrcY, q.SrcW, q.SrcH}, reach)) {
        return true;
      }
    }
    return false;
  };
  if (!idUsed(pieces[i].MaskId)) return pieces[i].MaskId;
  const int id = FreeId(idUsed);
  // When FreeId finds nothing, the piece keeps its own id despite the clash.
  return id > 0 ? static_cast<uint8_t>(id) : pieces[i].MaskId;
}

void SeparateNearbyIds(std::span<Piece> pieces, int32_t reach, bool keepMarkedIds) {
  const int32_t n = static_cast<int32_t>(pieces.size());
  // With fewer than two pieces no clash is possible.
  if (n < 2) return;
  // Buckets over the widened boxes, about one box wide, so that each box meets a few of them.
  int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
  int64_t sumW = 0;
  for (const Piece& p : pieces) {
    minX = std::min(minX, p.SrcX - reach), minY = std::min(minY, p.SrcY - reach);
    maxX = std::max(maxX, p.SrcX + p.SrcW + reach), maxY = std::max(maxY, p.SrcY + p.SrcH + reach);
    sumW += p.SrcW + 2 * reach;
  }
  // The bucket side is the mean widened width, at least 1.
  const int32_t size = std::max<int32_t>(1, static_cast<int32_t>(sumW / n));
  const int32_t cols = (maxX - minX) / size + 1, rows = (maxY - minY) / size + 1;
  std::vector<std::vector<int32_t>> buckets(static_cast<size_t>(cols) * rows);
  auto forBuckets = [&](const Piece& p, auto&& f) {
    // A piece goes into every bucket its widened box covers, so any two boxes that meet share at
    // least one bucket.
    const int32_t c0 = (p.SrcX - reach - minX) / size, c1 = (p.SrcX + p.SrcW + reach - minX) / size;
    const int32_t r0 = (p.SrcY - reach - minY) / size, r1 = (p.SrcY + p.SrcH + reach - minY) / size;
    for (int32_t r = r0; r <= r1; ++r) {
      for (int32_t c = c0; c <= c1; ++c) f(buckets[static_cast<size_t>(r) * cols + c]);
    }
  };
  for (int32_t i = 0; i < n; ++i) forBuckets(pieces[i], [&](auto& b) { b.push_back(i); });

  std::vector<int32_t> near;
  // seen keeps a piece found in several buckets from being listed twice. It is reset at the end of
  // each round, so it is all zero again for the next piece.
  std::vector<uint8_t> seen(n, 0);
  for (int32_t i = 0; i < n; ++i) {
    Piece& p = pieces[i];
    near.clear();
    forBuckets(p, [&](const auto& b) {
      for (int32_t j : b) {
        const Piece& q = pieces[j];
        if (j == i || seen[j] ||
            !BoxesMeet({p.SrcX, p.SrcY, p.SrcW, p.SrcH}, {q.SrcX, q.SrcY, q.SrcW, q.SrcH}, reach)) {
          continue;
        }
        seen[j] = 1;
        near.push_back(j);
      }
    });
    for (int32_t j : near) seen[j] = 0;
    auto idUsed = [&](int id) {
      return std::any_of(near.begin(), near.end(),
                         [&](int32_t j) { return pieces[j].MaskId == id; });
    };
    // Pieces are handled in index order, so later pieces see the ids earlier ones were just given.
    if (idUsed(p.MaskId) && !(keepMarkedIds && p.StyleMark)) {
      if (const int id = FreeId(idUsed); id > 0) p.MaskId = static_cast<uint8_t>(id);
    }
    // Edge bits are compared only with the listed Neighbours, not with spatially near pieces.
    // Out-of-range indices and the piece itself are ignored.
    auto bitUsed = [&](int bit) {
      return std::any_of(p.Neighbours.begin(), p.Neighbours.end(), [&](int16_t j) {
        return j >= 0 && j < n && j != i && pieces[j].EdgeBit == bit;
      });
    };
    if (bitUsed(p.EdgeBit)) {
      // Tries bits 1 to 32 in order; if all six are taken, the bit stays as it is.
      for (int k = 0; k < 6; ++k) {
        if (!bitUsed(1 << k)) {
          p.EdgeBit = static_cast<uint8_t>(1 << k);
          break;
        }
      }
    }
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
  // The resize cuts or pads the list to TotalTileNum, so the frame lands at index TotalTileNum
  // before the count is raised.
  pieces.resize(s.TotalTileNum);
  pieces.push_back(frame);
  ++s.TotalTileNum;
}

}  // namespace orvik
