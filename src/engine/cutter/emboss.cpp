#include "cutter/emboss.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "cutter/mask_paint.h"
#include "cutter/piece_grid.h"

namespace orvik {
namespace {

// Directions: left, up, right, down, up-left, up-right, down-right, down-left.
constexpr int kDx[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
constexpr int kDy[8] = {0, -1, 0, 1, -1, -1, 1, 1};

struct CardStyle {
  int Weights[8];
  int Depth;
};

inline constexpr CardStyle kPaper{{20, 20, -20, -20, 40, 10, -40, -10}, 1};
inline constexpr CardStyle kCardboard{{10, 10, -10, -10, 20, 5, -20, -5}, 2};
inline constexpr CardStyle kFatCard{{8, 8, -8, -8, 12, 5, -12, -5}, 3};

const CardStyle& CardFor(EmbossStyle style) {
  return style == EmbossStyle::kPaper ? kPaper
                                      : (style == EmbossStyle::kCardboard ? kCardboard : kFatCard);
}

// The rim's light comes from eight walks from each pixel of a piece, one per direction, of at
// most Depth + 2 steps; a walk stops at the first step that leaves the piece (c), or gives
// c = Depth + 2. The light of walk k, times 128, is WalkLight(k, c).
constexpr int WalkLight(const CardStyle& card, int k, int c) {
  const int e = (card.Depth + 1) * 128;
  const int dist = c * (k < 4 ? 128 : 181);  // 181 = round(sqrt(2) * 128)
  return dist <= e ? (e - dist) * card.Weights[k] : 0;
}

// From the step WalkSteps(k) on, the walk's light is 0 wherever it stops, so only that many
// steps need looking at.
constexpr int WalkSteps(const CardStyle& card, int k) {
  int steps = 0;
  for (int c = 1; c <= card.Depth + 2; ++c) {
    if (WalkLight(card, k, c) != 0) steps = c;
  }
  return steps;
}

// The walk's light as a sum over its steps: WalkLight(k, 1) to begin with, less
// StepDrop(k, j) for each step j it makes without leaving the piece. This way every step
// is the same few operations on every pixel, which the compiler can do many pixels at once.
constexpr int StepDrop(const CardStyle& card, int k, int j) {
  return WalkLight(card, k, j) - WalkLight(card, k, j + 1);
}

constexpr int FlatSum(const CardStyle& card) {
  int sum = 0;
  for (int k = 0; k < 8; ++k) sum += WalkLight(card, k, 1);
  return sum;
}

// Clips a piece's box in rotation r to the mask's picture area.
Rect PieceBox(const Piece& p, int r, const JigsawState& s, const ImageBuffer& mask) {
  return Intersect(RotatedRect(SrcRect(p), r, {s.ImageW, s.ImageH}), WholeOf(mask));
}

// Scratch of one piece's box, kept between pieces.
struct CardScratch {
  std::vector<uint8_t> In;    // 1 on the piece's pixels, with a border of 0 all round
  std::vector<int8_t> Light;  // the light of each pixel of the piece, 0 elsewhere
};

// One walk of the direction (kDx[K], kDy[K]) from the pixel at in[0]: subtracts the drops of
// the steps it makes without leaving the piece.
template <CardStyle Card, int K>
inline void Walk(const uint8_t* in, ptrdiff_t stride, int& sum) {
  const ptrdiff_t step = kDy[K] * stride + kDx[K];
  uint8_t inside = 1;
  for (int j = 1; j <= WalkSteps(Card, K); ++j) {
    inside &= in[j * step];
    sum -= inside * StepDrop(Card, K, j);
  }
}

template <CardStyle Card>
void EmbossCardPiece(ImageBuffer& mask, const Rect& b, uint8_t id, CardScratch& t) {
  // Walks never look beyond this border, whose pixels are outside the piece as everything
  // beyond the box is.
  constexpr int kBorder =
      std::max({WalkSteps(Card, 0), WalkSteps(Card, 1), WalkSteps(Card, 2), WalkSteps(Card, 3),
                WalkSteps(Card, 4), WalkSteps(Card, 5), WalkSteps(Card, 6), WalkSteps(Card, 7)});
  const ptrdiff_t stride = b.W + 2 * kBorder;
  const size_t area = static_cast<size_t>(stride) * (b.H + 2 * kBorder);
  t.In.assign(area, 0);
  t.Light.resize(area);
  for (int32_t y = 0; y < b.H; ++y) {
    const uint8_t* px = PixelPtr(mask, b.X, b.Y + y);
    uint8_t* in = t.In.data() + (y + kBorder) * stride + kBorder;
    for (int32_t x = 0; x < b.W; ++x) in[x] = px[3 * x] == id;
  }
  // One run from the box's first pixel to its last, through the border columns between its
  // rows: their light comes out 0 like that of every pixel outside the piece.
  const ptrdiff_t first = kBorder * stride + kBorder, last = first + (b.H - 1) * stride + b.W;
  const uint8_t* in = t.In.data();
  int8_t* light = t.Light.data();
  for (ptrdiff_t i = first; i < last; ++i) {
    int sum = FlatSum(Card);
    Walk<Card, 0>(in + i, stride, sum);
    Walk<Card, 1>(in + i, stride, sum);
    Walk<Card, 2>(in + i, stride, sum);
    Walk<Card, 3>(in + i, stride, sum);
    Walk<Card, 4>(in + i, stride, sum);
    Walk<Card, 5>(in + i, stride, sum);
    Walk<Card, 6>(in + i, stride, sum);
    Walk<Card, 7>(in + i, stride, sum);
    light[i] = static_cast<int8_t>(in[i] ? std::clamp(sum / 128, -127, 127) : 0);
  }
  for (int32_t y = 0; y < b.H; ++y) {
    uint8_t* row = PixelPtr(mask, b.X, b.Y + y);
    const int8_t* l = light + (y + kBorder) * stride + kBorder;
    for (int32_t x = 0; x < b.W; ++x) {
      if (l[x] != 0) row[3 * x + 2] = static_cast<uint8_t>(128 + l[x]);
    }
  }
}

template <CardStyle Card>
void EmbossCard(ImageBuffer& mask, int r, const JigsawState& s, std::span<const Piece> pieces) {
  CardScratch scratch;
  for (const Piece& p : pieces) {
    const Rect b = PieceBox(p, r, s, mask);
    if (b.W > 0 && b.H > 0) EmbossCardPiece<Card>(mask, b, p.MaskId, scratch);
  }
}

void EmbossWood(ImageBuffer& mask, int r, const JigsawState& s, std::span<const Piece> pieces) {
  for (const Piece& p : pieces) {
    const Rect b = PieceBox(p, r, s, mask);
    if (b.W <= 0 || b.H <= 0) continue;
    const uint8_t id = p.MaskId, bit = p.EdgeBit;
    for (int32_t v = 0; v < b.H; ++v) {
      // This row of the box and the next one, whose pixels count as outside the piece below
      // the box.
      const uint8_t* row = PixelPtr(mask, b.X, b.Y + v);
      const uint8_t* below = v + 1 < b.H ? PixelPtr(mask, b.X, b.Y + v + 1) : nullptr;
      for (int32_t u = 0; u < b.W; ++u) {
        if (row[3 * u] != id) continue;
        const bool hasRight = u + 1 < b.W;
        if (below != nullptr && hasRight && below[3 * (u + 1)] == id) continue;
        const bool right = hasRight && row[3 * (u + 1)] == id;
        const bool down = below != nullptr && below[3 * u] == id;
        const bool corner = right == down;
        const int32_t x = b.X + u, y = b.Y + v;
        for (int n = 1; n <= 3; ++n) {
          if (x + n >= mask.Width || y + n >= mask.Height) break;
          uint8_t* q = PixelPtr(mask, x + n, y + n);
          if (q[0] == id) continue;
          q[2] = static_cast<uint8_t>(q[2] + bit);
          if (corner) q[1] = static_cast<uint8_t>(q[1] + bit);
        }
      }
    }
  }
}

}  // namespace

bool BuildRotatedMasks(MaskSet& masks, bool rotate, const std::function<void()>& afterEach) {
  for (int r = 1; r < 4; ++r) {
    if (!rotate) {
      FreeBuffer(masks[r]);
    } else if (!RotateClockwiseMargin(masks[r], masks[r - 1], kMaskMargin)) {
      return false;
    } else if (afterEach) {
      afterEach();
    }
  }
  return true;
}

void ResetEmboss(ImageBuffer& mask, EmbossStyle style) {
  const uint8_t red = static_cast<uint8_t>(BaseRed(style));
  for (int32_t y = 0; y < mask.Height; ++y) {
    uint8_t* p = RowPtr(mask, y);
    for (int32_t x = 0; x < mask.Width; ++x, p += 3) {
      p[1] = 0;
      p[2] = red;
    }
  }
}

void Emboss(ImageBuffer& mask, int rotation, const JigsawState& s, std::span<const Piece> pieces,
            EmbossStyle style) {
  if (style == EmbossStyle::kNone || mask.Width == 0) return;
  if (style == EmbossStyle::kWood) {
    EmbossWood(mask, rotation, s, pieces);
  } else {
    switch (style) {
      case EmbossStyle::kPaper:
        EmbossCard<kPaper>(mask, rotation, s, pieces);
        break;
      case EmbossStyle::kCardboard:
        EmbossCard<kCardboard>(mask, rotation, s, pieces);
        break;
      default:
        EmbossCard<kFatCard>(mask, rotation, s, pieces);
        break;
    }
  }
}

void EmbossPreview(ImageBuffer& out, const ImageBuffer& mask, const ImageBuffer& picture,
                   ColorValue woodColour, EmbossStyle style, ColorValue background) {
  const int32_t w = std::min(mask.Width, picture.Width), h = std::min(mask.Height, picture.Height);
  if (!CreateBuffer(out, w, h)) return;
  FillRect(out, {0, 0, w, h}, background);
  auto inPiece = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < w && y < h && PixelPtr(mask, x, y)[0] == 0;
  };
  const bool card = style != EmbossStyle::kNone && style != EmbossStyle::kWood;
  const CardStyle& cs = CardFor(style);
  const double reach = cs.Depth + 1;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (!inPiece(x, y)) continue;
      uint8_t* o = PixelPtr(out, x, y);
      const uint8_t* src = PixelPtr(picture, x, y);
      std::copy_n(src, 3, o);
      if (card) {
        double sum = 0;
        for (int k = 0; k < 8; ++k) {
          int c = 1;
          for (; c <= cs.Depth + 1; ++c) {
            if (!inPiece(x + kDx[k] * c, y + kDy[k] * c)) break;
          }
          c = std::min(c, cs.Depth + 1);
          const double dist = k < 4 ? c : c * std::sqrt(2.0);
          if (dist <= reach) sum += cs.Weights[k] * (reach - dist);
        }
        const int shade = static_cast<int>(std::nearbyint(std::clamp(sum, -127.0, 127.0)));
        if (shade != 0) {
          for (int ch = 0; ch < 3; ++ch) o[ch] = ClampByte(src[ch] + shade);
        }
      } else if (style == EmbossStyle::kWood && !inPiece(x + 1, y + 1)) {
        const int v = !inPiece(x + 1, y) && !inPiece(x, y + 1) ? -40 : -1;
        for (int n = 1; n <= 3; ++n) {
          if (x + n >= w || y + n >= h) break;
          const int shade = n < 3 ? v : -20;
          uint8_t* q = PixelPtr(out, x + n, y + n);
          q[0] = ClampByte(((woodColour >> 16) & 0xFF) + shade);
          q[1] = ClampByte(((woodColour >> 8) & 0xFF) + shade);
          q[2] = ClampByte((woodColour & 0xFF) + shade);
        }
      }
    }
  }
}

}  // namespace orvik
