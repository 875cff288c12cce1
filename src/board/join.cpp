#include "board/join.h"

#include <cstdlib>

#include "board/arrange.h"
#include "board/draw.h"

namespace orvik {
namespace {

// The join star at the centre of the picked piece: five frames over a saved copy of the spot.
void PlayStar(Game& game, BoardHost& host, const Piece& picked) {
  const int w = game.CurrentWindow;
  ImageBuffer& buf = game.WindowBuffer[w];
  const int32_t x = picked.X + (picked.RotW - kStarSize) / 2;
  const int32_t y = picked.Y + (picked.RotH - kStarSize) / 2;
  const PixelRect spot{x, y, x + kStarSize - 1, y + kStarSize - 1};
  CopyRect(game.BackBuffer, 0, 0, buf, x, y, kStarSize, kStarSize);
  for (int f = 0; f < kStarFrames; ++f) {
    CopyRect(buf, x, y, game.BackBuffer, 0, 0, kStarSize, kStarSize);
    BlitTransparent(buf, x, y, kWhite, 0, kStarPitch * f, game.StarSprite, kStarSize, kStarSize);
    host.Repaint(w, spot);
    host.Wait(18);
  }
  CopyRect(buf, x, y, game.BackBuffer, 0, 0, kStarSize, kStarSize);
  host.Repaint(w, spot);
}

}  // namespace

Offset ExpectedOffset(const Piece& a, const Piece& n, int rotation) {
  switch (rotation & 3) {
    case 0:
      return {a.SrcX - n.SrcX, a.SrcY - n.SrcY};
    case 1:
      return {(n.SrcH + n.SrcY) - (a.SrcH + a.SrcY), a.SrcX - n.SrcX};
    case 2:
      return {(n.SrcW + n.SrcX) - (a.SrcW + a.SrcX), (n.SrcH + n.SrcY) - (a.SrcH + a.SrcY)};
    default:
      return {a.SrcY - n.SrcY, (n.SrcW + n.SrcX) - (a.SrcW + a.SrcX)};
  }
}

void JoinDropped(Game& game, BoardHost& host) {
  const int32_t n = game.PieceCount();
  const int32_t g = game.Pieces[game.PickedPiece].Group;
  const uint8_t r = game.Pieces[game.PickedPiece].Rotation;
  const int32_t tolerance = game.State.SnapTolerance;
  std::vector<int32_t> sizes = GroupSizes(game);
  bool joined = false;
  // Pieces that join G later in index order are looked at too: one drop can chain joins.
  for (int32_t a = 0; a < n; ++a) {
    const Piece& pa = game.Pieces[a];
    if (pa.Group != g || pa.Rotation != r) continue;
    int32_t partner = -1;
    Offset fix;
    for (int16_t nb : pa.Neighbours) {
      if (nb < 0 || nb >= n) continue;
      const Piece& pn = game.Pieces[nb];
      if (pn.Group == g || pn.Rotation != r || pn.Window != game.CurrentWindow) continue;
      const Offset want = ExpectedOffset(pa, pn, r);
      const int32_t dx = pa.X - pn.X, dy = pa.Y - pn.Y;
      if (std::abs(dx - want.X) < tolerance && std::abs(dy - want.Y) < tolerance) {
        partner = nb;
        fix = {want.X - dx, want.Y - dy};
        break;
      }
    }
    if (partner < 0) continue;
    const int32_t h = game.Pieces[partner].Group;
    // The larger group stays where it is; on a tie the dropped one moves.
    if (sizes[g] > sizes[h]) {
      for (Piece& p : game.Pieces) {
        if (p.Group != h) continue;
        p.X -= fix.X;
        p.Y -= fix.Y;
        p.Group = g;
      }
    } else {
      for (Piece& p : game.Pieces) {
        if (p.Group == g) {
          p.X += fix.X;
          p.Y += fix.Y;
        } else if (p.Group == h) {
          p.Group = g;
        }
      }
    }
    sizes[g] += sizes[h];
    sizes[h] = 0;
    joined = true;
    if (game.Options.Sound) host.PlaySound("set.wav");
  }
  if (joined) {
    RedrawWindow(game, host, game.CurrentWindow);
    if (game.Options.ShowConj) PlayStar(game, host, game.Pieces[game.PickedPiece]);
  }
  game.PickedPiece = -1;
  CheckCompleted(game, host);
  game.Dragging = false;
  MarkModified(game.Flags);
}

void CheckCompleted(Game& game, BoardHost& host) {
  if (game.Flags.Solved || game.Pieces.empty()) return;
  const Piece& first = game.Pieces[0];
  // Piece 0 must be upright as well: with a single piece there is no other to tell.
  if (first.Rotation != 0) return;
  for (const Piece& p : game.Pieces) {
    if (p.Group != first.Group || p.Rotation != 0) return;
  }
  game.Flags.Solved = true;
  // The picture's corner is piece 0's place less its offset in the picture, which a frame
  // makes 20 pixels: centring piece 0's own corner would push a framed picture up and left.
  const int32_t ox = first.X - first.SrcX - (game.BoardW - game.State.ImageW) / 2;
  const int32_t oy = first.Y - first.SrcY - (game.BoardH - game.State.ImageH) / 2;
  for (Piece& p : game.Pieces) {
    p.X -= ox;
    p.Y -= oy;
  }
  RedrawAllWindows(game, host);
  MarkModified(game.Flags);
  if (game.Options.Sound) host.PlaySound("win.wav");
  host.PuzzleSolved();
}

}  // namespace orvik
