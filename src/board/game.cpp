/*
 * Builds a game's shared drawing state: board and back buffers sized to the board, the other three
 * rotations of picture and mask derived from rotation 0, fresh per-piece sprites, newly dealt
 * pieces and the star frames. PrepareRotations needs rotation 0 of picture and mask already in
 * place, and it resets the sprites first because they are cut from those buffers.
 */
#include "board/game.h"

#include <algorithm>
#include <cmath>

#include "board/arrange.h"
#include "board/piece_model.h"
#include "core/random.h"
#include "cutter/emboss.h"

namespace orvik {

void ForgetSprites(Game& game) {
  // One empty sprite per piece, sized to the current piece count, so every piece's sprite is made
  // again at its next draw.
  game.Sprites.assign(game.Pieces.size(), PieceSprite{});
}

bool PrepareRotations(Game& game) {
  ForgetSprites(game);
  const bool rotate = game.State.Rotate == 1;
  // Rotation r is turned from rotation r - 1, so the buffers must be filled in ascending order;
  // without rotation [1..3] are freed instead.
  for (int r = 1; r < 4; ++r) {
    if (!rotate) {
      FreeBuffer(game.PictureBuffer[r]);
    } else if (!RotateClockwise(game.PictureBuffer[r], game.PictureBuffer[r - 1])) {
      return false;
    }
  }
  if (!BuildRotatedMasks(game.MaskBuffer, rotate)) return false;
  if (game.Options.Emboss != EmbossStyle::kNone) {
    // Without rotation only mask 0 gets the emboss.
    for (int r = 0; r < (rotate ? 4 : 1); ++r) {
      Emboss(game.MaskBuffer[r], r, game.State, game.Pieces, game.Options.Emboss);
    }
  }
  return true;
}

bool SetUpBoard(Game& game, int32_t boardW, int32_t boardH) {
  game.BoardW = boardW;
  game.BoardH = boardH;
  for (int w = 0; w < kBoardWindowCount; ++w) {
    if (!CreateBuffer(game.WindowBuffer[w], boardW, boardH)) return false;
  }
  if (!CreateBuffer(game.BackBuffer, boardW, boardH)) return false;
  MakeStarSprite(game.StarSprite);
  return true;
}

void DealPieces(Game& game) {
  for (int32_t i = 0; i < game.PieceCount(); ++i) {
    Piece& p = game.Pieces[i];
    p.Group = i;
    p.Window = 0;
    // The rotated box is updated right after the rotation is picked, because position and
    // hit-testing use RotW and RotH.
    p.Rotation = game.State.Rotate == 1 ? static_cast<uint8_t>(Random(4)) : 0;
    p.Selected = 0;
    UpdateRotatedBox(p, game.State.ImageW, game.State.ImageH);
  }
  ScatterPieces(game, 0, game.State.SpreadOut == 1);
  if (game.HasFrame()) {
    Piece& frame = game.Pieces[game.FramePiece()];
    // For example, a board 1000 wide with an image 800 wide puts the frame at X = 100.
    frame.X = (game.BoardW - game.State.ImageW) / 2;
    frame.Y = (game.BoardH - game.State.ImageH) / 2;
    frame.Rotation = 0;
    UpdateRotatedBox(frame, game.State.ImageW, game.State.ImageH);
  }
}

void MakeStarSprite(ImageBuffer& sprite) {
  // 24 * 5 - 1 = 119 pixels wide: five 23-pixel frames, each followed by a one-pixel gap except
  // the last.
  CreateBuffer(sprite, kStarPitch * kStarFrames - 1, kStarSize);
  FillRect(sprite, 0, 0, sprite.Width, sprite.Height, kWhite);
  // c = 11, the middle pixel of a 23-pixel frame.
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
        // The distance from the nearer diagonal line, where |dx| equals |dy|.
        const double diag = std::abs(std::abs(dx) - std::abs(dy)) / std::sqrt(2.0);
        // A ray's allowed half-width shrinks linearly with d, from 1.55 at the centre to 1.2 /
        // (rays + 1) + 0.35 at the tip.
        const bool onAxis = d <= rays[f] && axis <= 1.2 * (1 - d / (rays[f] + 1)) + 0.35;
        const bool onDiag = d <= rays[f] * 0.6 && diag <= 0.9 * (1 - d / (rays[f] * 0.6 + 1)) + 0.3;
        if (d > cores[f] && !onAxis && !onDiag) continue;
        // Warm white in the middle to gold at the tips; never pure white, which is the key.
        const double t = std::min(1.0, d / (rays[f] + 0.5));
        // fade only dims the later frames: in frame 4 (fade 90) red is 225 and green and blue lose
        // 45.
        const int r = 255 - fade[f] / 3;
        const int g = static_cast<int>(250 - 70 * t) - fade[f] / 2;
        const int b = static_cast<int>(220 - 200 * t) - fade[f] / 2;
        // Frame f starts at x = f * 24 in the sprite.
        SetPixel(sprite, f * kStarPitch + x, y, RGB(ClampByte(r), ClampByte(g), ClampByte(b)));
      }
    }
  }
}

}  // namespace orvik
