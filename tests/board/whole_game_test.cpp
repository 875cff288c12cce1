// Whole games played through the engine's own handlers, with no display.
#include <gtest/gtest.h>

#include <cstring>

#include "board/draw.h"
#include "board/play.h"
#include "board_fixture.h"

namespace orvik {
namespace {

using test::GameSetup;
using test::MakeGame;
using test::RecordingHost;

// Pixels of the picture area of window w that differ from the picture itself.
int64_t PictureDiff(const Game& g, int w, int32_t originX, int32_t originY) {
  const ImageBuffer& pic = g.View.PictureBuffer[0];
  int64_t diff = 0;
  for (int32_t y = 0; y < pic.Height; ++y) {
    for (int32_t x = 0; x < pic.Width; ++x) {
      diff += GetPixel(g.View.WindowBuffer[w], originX + x, originY + y) != GetPixel(pic, x, y);
    }
  }
  return diff;
}

TEST(WholeGame, DraggingEveryPieceHomeJoinsThemAndSolvesThePictureOnce) {
  for (EmbossStyle emboss : {EmbossStyle::kNone, EmbossStyle::kWood}) {
    for (int border : {0, 1}) {
      SCOPED_TRACE(testing::Message()
                   << "emboss " << static_cast<int>(emboss) << " border " << border);
      GameSetup setup;
      setup.Emboss = emboss;
      setup.Border = border;
      setup.Spread = true;
      setup.BoardW = 1200;
      setup.BoardH = 900;
      auto game = MakeGame(setup);
      Game& g = *game;
      ASSERT_GE(g.Model.PieceCount(), 6);
      RecordingHost host;
      // Assembled off centre, so that completion has something to move.
      int32_t ox = 100, oy = 80;
      if (g.Model.HasFrame()) {
        ox = g.Model.Pieces[g.Model.FramePiece()].X;
        oy = g.Model.Pieces[g.Model.FramePiece()].Y;
      }
      int joins = 0;
      for (int32_t i = 0; i < g.Model.PieceCount(); ++i) {
        if (i == g.Model.FramePiece()) continue;
        const size_t sounds = host.Sounds.size();
        test::DragPieceTo(g, host, i, ox + g.Model.Pieces[i].SrcX, oy + g.Model.Pieces[i].SrcY);
        joins += host.Sounds.size() > sounds;
        EXPECT_FALSE((g.Pointer.Mode == PointerMode::kDraggingGroup));
        EXPECT_EQ(g.Pointer.PickedPiece, -1);
      }
      EXPECT_GE(joins, g.Model.PieceCount() - 2);
      for (const Piece& p : g.Model.Pieces) EXPECT_EQ(p.Group, g.Model.Pieces[0].Group);
      EXPECT_EQ(host.Solved, 1);
      EXPECT_TRUE(g.Flags.Solved);
      EXPECT_TRUE(g.Flags.ModifiedSinceSave);
      ASSERT_FALSE(host.Sounds.empty());
      EXPECT_EQ(host.Sounds.back(), "win.wav");
      // Centred, every piece at its place in the picture.
      const int32_t cx = (g.View.BoardW - g.Model.State.ImageW) / 2,
                    cy = (g.View.BoardH - g.Model.State.ImageH) / 2;
      for (const Piece& p : g.Model.Pieces) {
        EXPECT_EQ(p.X, cx + p.SrcX);
        EXPECT_EQ(p.Y, cy + p.SrcY);
      }
      EXPECT_EQ(PictureDiff(g, 0, cx, cy), 0) << "the window shows exactly the picture";
      // Moving the solved picture does not solve it again.
      test::DragPieceTo(g, host, 0, g.Model.Pieces[0].X + 30, g.Model.Pieces[0].Y + 20);
      EXPECT_EQ(host.Solved, 1);
      EXPECT_EQ(test::DiffFromRedraw(g, 0), 0);
    }
  }
}

TEST(WholeGame, RotatedPiecesJoinOnlyInTheirRotationAndSolveOnlyUpright) {
  GameSetup setup;
  setup.Rotate = true;
  setup.Spread = true;
  setup.BoardW = 1200;
  setup.BoardH = 900;
  setup.Emboss = EmbossStyle::kPaper;
  auto game = MakeGame(setup);
  Game& g = *game;
  RecordingHost host;
  // Turn every piece to rotation 1 with the counter-clockwise control (Left + Ctrl) and the
  // clockwise one (Right + Ctrl), about a point of its face.
  for (int32_t i = 0; i < g.Model.PieceCount(); ++i) {
    while (g.Model.Pieces[i].Rotation != 1) {
      int32_t x, y;
      ASSERT_TRUE(test::FacePoint(g, i, x, y));
      const uint8_t before = g.Model.Pieces[i].Rotation;
      const bool clockwise = before == 0;
      ButtonDown(g, host, 0, clockwise ? kRightButton : kLeftButton, kCtrlKey | 8, x, y);
      EXPECT_FALSE((g.Pointer.Mode == PointerMode::kDraggingGroup))
          << "a rotating click starts no drag";
      EXPECT_EQ(g.Model.Pieces[i].Rotation, (before + (clockwise ? 1 : 3)) % 4);
      // The point clicked stays on the piece's face, as the turn is about it.
      EXPECT_EQ(HitTest(g.Model, g.View, g.Pointer.CurrentWindow, x, y), i);
      ButtonUp(g, host, 0, clockwise ? kRightButton : kLeftButton, kCtrlKey, x, y);
    }
  }
  EXPECT_EQ(test::DiffFromRedraw(g, 0), 0);
  // Assemble the picture turned once: piece i's box relative to piece 0's follows the turn.
  const int32_t ox = 300, oy = 200;
  for (int32_t i = 0; i < g.Model.PieceCount(); ++i) {
    const Piece& p = g.Model.Pieces[i];
    // In rotation 1 the picture is ImageH wide: x = ImageH - SrcY - SrcH, y = SrcX.
    test::DragPieceTo(g, host, i, ox + g.Model.State.ImageH - p.SrcY - p.SrcH, oy + p.SrcX);
  }
  for (const Piece& p : g.Model.Pieces) EXPECT_EQ(p.Group, g.Model.Pieces[0].Group);
  EXPECT_EQ(host.Solved, 0) << "complete but turned: not solved yet";
  int32_t x, y;
  ASSERT_TRUE(test::FacePoint(g, 0, x, y));
  ButtonDown(g, host, 0, kLeftButton, kCtrlKey, x, y);  // counter-clockwise, back to 0
  EXPECT_EQ(host.Solved, 1);
  for (const Piece& p : g.Model.Pieces) EXPECT_EQ(p.Rotation, 0);
  EXPECT_EQ(test::DiffFromRedraw(g, 0), 0);
}

TEST(WholeGame, DragsAndRotationsKeepTheWindowEqualToARedraw) {
  for (EmbossStyle emboss : {EmbossStyle::kPaper, EmbossStyle::kFatCard, EmbossStyle::kWood}) {
    GameSetup setup;
    setup.Emboss = emboss;
    setup.Rotate = true;
    setup.Level = 7;
    auto game = MakeGame(setup);
    Game& g = *game;
    RecordingHost host;
    for (int32_t i = 0; i < g.Model.PieceCount(); i += 2) {
      int32_t x, y;
      if (!test::FacePoint(g, i, x, y)) continue;
      ButtonDown(g, host, 0, kLeftButton, 0, x, y);
      ASSERT_TRUE((g.Pointer.Mode == PointerMode::kDraggingGroup));
      // Partly off the board, then turned while held, then back.
      PointerMove(g, host, 0, x - 600, y + 17, {g.View.BoardW, g.View.BoardH});
      ButtonDown(g, host, 0, kRightButton, kCtrlKey, x - 600, y + 17);
      EXPECT_TRUE((g.Pointer.Mode == PointerMode::kDraggingGroup))
          << "turning a held group keeps it held";
      PointerMove(g, host, 0, x + 11, y - 5, {g.View.BoardW, g.View.BoardH});
      ButtonUp(g, host, 0, kLeftButton, 0, x + 11, y - 5);
      EXPECT_EQ(test::DiffFromRedraw(g, 0), 0) << "after dragging piece " << i;
    }
  }
}

}  // namespace
}  // namespace orvik
