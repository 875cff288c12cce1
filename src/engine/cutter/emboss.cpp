#include "cutter/emboss.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/parallel.h"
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
// c = Depth + 2. The walk's reach is what is left of (Depth + 1) * 128 after its length; its
// light, times 128, is the reach times the direction's weight.
constexpr int WalkReach(const CardStyle& card, int k, int c) {
  const int e = (card.Depth + 1) * 128;
  const int dist = c * (k < 4 ? 128 : 181);  // 181 = round(sqrt(2) * 128)
  return dist <= e ? e - dist : 0;
}

// From the step WalkSteps(k) on, the walk's reach is 0 wherever it stops, so only that many
// steps need looking at.
constexpr int WalkSteps(const CardStyle& card, int k) {
  int steps = 0;
  for (int c = 1; c <= card.Depth + 2; ++c) {
    if (WalkReach(card, k, c) != 0) steps = c;
  }
  return steps;
}

// The weight of the walk in direction k of the piece as it lies in mask 0, for its turn by t
// quarter turns clockwise: the turned piece's walk in direction j is a walk in direction j - t
// (among the straight or the diagonal ones) of the piece in mask 0, so one set of walks gives
// the light of all four turns.
constexpr int TurnedWeight(const CardStyle& card, int t, int k) {
  const int group = k < 4 ? 0 : 4;
  return card.Weights[group + (k - group + t) % 4];
}

// Clips a piece's box in rotation r to the mask's picture area.
Rect PieceBox(const Piece& p, int r, const JigsawState& s, const ImageBuffer& mask) {
  return Intersect(RotatedRect(SrcRect(p), r, {s.ImageW, s.ImageH}), WholeOf(mask));
}

// Scratch of one piece's box, kept between pieces.
struct CardScratch {
  std::vector<uint8_t> In;  // 1 on the piece's pixels, with a border of 0 all round
  std::array<std::vector<int8_t>, 4> Light;  // each turn's light of the piece's pixels, 0 elsewhere
};

// One walk in direction K from the pixel at in[0]: its reach, as the reach of its first step
// less the drop of each further step it makes without leaving the piece. This way every step
// is the same few operations on every pixel, which the compiler can do many pixels at once.
template <CardStyle Card, int K>
inline int Reach(const uint8_t* in, ptrdiff_t stride) {
  const ptrdiff_t step = kDy[K] * stride + kDx[K];
  int reach = WalkReach(Card, K, 1);
  uint8_t inside = 1;
  for (int j = 1; j <= WalkSteps(Card, K); ++j) {
    inside &= in[j * step];
    reach -= inside * (WalkReach(Card, K, j) - WalkReach(Card, K, j + 1));
  }
  return reach;
}

template <CardStyle Card, int T>
inline int8_t TurnLight(const int (&reach)[8], uint8_t on) {
  int sum = 0;
  for (int k = 0; k < 8; ++k) sum += TurnedWeight(Card, T, k) * reach[k];
  return static_cast<int8_t>(on ? std::clamp(sum / 128, -127, 127) : 0);
}

// A mask the rim is written into.
struct RimTarget {
  ImageBuffer* Mask;
  int Turn;  // quarter turns of this mask from the one the walks read
};

// Where the pixel (x, y) of mask 0 lies in the target, and the bytes from it to the pixels
// that follow it along its row and down its column of mask 0.
uint8_t* TurnedPixel(const RimTarget& target, const JigsawState& s, int32_t x, int32_t y,
                     ptrdiff_t& alongRow, ptrdiff_t& downColumn) {
  ImageBuffer& m = *target.Mask;
  const ptrdiff_t px = 3, row = m.Stride;
  switch (target.Turn) {
    case 1:
      alongRow = row, downColumn = -px;
      return PixelPtr(m, s.ImageH - 1 - y, x);
    case 2:
      alongRow = -px, downColumn = -row;
      return PixelPtr(m, s.ImageW - 1 - x, s.ImageH - 1 - y);
    case 3:
      alongRow = -row, downColumn = px;
      return PixelPtr(m, y, s.ImageW - 1 - x);
    default:
      alongRow = px, downColumn = row;
      return PixelPtr(m, x, y);
  }
}

// The rim of the piece with the id in the box b of the mask `ids`, written into the Turns
// targets (the first of them unturned from `ids`).
template <CardStyle Card, int Turns>
void EmbossCardPiece(const ImageBuffer& ids, const Rect& b, uint8_t id, const JigsawState& s,
                     const std::array<RimTarget, Turns>& targets, CardScratch& t) {
  // Walks never look beyond this border, whose pixels are outside the piece as everything
  // beyond the box is.
  constexpr int kBorder =
      std::max({WalkSteps(Card, 0), WalkSteps(Card, 1), WalkSteps(Card, 2), WalkSteps(Card, 3),
                WalkSteps(Card, 4), WalkSteps(Card, 5), WalkSteps(Card, 6), WalkSteps(Card, 7)});
  const ptrdiff_t stride = b.W + 2 * kBorder;
  const size_t area = static_cast<size_t>(stride) * (b.H + 2 * kBorder);
  t.In.assign(area, 0);
  for (int32_t y = 0; y < b.H; ++y) {
    const uint8_t* px = PixelPtr(ids, b.X, b.Y + y);
    uint8_t* in = t.In.data() + (y + kBorder) * stride + kBorder;
    for (int32_t x = 0; x < b.W; ++x) in[x] = px[3 * x] == id;
  }
  for (int turn = 0; turn < Turns; ++turn) t.Light[turn].resize(area);
  // One run from the box's first pixel to its last, through the border columns between its
  // rows: their light comes out 0 like that of every pixel outside the piece.
  const ptrdiff_t first = kBorder * stride + kBorder, last = first + (b.H - 1) * stride + b.W;
  const uint8_t* in = t.In.data();
  int8_t* light[4] = {t.Light[0].data(), t.Light[1].data(), t.Light[2].data(), t.Light[3].data()};
  for (ptrdiff_t i = first; i < last; ++i) {
    const int reach[8] = {Reach<Card, 0>(in + i, stride), Reach<Card, 1>(in + i, stride),
                          Reach<Card, 2>(in + i, stride), Reach<Card, 3>(in + i, stride),
                          Reach<Card, 4>(in + i, stride), Reach<Card, 5>(in + i, stride),
                          Reach<Card, 6>(in + i, stride), Reach<Card, 7>(in + i, stride)};
    light[0][i] = TurnLight<Card, 0>(reach, in[i]);
    if constexpr (Turns == 4) {
      light[1][i] = TurnLight<Card, 1>(reach, in[i]);
      light[2][i] = TurnLight<Card, 2>(reach, in[i]);
      light[3][i] = TurnLight<Card, 3>(reach, in[i]);
    }
  }
  for (int turn = 0; turn < Turns; ++turn) {
    ptrdiff_t alongRow = 0, downColumn = 0;
    uint8_t* origin = TurnedPixel(targets[turn], s, b.X, b.Y, alongRow, downColumn);
    for (int32_t y = 0; y < b.H; ++y) {
      uint8_t* out = origin + y * downColumn + 2;
      const int8_t* l = light[turn] + (y + kBorder) * stride + kBorder;
      for (int32_t x = 0; x < b.W; ++x, out += alongRow) {
        if (l[x] != 0) *out = static_cast<uint8_t>(128 + l[x]);
      }
    }
  }
}

template <CardStyle Card>
void EmbossCard(ImageBuffer& mask, int r, const JigsawState& s, std::span<const Piece> pieces) {
  CardScratch scratch;
  const std::array<RimTarget, 1> target{RimTarget{&mask, 0}};
  for (const Piece& p : pieces) {
    const Rect b = PieceBox(p, r, s, mask);
    if (b.W > 0 && b.H > 0) EmbossCardPiece<Card, 1>(mask, b, p.MaskId, s, target, scratch);
  }
}

// All four turns at once from the ids of mask 0. Boxes are clipped to the picture, the part
// of a mask that turns.
template <CardStyle Card>
void EmbossCardTurns(MaskSet& masks, const JigsawState& s, std::span<const Piece> pieces) {
  CardScratch scratch;
  const std::array<RimTarget, 4> targets{RimTarget{&masks[0], 0}, RimTarget{&masks[1], 1},
                                         RimTarget{&masks[2], 2}, RimTarget{&masks[3], 3}};
  for (const Piece& p : pieces) {
    const Rect b = Intersect(SrcRect(p), {0, 0, s.ImageW, s.ImageH});
    if (b.W > 0 && b.H > 0) EmbossCardPiece<Card, 4>(masks[0], b, p.MaskId, s, targets, scratch);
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

// Calls work.template operator()<Card>() with the card style's constants.
template <typename Work>
void WithCard(EmbossStyle style, Work&& work) {
  switch (style) {
    case EmbossStyle::kPaper:
      work.template operator()<kPaper>();
      break;
    case EmbossStyle::kCardboard:
      work.template operator()<kCardboard>();
      break;
    default:
      work.template operator()<kFatCard>();
      break;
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
    return;
  }
  WithCard(style, [&]<CardStyle Card>() { EmbossCard<Card>(mask, rotation, s, pieces); });
}

bool EmbossMasks(MaskSet& masks, int turns, const JigsawState& s, std::span<const Piece> pieces,
                 EmbossStyle style, EngineHost& host) {
  if (style == EmbossStyle::kNone) return true;
  // Without the masks there is nothing to write, but the steps still come.
  for (int r = 0; r < turns; ++r) {
    if (masks[r].Width == 0) pieces = {};
  }
  if (style == EmbossStyle::kWood) {
    // Wood's band falls on the neighbours' pixels: a mask to a thread at a time.
    auto everyOther = [&](int first) {
      return [&, first](const JobStep& step) {
        for (int r = first; r < turns; r += 2) {
          EmbossWood(masks[r], r, s, pieces);
          step();
        }
        return true;
      };
    };
    const Job jobs[] = {everyOther(0), everyOther(1)};
    return RunJobs(host, jobs);
  }
  // A card rim falls only on its own piece's pixels, so the pieces are shared out: four parts
  // of about equal box area (a frame is as large as the picture), two to each thread.
  constexpr int kParts = 4;
  std::vector<int64_t> area(pieces.size() + 1, 0);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Rect b = Intersect(SrcRect(pieces[i]), {0, 0, s.ImageW, s.ImageH});
    area[i + 1] = area[i] + int64_t{std::max(b.W, 0)} * std::max(b.H, 0);
  }
  size_t bounds[kParts + 1] = {0};
  for (int k = 1; k <= kParts; ++k) {
    const auto at = std::lower_bound(area.begin(), area.end(), area.back() * k / kParts);
    bounds[k] = std::max(bounds[k - 1], static_cast<size_t>(at - area.begin()));
  }
  bounds[kParts] = pieces.size();
  auto everyOtherPart = [&](int first) {
    return [&, first](const JobStep& step) {
      for (int k = first; k < kParts; k += 2) {
        const auto part = pieces.subspan(bounds[k], bounds[k + 1] - bounds[k]);
        WithCard(style, [&]<CardStyle Card>() {
          if (turns == 4) {
            EmbossCardTurns<Card>(masks, s, part);
          } else {
            EmbossCard<Card>(masks[0], 0, s, part);
          }
        });
        // The steps are one per mask, spread over the parts.
        if ((k + 1) * turns / kParts > k * turns / kParts) step();
      }
      return true;
    };
  };
  const Job jobs[] = {everyOtherPart(0), everyOtherPart(1)};
  return RunJobs(host, jobs);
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
