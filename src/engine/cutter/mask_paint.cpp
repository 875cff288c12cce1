#include "cutter/mask_paint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "core/rounding.h"
#include "cutter/piece_grid.h"

namespace orvik {

bool PrepareCanvas(ImageBuffer& canvas, int32_t imageW, int32_t imageH) {
  return CreateBuffer(canvas, imageW + kMaskMargin, imageH + kMaskMargin);
}

void ClearCanvas(ImageBuffer& canvas, int32_t imageW, int32_t imageH) {
  FillRect(canvas, {0, 0, imageW, imageH}, kWhite);
  FillRect(canvas, {imageW, 0, kMaskMargin, imageH}, kBlack);
  FillRect(canvas, {0, imageH, imageW + kMaskMargin, kMaskMargin}, kBlack);
}

void DrawFrameLines(ImageBuffer& canvas, const JigsawState& s, ColorValue c) {
  const int32_t l = s.JigsL - 1, t = s.JigsT - 1, r = s.JigsR + 1, b = s.JigsB + 1;
  DrawLine(canvas, l, t, r, t, c);
  DrawLine(canvas, l, b, r, b, c);
  DrawLine(canvas, l, t, l, b, c);
  DrawLine(canvas, r, t, r, b, c);
}

void WidenBox(Piece& p, const Rect& e) {
  if (e.X < p.SrcX) {
    p.SrcW += p.SrcX - e.X;
    p.SrcX = e.X;
  }
  if (p.SrcX + p.SrcW < e.Right()) p.SrcW = e.Right() - p.SrcX;
  if (e.Y < p.SrcY) {
    p.SrcH += p.SrcY - e.Y;
    p.SrcY = e.Y;
  }
  if (p.SrcY + p.SrcH < e.Bottom()) p.SrcH = e.Bottom() - p.SrcY;
}

PaintError FillPieces(ImageBuffer& canvas, std::span<const CutCell> cells, std::span<Piece> pieces,
                      int r, PicturePieces pictures, std::vector<int32_t>* failed) {
  const bool skipMarked = pictures == PicturePieces::kPresent;
  PaintError error;
  for (size_t i = 0; i < cells.size(); ++i) {
    Piece& p = pieces[i];
    if (skipMarked && p.StyleMark) continue;
    int32_t x = p.CenterX, y = p.CenterY;
    if (GetPixel(canvas, x, y) != kWhite) {
      // An outline crossed the site: try the mean of the piece's edge ends instead.
      const CutCell& cell = cells[i];
      double sumX = 0, sumY = 0;
      int count = 0;
      for (int32_t k = 0; k < cell.EdgeCount; ++k) {
        const CutEdge& e = cell.Edges[k];
        if (!e.Active) continue;
        if (skipMarked && e.Neighbour >= 0 && pieces[e.Neighbour].StyleMark) continue;
        sumX += e.X1 + e.X2;
        sumY += e.Y1 + e.Y2;
        ++count;
      }
      if (count > 0) {
        const int32_t sx = RoundEven(sumX / count / 2);
        const int32_t sy = RoundEven(sumY / count / 2);
        if (GetPixel(canvas, sx, sy) == kWhite) {
          p.CenterX = x = sx;
          p.CenterY = y = sy;
        }
      }
    }
    if (GetPixel(canvas, x, y) == kWhite) {
      Rect extent;
      FloodFill(canvas, {x, y}, PieceColor(p.MaskId, r), &extent);
      WidenBox(p, extent);
    } else {
      error = {true, static_cast<int32_t>(i), x, y};
      if (failed != nullptr) failed->push_back(static_cast<int32_t>(i));
    }
  }
  return error;
}

void FillFrame(ImageBuffer& canvas, ColorValue frameColour) {
  if (GetPixel(canvas, 0, 0) == kWhite) FloodFill(canvas, {0, 0}, frameColour);
}

void ClaimLeftovers(ImageBuffer& canvas, const JigsawState& s, std::span<Piece> pieces, int r,
                    PicturePieces pictures) {
  const int32_t w = s.ImageW, h = s.ImageH;
  for (Piece& p : pieces) {
    const ColorValue c = PieceColor(p.MaskId, r);
    const int32_t x0 = std::max(p.SrcX, 0), y0 = std::max(p.SrcY, 0);
    const int32_t x1 = std::min(p.SrcX + p.SrcW + 1, w - 1);
    const int32_t y1 = std::min(p.SrcY + p.SrcH + 1, h - 1);
    // White pixels strictly inside the box that touch the piece become the piece's.
    for (int32_t y = y0 + 1; y < y1; ++y) {
      const uint8_t* row = RowPtr(canvas, y);
      for (int32_t x = x0 + 1; x < x1; ++x) {
        const uint8_t* px = row + 3 * x;
        if ((px[0] & px[1] & px[2]) != 0xFF) continue;
        const int own = (GetPixel(canvas, x - 1, y) == c) + (GetPixel(canvas, x + 1, y) == c) +
                        (GetPixel(canvas, x, y - 1) == c) + (GetPixel(canvas, x, y + 1) == c);
        if (own == 4) {
          SetPixel(canvas, x, y, c);
        } else if (own > 0) {
          // The region may reach beyond the box: the box must still hold every pixel.
          Rect filled;
          FloodFill(canvas, {x, y}, c, &filled);
          WidenBox(p, filled);
        }
      }
    }
    if (pictures != PicturePieces::kPresent || !p.StyleMark) continue;
    // Picture pieces take the exact extent of their colour in the box.
    Rect found;
    for (int32_t y = y0; y <= y1; ++y) {
      for (int32_t x = x0; x <= x1; ++x) {
        if (GetPixel(canvas, x, y) == c) found = Including(found, x, y);
      }
    }
    if (!found.IsEmpty()) SetSrcRect(p, found);
  }
}

namespace {

// Pixels of the canvas as packed colours, read through row pointers.
struct Pixels {
  ImageBuffer& B;
  ColorValue operator()(int32_t x, int32_t y) const { return ReadColor(PixelPtr(B, x, y)); }
  void Set(int32_t x, int32_t y, ColorValue c) const { WriteColor(PixelPtr(B, x, y), c); }
};

// One outline line walked both ways. (x, y) = start + i * along; inside is one step inward.
void DespeckleOutline(const Pixels& px, int32_t fx, int32_t fy, int32_t ax, int32_t ay, int32_t ix,
                      int32_t iy, int32_t count) {
  auto at = [&](int32_t i, int32_t a, int32_t in) {
    return px(fx + i * ax + a * ax + in * ix, fy + i * ay + a * ay + in * iy);
  };
  for (int32_t i = 1; i < count - 1; ++i) {  // forward: ahead is +1
    const ColorValue c = at(i, 0, 0);
    const ColorValue k = at(i, -1, 0);
    if (at(i, 1, 0) == c && k == at(i, 0, 1) && k == at(i, 1, 1)) {
      px.Set(fx + i * ax, fy + i * ay, k);
    }
  }
  for (int32_t i = count - 2; i >= 1; --i) {  // back: ahead is -1
    const ColorValue c = at(i, 0, 0);
    const ColorValue k = at(i, -1, 1);
    if (at(i, -1, 0) == c && k == at(i, 0, 1) && k == at(i, 1, 0)) {
      px.Set(fx + i * ax, fy + i * ay, k);
    }
  }
}

}  // namespace

void Despeckle(ImageBuffer& canvas, const JigsawState& s) {
  const int32_t L = s.JigsL, T = s.JigsT, R = s.JigsR, B = s.JigsB;
  if (R - L < 2 || B - T < 2) return;
  const Pixels px{canvas};
  DespeckleOutline(px, L, T, 1, 0, 0, 1, R - L + 1);   // top row, inside is down
  DespeckleOutline(px, L, B, 1, 0, 0, -1, R - L + 1);  // bottom row, inside is up
  DespeckleOutline(px, L, T, 0, 1, 1, 0, B - T + 1);   // left column, inside is right
  DespeckleOutline(px, R, T, 0, 1, -1, 0, B - T + 1);  // right column, inside is left

  // Ring order NW, N, NE, E, SE, S, SW, W.
  static constexpr int kRing[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                      {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};
  for (int32_t y = T + 1; y <= B - 1; ++y) {
    const uint8_t* row = RowPtr(canvas, y);
    for (int32_t x = L + 1; x <= R - 1; ++x) {
      // Inside a piece the pixels left and right of it share its colour: settled at once.
      const uint8_t* p = row + 3 * x;
      if (p[0] == p[-3] && p[1] == p[-2] && p[2] == p[-1] && p[0] == p[3] && p[1] == p[4] &&
          p[2] == p[5]) {
        continue;
      }
      const ColorValue c = px(x, y);
      // Most pixels lie inside a piece: two equal neighbours settle it at once.
      int same = 0;
      for (int k = 0; k < 8 && same < 2; ++k) same += px(x + kRing[k][0], y + kRing[k][1]) == c;
      if (same > 1) continue;
      ColorValue ring[8];
      for (int k = 0; k < 8; ++k) ring[k] = px(x + kRing[k][0], y + kRing[k][1]);
      int pick = -1;
      for (int k = 0; k < 8 && pick < 0; ++k) {
        if (ring[k] == ring[(k + 1) % 8] && ring[k] == ring[(k + 2) % 8]) pick = k;
      }
      for (int k = 0; k < 8 && pick < 0; ++k) {
        if (ring[k] == ring[(k + 1) % 8]) pick = k;
      }
      if (pick >= 0) px.Set(x, y, ring[pick]);
    }
  }
}

namespace {

// A run of pixels of one id on one row; runs of one id that overlap on neighbouring rows are
// 4-connected, so regions are unions of runs.
struct Run {
  int32_t Y, X0, X1;
  uint8_t Id;
  int32_t Parent;
};

int32_t FindRoot(std::vector<Run>& runs, int32_t i) {
  while (runs[i].Parent != i) {
    runs[i].Parent = runs[runs[i].Parent].Parent;
    i = runs[i].Parent;
  }
  return i;
}

}  // namespace

void MergeFragments(ImageBuffer& canvas, const JigsawState& s, std::span<const Piece> pieces,
                    bool withFrame, ColorValue frameColour) {
  const int32_t w = s.ImageW, h = s.ImageH;
  std::vector<Run> runs;
  std::vector<int32_t> rowStart(static_cast<size_t>(h) + 1, 0);
  for (int32_t y = 0; y < h; ++y) {
    rowStart[y] = static_cast<int32_t>(runs.size());
    const uint8_t* row = RowPtr(canvas, y);
    int32_t x = 0;
    while (x < w) {
      const uint8_t id = row[3 * x];
      int32_t end = x;
      while (end + 1 < w && row[3 * (end + 1)] == id) ++end;
      const int32_t index = static_cast<int32_t>(runs.size());
      runs.push_back({y, x, end, id, index});
      x = end + 1;
    }
  }
  rowStart[h] = static_cast<int32_t>(runs.size());
  for (int32_t y = 1; y < h; ++y) {
    int32_t a = rowStart[y - 1];
    for (int32_t b = rowStart[y]; b < rowStart[y + 1]; ++b) {
      while (a < rowStart[y] && runs[a].X1 < runs[b].X0) ++a;
      for (int32_t k = a; k < rowStart[y] && runs[k].X0 <= runs[b].X1; ++k) {
        if (runs[k].Id != runs[b].Id) continue;
        const int32_t ra = FindRoot(runs, k), rb = FindRoot(runs, b);
        if (ra != rb) runs[std::max(ra, rb)].Parent = std::min(ra, rb);
      }
    }
  }
  // Regions that hold a piece's seed (or the frame's corner) are the pieces themselves.
  std::vector<uint8_t> kept(runs.size(), 0);
  auto keep = [&](int32_t x, int32_t y, uint8_t id) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    for (int32_t k = rowStart[y]; k < rowStart[y + 1]; ++k) {
      if (runs[k].X0 <= x && x <= runs[k].X1 && runs[k].Id == id) kept[FindRoot(runs, k)] = 1;
    }
  };
  for (const Piece& p : pieces) keep(p.CenterX, p.CenterY, p.MaskId);
  if (withFrame) keep(0, 0, static_cast<uint8_t>(frameColour >> 16));

  // Every other region, and white left over, goes to the colour that borders it most.
  std::map<int32_t, std::vector<int32_t>> fragments;
  for (int32_t k = 0; k < static_cast<int32_t>(runs.size()); ++k) {
    const int32_t root = FindRoot(runs, k);
    if (!kept[root]) fragments[root].push_back(k);
  }
  for (const auto& [root, members] : fragments) {
    const uint8_t id = runs[root].Id;
    std::map<ColorValue, int> around;
    auto count = [&](int32_t x, int32_t y) {
      if (x < 0 || y < 0 || x >= w || y >= h || PixelPtr(canvas, x, y)[0] == id) return;
      // Another fragment beside this one may itself go elsewhere: only kept regions count.
      const auto first = runs.begin() + rowStart[y], last = runs.begin() + rowStart[y + 1];
      const auto run =
          std::upper_bound(first, last, x, [](int32_t v, const Run& r) { return v < r.X0; }) - 1;
      if (!kept[FindRoot(runs, static_cast<int32_t>(run - runs.begin()))]) return;
      const ColorValue c = GetPixel(canvas, x, y);
      if (c != kWhite) ++around[c];
    };
    for (int32_t k : members) {
      const Run& r = runs[k];
      count(r.X0 - 1, r.Y);
      count(r.X1 + 1, r.Y);
      for (int32_t x = r.X0; x <= r.X1; ++x) count(x, r.Y - 1), count(x, r.Y + 1);
    }
    if (around.empty()) continue;
    const ColorValue c =
        std::max_element(around.begin(), around.end(), [](const auto& a, const auto& b) {
          return a.second < b.second;
        })->first;
    for (int32_t k : members) {
      const Run& r = runs[k];
      for (int32_t x = r.X0; x <= r.X1; ++x) SetPixel(canvas, x, r.Y, c);
    }
  }
}

void GrowBoxesToTheirPieces(const ImageBuffer& canvas, const JigsawState& s,
                            std::span<Piece> pieces, int r) {
  const int32_t w = s.ImageW, h = s.ImageH;
  for (Piece& p : pieces) {
    const ColorValue c = PieceColor(p.MaskId, r);
    for (bool grew = true; grew;) {
      grew = false;
      // The ring of pixels just outside the box.
      const int32_t x0 = p.SrcX - 1, y0 = p.SrcY - 1, x1 = p.SrcX + p.SrcW, y1 = p.SrcY + p.SrcH;
      Rect found;
      auto look = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= w || y >= h || GetPixel(canvas, x, y) != c) return;
        found = Including(found, x, y);
        grew = true;
      };
      for (int32_t x = x0; x <= x1; ++x) look(x, y0), look(x, y1);
      for (int32_t y = y0 + 1; y < y1; ++y) look(x0, y), look(x1, y);
      if (grew) WidenBox(p, found);
    }
  }
}

}  // namespace orvik
