/*
 * Checks a painted mask against its pieces. It counts white picture pixels, then labels each
 * 4-connected region of one id with a stack-based flood fill, keeping a count of regions per id.
 * Comparing those counts with the number of pieces per id gives the split and merged pieces. A
 * second pass counts pixels in each piece's box that carry its id but lie in a region other than
 * the one holding its centre.
 */
#include "cutter/mask_check.h"

#include <algorithm>
#include <array>
#include <vector>

namespace orvik {

MaskCheck CheckMask(const ImageBuffer& mask, const JigsawState& s, std::span<const Piece> pieces) {
  MaskCheck check;
  const int32_t w = s.ImageW, h = s.ImageH;
  // Region number of every picture pixel, 0 for white.
  std::vector<int32_t> seen(static_cast<size_t>(w) * h, 0);
  // The id byte indexes both tables, so 256 slots cover every value; regions counts labelled
  // regions per id and owners counts pieces per id.
  std::array<int32_t, 256> regions{}, owners{};
  for (const Piece& p : pieces) ++owners[p.MaskId];
  std::vector<std::pair<int32_t, int32_t>> stack;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const ColorValue c = GetPixel(mask, x, y);
      // White pixels are never labelled, so their entry in seen stays 0.
      if (c == kWhite) {
        ++check.WhitePixels;
        continue;
      }
      if (seen[static_cast<size_t>(y) * w + x]) continue;
      const uint8_t id = PixelPtr(mask, x, y)[0];
      ++regions[id];
      const int32_t label = ++check.Regions;
      stack.assign(1, {x, y});
      seen[static_cast<size_t>(y) * w + x] = label;
      while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        const int32_t nx[4] = {cx - 1, cx + 1, cx, cx}, ny[4] = {cy, cy, cy - 1, cy + 1};
        for (int k = 0; k < 4; ++k) {
          if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
          const size_t at = static_cast<size_t>(ny[k]) * w + nx[k];
          if (seen[at] || PixelPtr(mask, nx[k], ny[k])[0] != id ||
              GetPixel(mask, nx[k], ny[k]) == kWhite) {
            continue;
          }
          seen[at] = label;
          stack.push_back({nx[k], ny[k]});
        }
      }
    }
  }
  for (const Piece& p : pieces) {
    // A centre outside the picture has no region to compare with, so that piece is skipped. A
    // white centre gives own = 0, so every labelled pixel of the piece's id in its box counts as
    // foreign.
    if (p.CenterX < 0 || p.CenterY < 0 || p.CenterX >= w || p.CenterY >= h) continue;
    const int32_t own = seen[static_cast<size_t>(p.CenterY) * w + p.CenterX];
    for (int32_t y = std::max(p.SrcY, 0); y < std::min(p.SrcY + p.SrcH, h); ++y) {
      for (int32_t x = std::max(p.SrcX, 0); x < std::min(p.SrcX + p.SrcW, w); ++x) {
        const int32_t label = seen[static_cast<size_t>(y) * w + x];
        if (label != 0 && label != own && PixelPtr(mask, x, y)[0] == p.MaskId)
          ++check.ForeignPixels;
      }
    }
  }
  for (int id = 0; id < 256; ++id) {
    // Counts are compared per id, so a split and a merge within one id cancel out. For example, id
    // 7 with 3 regions and 2 pieces adds 1 to SplitPieces.
    if (regions[id] > owners[id]) check.SplitPieces += regions[id] - owners[id];
    if (regions[id] < owners[id]) check.MergedPieces += owners[id] - regions[id];
  }
  return check;
}

}  // namespace orvik
