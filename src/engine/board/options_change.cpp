/*
 * Applies option changes to a game in play: the masks of each rotation are reset and embossed in
 * the new style, dropping the cached sprites, and pieces on the second board are moved to the
 * first.
 */
#include "board/options_change.h"

#include "cutter/emboss.h"

namespace orvik {

int EmbossChangeSteps(EmbossStyle style, bool rotate) {
  if (style == EmbossStyle::kNone) return 1;
  return rotate ? 5 : 2;
}

void ChangeEmboss(Game& game, EmbossStyle style, EngineHost& host) {
  // The turned masks exist only in a game whose pieces turn.
  const int rotations = game.Model.State.Rotate == 1 ? 4 : 1;
  for (int r = 0; r < rotations; ++r) ResetEmboss(game.View.MaskBuffer[r], style);
  host.ProgressStep();
  game.Options.Emboss = style;
  EmbossMasks(game.View.MaskBuffer, rotations, game.Model.State, game.Model.Pieces, style, host);
  ForgetSprites(game.View, game.Model.PieceCount());
}

bool BringPiecesToFirstBoard(Game& game) {
  bool moved = false;
  for (Piece& p : game.Model.Pieces) {
    if (p.Window != 1) continue;
    // X and Y stay as they were, so the piece keeps its place on the first board.
    p.Window = 0;
    moved = true;
  }
  return moved;
}

}  // namespace orvik
