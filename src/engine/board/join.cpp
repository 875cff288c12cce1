#include "board/join.h"

#include <cstdlib>

#include "board/draw.h"
#include "board/groups.h"

namespace orvik {
namespace {

// The join star at the centre of the picked piece: five frames over a saved copy of the spot.
void PlayStar(Game& game, BoardHost& host, const Piece& picked) {
  const int w = game.Pointer.CurrentWindow;
  ImageBuffer& buf = game.View.WindowBuffer[w];
  ImageBuffer& saved = game.View.BackBuffer;
  const Rect spot{picked.X + (picked.RotW - kStarSize) / 2,
                  picked.Y + (picked.RotH - kStarSize) / 2, kStarSize, kStarSize};
  const Rect savedSpot{0, 0, kStarSize, kStarSize};
  CopyRect(saved, {0, 0}, buf, spot);
  for (int f = 0; f < kStarFrames; ++f) {
    CopyRect(buf, spot.TopLeft(), saved, savedSpot);
    BlitTransparent(buf, spot.TopLeft(), game.View.StarSprite,
                    {kStarPitch * f, 0, kStarSize, kStarSize}, kWhite);
    host.Repaint(w, spot);
    host.Wait(18);
  }
  CopyRect(buf, spot.TopLeft(), saved, savedSpot);
  host.Repaint(w, spot);
}

}  // namespace

Point ExpectedOffset(const Piece& a, const Piece& n, int rotation) {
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
  GameModel& m = game.Model;
  PointerState& ptr = game.Pointer;
  const int32_t n = m.PieceCount();
  const int32_t g = m.Pieces[ptr.PickedPiece].Group;
  const uint8_t r = m.Pieces[ptr.PickedPiece].Rotation;
  const int32_t tolerance = m.State.SnapTolerance;
  std::vector<int32_t> sizes = GroupSizes(m);
  bool joined = false;
  // Pieces that join G later in index order are looked at too: one drop can chain joins.
  for (int32_t a = 0; a < n; ++a) {
    const Piece& pa = m.Pieces[a];
    if (pa.Group != g || pa.Rotation != r) continue;
    int32_t partner = -1;
    Point fix;
    for (int16_t nb : pa.Neighbours) {
      if (nb < 0 || nb >= n) continue;
      const Piece& pn = m.Pieces[nb];
      if (pn.Group == g || pn.Rotation != r || pn.Window != ptr.CurrentWindow) continue;
      const Point want = ExpectedOffset(pa, pn, r);
      const int32_t dx = pa.X - pn.X, dy = pa.Y - pn.Y;
      if (std::abs(dx - want.X) < tolerance && std::abs(dy - want.Y) < tolerance) {
        partner = nb;
        fix = {want.X - dx, want.Y - dy};
        break;
      }
    }
    if (partner < 0) continue;
    const int32_t h = m.Pieces[partner].Group;
    // The larger group stays where it is; on a tie the dropped one moves.
    if (sizes[g] > sizes[h]) {
      for (Piece& p : m.Pieces) {
        if (p.Group != h) continue;
        p.X -= fix.X;
        p.Y -= fix.Y;
        p.Group = g;
      }
    } else {
      for (Piece& p : m.Pieces) {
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
    SortZOrder(m);
    RedrawWindow(game, host, ptr.CurrentWindow);
    if (game.Options.ShowConj) PlayStar(game, host, m.Pieces[ptr.PickedPiece]);
  }
  ptr.PickedPiece = -1;
  CheckCompleted(game, host);
  ptr.Mode = PointerMode::kIdle;
  ptr.PendingClick.reset();
  MarkModified(game.Flags);
}

void CheckCompleted(Game& game, BoardHost& host) {
  GameModel& m = game.Model;
  if (game.Flags.Solved || m.Pieces.empty()) return;
  const Piece& first = m.Pieces[0];
  // Piece 0 must be upright as well: with a single piece there is no other to tell.
  if (first.Rotation != 0) return;
  for (const Piece& p : m.Pieces) {
    if (p.Group != first.Group || p.Rotation != 0) return;
  }
  game.Flags.Solved = true;
  // The picture's corner is piece 0's place less its offset in the picture, which a frame
  // makes 20 pixels: centring piece 0's own corner would push a framed picture up and left.
  const int32_t ox = first.X - first.SrcX - (game.View.BoardW - m.State.ImageW) / 2;
  const int32_t oy = first.Y - first.SrcY - (game.View.BoardH - m.State.ImageH) / 2;
  for (Piece& p : m.Pieces) {
    p.X -= ox;
    p.Y -= oy;
  }
  RedrawAllWindows(game, host);
  MarkModified(game.Flags);
  if (game.Options.Sound) host.PlaySound("win.wav");
  host.PuzzleSolved();
}

}  // namespace orvik
