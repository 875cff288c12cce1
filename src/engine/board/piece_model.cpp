#include "board/piece_model.h"

#include <algorithm>

#include "cutter/piece_grid.h"

namespace orvik {

void SortZOrder(std::span<const Piece> pieces, std::vector<ZEntry>& zorder) {
  const int32_t n = static_cast<int32_t>(pieces.size());
  zorder.resize(n);
  // Group ids lie in 0 .. n - 1, so a counting sort does it in linear time and keeps equal
  // keys in index order. It runs after every change of a group, with up to 32767 pieces.
  std::vector<int32_t> next(static_cast<size_t>(n) + 1, 0);
  for (const Piece& p : pieces) {
    if (p.Group < 0 || p.Group >= n) {
      // Ids out of range mean a broken record; a stable sort still gives a repeatable order.
      for (int32_t i = 0; i < n; ++i) zorder[i] = {pieces[i].Group, i};
      std::stable_sort(zorder.begin(), zorder.end(),
                       [](const ZEntry& a, const ZEntry& b) { return a.Key < b.Key; });
      return;
    }
    ++next[p.Group];
  }
  // next[k] becomes the first position of key k's block.
  int32_t pos = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t count = next[k];
    next[k] = pos;
    pos += count;
  }
  for (int32_t i = 0; i < n; ++i) {
    const int32_t key = pieces[i].Group;
    zorder[next[key]++] = {key, i};
  }
}

void RaiseGroup(std::span<Piece> pieces, int32_t index) {
  const int32_t g = pieces[index].Group;
  const int32_t top = static_cast<int32_t>(pieces.size()) - 1;
  for (Piece& p : pieces) {
    if (p.Group == g) {
      p.Group = top;
    } else if (p.Group > g) {
      --p.Group;
    }
  }
}

void UpdateRotatedBox(Piece& p, int32_t imageW, int32_t imageH) {
  const Rect box = RotatedRect(SrcRect(p), p.Rotation, {imageW, imageH});
  p.RotX = box.X;
  p.RotY = box.Y;
  p.RotW = box.W;
  p.RotH = box.H;
}

}  // namespace orvik
