#include "cutter/mask_check.h"

#include <array>
#include <vector>

namespace orvik {

// Counts the connected regions of non-white mask pixels for each piece id with a four-neighbour
// flood fill, and compares them with the number of pieces that claim each id. Extra regions add to
// SplitPieces, missing ones to MergedPieces, and white pixels are counted apart.
MaskCheck CheckMask(const ImageBuffer& mask, const JigsawState& s, std::span<const Piece> pieces) {
  MaskCheck check;
  const int32_t w = s.ImageW, h = s.ImageH;
  std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
  // Indexed by the 8-bit id, so every id fits.
  std::array<int32_t, 256> regions{}, owners{};
  for (const Piece& p : pieces) ++owners[p.MaskId];
  std::vector<std::pair<int32_t, int32_t>> stack;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const ColorValue c = GetPixel(mask, x, y);
      if (c == kWhite) {
        ++check.WhitePixels;
        continue;
      }
      if (seen[static_cast<size_t>(y) * w + x]) continue;
      const uint8_t id = PixelPtr(mask, x, y)[0];
      ++regions[id];
      ++check.Regions;
      stack.assign(1, {x, y});
      seen[static_cast<size_t>(y) * w + x] = 1;
      while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        const int32_t nx[4] = {cx - 1, cx + 1, cx, cx}, ny[4] = {cy, cy, cy - 1, cy + 1};
        for (int k = 0; k < 4; ++k) {
          if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
          const size_t at = static_cast<size_t>(ny[k]) * w + nx[k];
          // A region grows only through pixels of the same id that are not white.
          if (seen[at] || PixelPtr(mask, nx[k], ny[k])[0] != id ||
              GetPixel(mask, nx[k], ny[k]) == kWhite) {
            continue;
          }
          seen[at] = 1;
          stack.push_back({nx[k], ny[k]});
        }
      }
    }
  }
  for (int id = 0; id < 256; ++id) {
    // Example: an id claimed by 2 pieces with 3 regions adds 1 split; with 1 region, 1 merged.
    // Regions of an id no piece claims all count as split.
    if (regions[id] > owners[id]) check.SplitPieces += regions[id] - owners[id];
    if (regions[id] < owners[id]) check.MergedPieces += owners[id] - regions[id];
  }
  return check;
}

}  // namespace orvik
