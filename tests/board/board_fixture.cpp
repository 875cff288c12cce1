#include "board_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/draw.h"
#include "board/play.h"
#include "core/random.h"
#include "cutter/piece_grid.h"
#include "support/test_images.h"

namespace orvik::test {

std::unique_ptr<Game> MakeGame(const GameSetup& setup) {
  auto game = std::make_unique<Game>();
  Game& g = *game;
  JigsawState& s = g.State;
  s.Level = setup.Level;
  s.BorderStyle = static_cast<uint8_t>(setup.Border);
  s.Rotate = setup.Rotate ? 1 : 0;
  s.SpreadOut = setup.Spread ? 1 : 0;
  s.ImageW = setup.W;
  s.ImageH = setup.H;
  ChooseGrid(s, setup.W, setup.H);
  g.Options.Emboss = setup.Emboss;
  SetRandomState(setup.Seed);
  EngineHost quiet;
  g.PictureBuffer[0] = MakeNoise(setup.W, setup.H, setup.Seed);
  EXPECT_TRUE(CutPicture(s, g.Pieces, g.MaskBuffer[0], setup.Emboss, quiet));
  EXPECT_TRUE(PrepareRotations(g));
  EXPECT_TRUE(SetUpBoard(g, setup.BoardW, setup.BoardH));
  DealPieces(g);
  g.Flags.Started = true;
  g.Flags.JigLoaded = true;
  BoardHost none;
  RedrawAllWindows(g, none);
  return game;
}

bool FacePoint(Game& game, int32_t i, int32_t& x, int32_t& y) {
  const Piece& p = game.Pieces[i];
  const int saved = game.CurrentWindow;
  game.CurrentWindow = p.Window;
  const ImageBuffer& mask = game.MaskBuffer[p.Rotation];
  int64_t best = -1;
  for (int32_t v = 0; v < p.RotH; ++v) {
    for (int32_t u = 0; u < p.RotW; ++u) {
      if (MaskIdAt(mask, p.RotX + u, p.RotY + v) != p.MaskId) continue;
      if (HitTest(game, p.X + u, p.Y + v) != i) continue;
      const int64_t d =
          int64_t{2 * u - p.RotW} * (2 * u - p.RotW) + int64_t{2 * v - p.RotH} * (2 * v - p.RotH);
      if (best < 0 || d < best) {
        best = d;
        x = p.X + u;
        y = p.Y + v;
      }
    }
  }
  game.CurrentWindow = saved;
  return best >= 0;
}

void PlaceAsSolved(Game& game, int32_t i, int32_t originX, int32_t originY) {
  Piece& p = game.Pieces[i];
  p.X = originX + p.SrcX;
  p.Y = originY + p.SrcY;
}

void DragPieceTo(Game& game, BoardHost& host, int32_t i, int32_t toX, int32_t toY) {
  int32_t x = 0, y = 0;
  ASSERT_TRUE(FacePoint(game, i, x, y));
  const int w = game.Pieces[i].Window;
  ButtonDown(game, host, w, kLeftButton, 0, x, y);
  ASSERT_TRUE(game.Dragging);
  ASSERT_EQ(game.Pieces[game.PickedPiece].Group, game.Pieces[i].Group);
  const int32_t dx = toX - game.Pieces[i].X, dy = toY - game.Pieces[i].Y;
  PointerMove(game, host, w, x + dx / 2, y + dy / 2, game.BoardW, game.BoardH);
  PointerMove(game, host, w, x + dx, y + dy, game.BoardW, game.BoardH);
  ButtonUp(game, host, w, kLeftButton, 0, x + dx, y + dy);
}

int64_t DiffFromRedraw(Game& game, int w) {
  ImageBuffer& buf = game.WindowBuffer[w];
  ImageBuffer before;
  CopyFromBitmap(before, ViewOf(buf));
  BoardHost none;
  RedrawWindow(game, none, w);
  int64_t diff = 0;
  for (int32_t y = 0; y < buf.Height; ++y) {
    for (int32_t x = 0; x < buf.Width; ++x) {
      diff += std::memcmp(PixelPtr(buf, x, y), PixelPtr(before, x, y), 3) != 0;
    }
  }
  return diff;
}

}  // namespace orvik::test
