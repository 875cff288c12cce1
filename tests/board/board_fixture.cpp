/*
 * Builds the fixtures the engine tests share. MakeGame runs the whole setup chain on a noise
 * picture: grid, cut, rotations, board buffers and deal. It then redraws every window, so the
 * buffers match the pieces from the start. FacePoint searches a piece's mask and the hit test for
 * a point a click will find, and DragPieceTo uses that point to drive the engine's own press, move
 * and release handlers. PlaceAsSolved and PlaceAllJoined set positions directly. DiffFromRedraw
 * then checks the state any of these leave against a fresh sort and a fresh redraw.
 */
#include "board_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/draw.h"
#include "board/groups.h"
#include "board/piece_model.h"
#include "board/play.h"
#include "core/random.h"
#include "cutter/piece_grid.h"
#include "support/test_images.h"

namespace orvik::test {

std::unique_ptr<Game> MakeGame(const GameSetup& setup) {
  auto game = std::make_unique<Game>();
  Game& g = *game;
  JigsawState& s = g.Model.State;
  s.Level = setup.Level;
  s.BorderStyle = static_cast<BorderKind>(setup.Border);
  s.Rotate = setup.Rotate ? 1 : 0;
  s.SpreadOut = setup.Spread ? 1 : 0;
  s.ShapeStyle = setup.Style;
  s.ImageW = setup.W;
  s.ImageH = setup.H;
  ChooseGrid(s, setup.W, setup.H);
  g.Options.Emboss = setup.Emboss;
  // One generator seeded from setup.Seed serves both the cut and the deal, and the noise picture
  // uses the same seed, so equal setups make equal games.
  RandomGenerator rng(setup.Seed);
  EngineHost quiet;
  g.View.PictureBuffer[0] = MakeNoise(setup.W, setup.H, setup.Seed);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
  // void; a failed step is recorded and the setup carries on.
  EXPECT_TRUE(CutPicture(s, g.Model.Pieces, g.View.MaskBuffer[0], setup.Emboss, rng, quiet, nullptr,
                         ThirdSiteSearch::kSpatialIndex, setup.Shapes));
  EXPECT_TRUE(PrepareRotations(g));
  EXPECT_TRUE(SetUpBoard(g.View, setup.BoardW, setup.BoardH));
  DealPieces(g, rng);
  g.Flags.Started = true;
  g.Flags.JigLoaded = true;
  BoardHost none;
  // The redraw fills the window buffers, so DiffFromRedraw on a fresh game starts at zero.
  RedrawAllWindows(g, none);
  return game;
}

bool FacePoint(Game& game, int32_t i, int32_t& x, int32_t& y) {
  const Piece& p = game.Model.Pieces[i];
  const ImageBuffer& mask = game.View.MaskBuffer[p.Rotation];
  int64_t best = -1;
  for (int32_t v = 0; v < p.RotH; ++v) {
    for (int32_t u = 0; u < p.RotW; ++u) {
      // The box also covers parts of neighbouring pieces, whose mask ids differ; those pixels are
      // skipped.
      if (MaskIdAt(mask, p.RotX + u, p.RotY + v) != p.MaskId) continue;
      // The hit test at the board point confirms no other piece lies over this pixel.
      if (HitTest(game.Model, game.View, p.Window, p.X + u, p.Y + v) != i) continue;
      // Squared distance from the box centre, doubled on both axes so odd sizes need no halves:
      // for RotW 5, u = 2 and u = 3 both give 1. int64 keeps the squares from overflowing.
      const int64_t d =
          int64_t{2 * u - p.RotW} * (2 * u - p.RotW) + int64_t{2 * v - p.RotH} * (2 * v - p.RotH);
      // best below zero means nothing found yet; strict < keeps the first of equally near points
      // in row order.
      if (best < 0 || d < best) {
        best = d;
        x = p.X + u;
        y = p.Y + v;
      }
    }
  }
  return best >= 0;
}

void PlaceAsSolved(Game& game, int32_t i, int32_t originX, int32_t originY) {
  Piece& p = game.Model.Pieces[i];
  p.X = originX + p.SrcX;
  p.Y = originY + p.SrcY;
}

void PlaceAllJoined(Game& game, int32_t originX, int32_t originY) {
  GameModel& m = game.Model;
  for (int32_t i = 0; i < m.PieceCount(); ++i) {
    Piece& p = m.Pieces[i];
    // Group 0 for every piece joins them all. The rotation is reset and the rotated box refreshed
    // before placing.
    p.Group = 0;
    p.Rotation = 0;
    UpdateRotatedBox(p, m.State.ImageW, m.State.ImageH);
    PlaceAsSolved(game, i, originX, originY);
  }
  // Positions and groups changed, so the stacking order is re-sorted; DiffFromRedraw would report
  // a stale one.
  SortZOrder(m);
}

void DragPieceTo(Game& game, BoardHost& host, int32_t i, int32_t toX, int32_t toY) {
  int32_t x = 0, y = 0;
  ASSERT_TRUE(FacePoint(game, i, x, y));
  const int w = game.Model.Pieces[i].Window;
  ButtonDown(game, host, w, kLeftButton, 0, x, y);
  ASSERT_TRUE((game.Pointer.Mode == PointerMode::kDraggingGroup));
  ASSERT_EQ(game.Model.Pieces[game.Pointer.PickedPiece].Group, game.Model.Pieces[i].Group);
  // The offset is measured from the box but applied to the pointer, so on release the box lies at
  // (toX, toY).
  const int32_t dx = toX - game.Model.Pieces[i].X, dy = toY - game.Model.Pieces[i].Y;
  PointerMove(game, host, w, x + dx / 2, y + dy / 2, {game.View.BoardW, game.View.BoardH});
  PointerMove(game, host, w, x + dx, y + dy, {game.View.BoardW, game.View.BoardH});
  ButtonUp(game, host, w, kLeftButton, 0, x + dx, y + dy);
}

int64_t DiffFromRedraw(Game& game, int w) {
  // Every operation keeps the stacking order sorted; a stale one would draw pieces in a wrong
  // order here and in the window alike, so it is checked on its own.
  std::vector<ZEntry> sorted;
  SortZOrder(game.Model.Pieces, sorted);
  EXPECT_EQ(game.Model.ZOrder, sorted) << "the stacking order went stale";
  ImageBuffer& buf = game.View.WindowBuffer[w];
  ImageBuffer before;
  // A copy of the window as drawn, taken before the redraw overwrites it.
  CopyFromBitmap(before, ViewOf(buf));
  BoardHost none;
  RedrawWindow(game, none, w);
  int64_t diff = 0;
  for (int32_t y = 0; y < buf.Height; ++y) {
    for (int32_t x = 0; x < buf.Width; ++x) {
      // Only the first three bytes of each pixel are compared; each pixel counts once however many
      // of them differ.
      diff += std::memcmp(PixelPtr(buf, x, y), PixelPtr(before, x, y), 3) != 0;
    }
  }
  return diff;
}

}  // namespace orvik::test
