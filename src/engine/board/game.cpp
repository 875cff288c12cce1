#include "board/game.h"

#include <algorithm>
#include <cmath>

#include "board/arrange.h"
#include "board/groups.h"
#include "board/piece_model.h"
#include "core/parallel.h"
#include "core/random.h"
#include "cutter/emboss.h"

namespace orvik {

Rect PointerState::Band() const {
  const int32_t x0 = std::min(BandOrigin.X, BandEnd.X), y0 = std::min(BandOrigin.Y, BandEnd.Y);
  return {x0, y0, std::max(BandOrigin.X, BandEnd.X) - x0, std::max(BandOrigin.Y, BandEnd.Y) - y0};
}

void ForgetSprites(GameView& view, int32_t pieceCount) {
  view.Sprites.assign(static_cast<size_t>(pieceCount), PieceSprite{});
}

bool PrepareRotations(Game& game) {
  EngineHost quiet;
  return PrepareRotations(game, quiet);
}

bool PrepareRotations(Game& game, EngineHost& host) {
  GameView& view = game.View;
  const JigsawState& s = game.Model.State;
  const EmbossStyle style = game.Options.Emboss;
  const std::vector<Piece>& pieces = game.Model.Pieces;
  ForgetSprites(view, game.Model.PieceCount());
  // The rim is written afresh into a mask of any earlier style (a loaded game, a new style).
  ResetEmboss(view.MaskBuffer[0], style);
  if (s.Rotate != 1) {
    for (int r = 1; r < 4; ++r) FreeBuffer(view.PictureBuffer[r]);
    BuildRotatedMasks(view.MaskBuffer, false);
    return EmbossMasks(view.MaskBuffer, 1, s, pieces, style, host);
  }
  // The pictures and the masks are two chains of quarter turns, each from the one before:
  // one thread each.
  const Job turns[] = {
      [&](const JobStep& step) {
        for (int r = 1; r < 4; ++r) {
          if (!RotateClockwise(view.PictureBuffer[r], view.PictureBuffer[r - 1])) return false;
          step();
        }
        return true;
      },
      [&](const JobStep& step) { return BuildRotatedMasks(view.MaskBuffer, true, step); },
  };
  // Only then the rims: a quarter turn copies them with the ids.
  return RunJobs(host, turns) && EmbossMasks(view.MaskBuffer, 4, s, pieces, style, host);
}

bool SetUpBoard(GameView& view, int32_t boardW, int32_t boardH) {
  view.BoardW = boardW;
  view.BoardH = boardH;
  for (int w = 0; w < kBoardWindowCount; ++w) {
    if (!CreateBuffer(view.WindowBuffer[w], boardW, boardH)) return false;
  }
  if (!CreateBuffer(view.BackBuffer, boardW, boardH)) return false;
  MakeStarSprite(view.StarSprite);
  return true;
}

void DealPieces(Game& game, RandomGenerator& rng) {
  GameModel& m = game.Model;
  for (int32_t i = 0; i < m.PieceCount(); ++i) {
    Piece& p = m.Pieces[i];
    p.Group = i;
    p.Window = 0;
    p.Rotation = m.State.Rotate == 1 ? static_cast<uint8_t>(rng.Random(4)) : 0;
    p.Selected = 0;
    UpdateRotatedBox(p, m.State.ImageW, m.State.ImageH);
  }
  m.SelectionExists = false;
  SortZOrder(m);
  ScatterPieces(game, 0, m.State.SpreadOut == 1 ? Deal::kSpread : Deal::kScatter, rng);
  if (m.HasFrame()) {
    Piece& frame = m.Pieces[m.FramePiece()];
    frame.X = (game.View.BoardW - m.State.ImageW) / 2;
    frame.Y = (game.View.BoardH - m.State.ImageH) / 2;
    frame.Rotation = 0;
    UpdateRotatedBox(frame, m.State.ImageW, m.State.ImageH);
  }
}

void MakeStarSprite(ImageBuffer& sprite) {
  CreateBuffer(sprite, kStarPitch * kStarFrames - 1, kStarSize);
  FillRect(sprite, WholeOf(sprite), kWhite);
  const double c = (kStarSize - 1) / 2.0;
  // Radius of the rays and of the glowing core in each frame: a burst that grows, then fades.
  const double rays[kStarFrames] = {4, 7, 10, 11, 9};
  const double cores[kStarFrames] = {1.5, 2.5, 3.5, 3, 2};
  const int fade[kStarFrames] = {0, 0, 0, 40, 90};
  for (int f = 0; f < kStarFrames; ++f) {
    for (int y = 0; y < kStarSize; ++y) {
      for (int x = 0; x < kStarSize; ++x) {
        const double dx = x - c, dy = y - c;
        const double d = std::hypot(dx, dy);
        // Four long rays along the axes and four short ones along the diagonals, thinning
        // toward their tips.
        const double axis = std::min(std::abs(dx), std::abs(dy));
        const double diag = std::abs(std::abs(dx) - std::abs(dy)) / std::sqrt(2.0);
        const bool onAxis = d <= rays[f] && axis <= 1.2 * (1 - d / (rays[f] + 1)) + 0.35;
        const bool onDiag = d <= rays[f] * 0.6 && diag <= 0.9 * (1 - d / (rays[f] * 0.6 + 1)) + 0.3;
        if (d > cores[f] && !onAxis && !onDiag) continue;
        // Warm white in the middle to gold at the tips; never pure white, which is the key.
        const double t = std::min(1.0, d / (rays[f] + 0.5));
        const int r = 255 - fade[f] / 3;
        const int g = static_cast<int>(250 - 70 * t) - fade[f] / 2;
        const int b = static_cast<int>(220 - 200 * t) - fade[f] / 2;
        SetPixel(sprite, f * kStarPitch + x, y, RGB(ClampByte(r), ClampByte(g), ClampByte(b)));
      }
    }
  }
}

}  // namespace orvik
