#include "board/join.h"

#include <gtest/gtest.h>

#include "board/draw.h"
#include "board/groups.h"
#include "board/piece_model.h"
#include "board_fixture.h"

namespace orvik {
namespace {

using test::GameSetup;
using test::MakeGame;
using test::RecordingHost;

// Two neighbouring pieces of the game: a and the first neighbour it names.
std::pair<int32_t, int32_t> NeighbourPair(const Game& g) {
  for (int32_t a = 0; a < g.Model.PieceCount(); ++a) {
    for (int16_t n : g.Model.Pieces[a].Neighbours) {
      if (n >= 0 && n != g.Model.FramePiece()) return {a, n};
    }
  }
  return {-1, -1};
}

// Drops piece a's group as if dragged there: the engine's own drop after a lift.
void Drop(Game& g, BoardHost& host, int32_t a) {
  g.Pointer.CurrentWindow = g.Model.Pieces[a].Window;
  g.Pointer.PickedPiece = a;
  LiftGroup(g, host, a);
  g.Pointer.Mode = PointerMode::kDraggingGroup;
  JoinDropped(g, host);
}

TEST(JoinDropped, ToleranceIsStrictInBothDirections) {
  auto game = MakeGame({});
  Game& g = *game;
  const auto [a, n] = NeighbourPair(g);
  ASSERT_GE(a, 0);
  const int32_t tol = g.Model.State.SnapTolerance;
  struct Case {
    int32_t Dx, Dy;
    bool Joins;
  };
  const Case cases[] = {{tol - 1, 0, true},          {tol, 0, false},
                        {0, -(tol - 1), true},       {0, -tol, false},
                        {-(tol - 1), tol - 1, true}, {1 - tol, -tol, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Dx << "," << c.Dy);
    auto fresh = MakeGame({});
    Game& f = *fresh;
    RecordingHost host;
    test::PlaceAsSolved(f, n, 200, 150);
    test::PlaceAsSolved(f, a, 200 + c.Dx, 150 + c.Dy);
    Drop(f, host, a);
    EXPECT_EQ(f.Model.Pieces[a].Group == f.Model.Pieces[n].Group, c.Joins);
    if (c.Joins) {
      // Equal sizes: the dropped piece moves onto its neighbour.
      EXPECT_EQ(f.Model.Pieces[a].X, 200 + f.Model.Pieces[a].SrcX);
      EXPECT_EQ(f.Model.Pieces[a].Y, 150 + f.Model.Pieces[a].SrcY);
      EXPECT_EQ(f.Model.Pieces[n].X, 200 + f.Model.Pieces[n].SrcX);
      EXPECT_EQ(host.Sounds, std::vector<std::string>{"set.wav"});
    } else {
      EXPECT_TRUE(host.Sounds.empty());
    }
    EXPECT_EQ(f.Pointer.PickedPiece, -1);
    EXPECT_FALSE((f.Pointer.Mode == PointerMode::kDraggingGroup));
  }
}

TEST(JoinDropped, NeighbourInAnotherWindowOrRotationNeverJoins) {
  for (int variant = 0; variant < 3; ++variant) {
    GameSetup setup;
    setup.Rotate = true;
    auto game = MakeGame(setup);
    Game& g = *game;
    RecordingHost host;
    const auto [a, n] = NeighbourPair(g);
    for (Piece& p : g.Model.Pieces) {
      p.Rotation = 0;
      UpdateRotatedBox(p, g.Model.State.ImageW, g.Model.State.ImageH);
    }
    test::PlaceAsSolved(g, n, 200, 150);
    test::PlaceAsSolved(g, a, 200, 150);
    if (variant == 0) g.Model.Pieces[n].Window = 1;  // the other board window
    if (variant == 1) g.Model.Pieces[n].Window = 3;  // a pocket
    if (variant == 2) {
      g.Model.Pieces[n].Rotation = 2;
      UpdateRotatedBox(g.Model.Pieces[n], g.Model.State.ImageW, g.Model.State.ImageH);
    }
    Drop(g, host, a);
    EXPECT_NE(g.Model.Pieces[a].Group, g.Model.Pieces[n].Group) << "variant " << variant;
  }
}

TEST(JoinDropped, TheSmallerGroupMoves) {
  auto game = MakeGame({});
  const Game& shape = *game;
  // A piece with at least two neighbours, so that a group of several can lie beside it.
  int32_t single = -1;
  std::vector<int32_t> others;
  for (int32_t i = 0; i < shape.Model.PieceCount() && single < 0; ++i) {
    others.clear();
    for (int16_t n : shape.Model.Pieces[i].Neighbours) {
      if (n >= 0) others.push_back(n);
    }
    if (others.size() >= 2) single = i;
  }
  ASSERT_GE(single, 0);
  // Whichever is dropped, the single piece moves onto the group of two.
  for (const bool dropGroup : {false, true}) {
    auto fresh = MakeGame({});
    Game& g = *fresh;
    RecordingHost host;
    // others[0] and others[1] form a group of two at their places; the single piece lies 2
    // pixels off.
    g.Model.Pieces[others[1]].Group = g.Model.Pieces[others[0]].Group;
    SortZOrder(g.Model);
    test::PlaceAsSolved(g, others[0], 200, 150);
    test::PlaceAsSolved(g, others[1], 200, 150);
    test::PlaceAsSolved(g, single, 202, 149);
    Drop(g, host, dropGroup ? others[0] : single);
    EXPECT_EQ(g.Model.Pieces[single].Group, g.Model.Pieces[others[0]].Group);
    const int32_t base = 200;
    EXPECT_EQ(g.Model.Pieces[single].X, base + g.Model.Pieces[single].SrcX);
    EXPECT_EQ(g.Model.Pieces[others[0]].X, base + g.Model.Pieces[others[0]].SrcX);
    EXPECT_EQ(g.Model.Pieces[others[1]].X, base + g.Model.Pieces[others[1]].SrcX);
  }
}

TEST(JoinDropped, EachPieceJoinsItsFirstNeighbourAndJoinedPiecesLaterInIndexOrderChainOn) {
  auto game = MakeGame({});
  Game& g = *game;
  RecordingHost host;
  // Everything at its place except piece 0, dropped 1 pixel off, so every neighbour is within
  // tolerance. Each piece of the dropped group, in index order, takes only the first neighbour
  // not yet in the group; a piece that joins and stands later in index order takes its own.
  for (int32_t i = 0; i < g.Model.PieceCount(); ++i) test::PlaceAsSolved(g, i, 150, 100);
  g.Model.Pieces[0].X += 1;
  std::vector<uint8_t> expected(g.Model.Pieces.size(), 0);
  expected[0] = 1;
  for (int32_t a = 0; a < g.Model.PieceCount(); ++a) {
    if (!expected[a]) continue;
    for (int16_t n : g.Model.Pieces[a].Neighbours) {
      if (n >= 0 && !expected[n]) {
        expected[n] = 1;
        break;
      }
    }
  }
  Drop(g, host, 0);
  const int32_t gid = g.Model.Pieces[0].Group;
  EXPECT_EQ(gid, g.Model.PieceCount() - 1) << "the dropped group, raised on pick-up, keeps its id";
  int32_t joined = 0;
  for (int32_t i = 0; i < g.Model.PieceCount(); ++i) {
    const Piece& p = g.Model.Pieces[i];
    EXPECT_EQ(p.Group == gid, expected[i] == 1) << "piece " << i;
    EXPECT_EQ(p.X, 150 + p.SrcX) << "piece " << i;
    joined += p.Group == gid;
  }
  EXPECT_GE(joined, 3);
  EXPECT_EQ(static_cast<int32_t>(host.Sounds.size()), joined - 1);
}

TEST(CheckCompleted, FiresOnceCentresAndNeedsEveryPieceUpright) {
  GameSetup setup;
  setup.Rotate = true;
  setup.Border = 1;
  auto game = MakeGame(setup);
  Game& g = *game;
  RecordingHost host;
  test::PlaceAllJoined(g, 7, 9);
  g.Model.Pieces[0].Rotation = 1;
  CheckCompleted(g, host);
  EXPECT_EQ(host.Solved, 0);
  g.Model.Pieces[0].Rotation = 0;
  g.Model.Pieces.back().Group = 3;  // the frame piece not joined yet
  CheckCompleted(g, host);
  EXPECT_EQ(host.Solved, 0);
  g.Model.Pieces.back().Group = 0;
  CheckCompleted(g, host);
  CheckCompleted(g, host);
  EXPECT_EQ(host.Solved, 1);
  EXPECT_EQ(g.Model.Pieces[0].X,
            (g.View.BoardW - g.Model.State.ImageW) / 2 + g.Model.Pieces[0].SrcX);
  EXPECT_EQ(g.Model.Pieces[0].Y,
            (g.View.BoardH - g.Model.State.ImageH) / 2 + g.Model.Pieces[0].SrcY);
}

TEST(JoinDropped, StarPlaysFiveFramesAndLeavesTheWindowAsItWas) {
  auto game = MakeGame({});
  Game& g = *game;
  g.Options.ShowConj = true;
  RecordingHost host;
  const auto [a, n] = NeighbourPair(g);
  test::PlaceAsSolved(g, n, 200, 150);
  test::PlaceAsSolved(g, a, 201, 150);
  RedrawWindow(g, host, 0);
  host.Repaints.clear();
  Drop(g, host, a);
  EXPECT_EQ(g.Model.Pieces[a].Group, g.Model.Pieces[n].Group);
  EXPECT_EQ(host.Waited, 5 * 18);
  int starRepaints = 0;
  for (const auto& r : host.Repaints) {
    starRepaints += r.Area.W == kStarSize;
  }
  EXPECT_EQ(starRepaints, 6);
  EXPECT_EQ(test::DiffFromRedraw(g, 0), 0);
}

TEST(StarSprite, FiveFramesOnAWhiteKey) {
  ImageBuffer star;
  MakeStarSprite(star);
  ASSERT_EQ(star.Width, 119);
  ASSERT_EQ(star.Height, 23);
  for (int f = 0; f < kStarFrames; ++f) {
    int drawn = 0;
    for (int y = 0; y < kStarSize; ++y) {
      for (int x = 0; x < kStarSize; ++x) drawn += GetPixel(star, f * kStarPitch + x, y) != kWhite;
    }
    EXPECT_GT(drawn, 4) << "frame " << f;
    EXPECT_EQ(GetPixel(star, f * kStarPitch, 0), kWhite) << "corners are transparent";
    EXPECT_NE(GetPixel(star, f * kStarPitch + 11, 11), kWhite) << "the middle is lit";
  }
}

TEST(ExpectedOffset, AgreesWithTheRotatedBoxesOfTheSolvedPicture) {
  GameSetup setup;
  setup.Rotate = true;
  auto game = MakeGame(setup);
  Game& g = *game;
  const auto [a, n] = NeighbourPair(g);
  for (int r = 0; r < 4; ++r) {
    Piece pa = g.Model.Pieces[a], pn = g.Model.Pieces[n];
    pa.Rotation = pn.Rotation = static_cast<uint8_t>(r);
    UpdateRotatedBox(pa, g.Model.State.ImageW, g.Model.State.ImageH);
    UpdateRotatedBox(pn, g.Model.State.ImageW, g.Model.State.ImageH);
    // In the turned picture each box lies at its RotX, RotY.
    EXPECT_EQ(ExpectedOffset(pa, pn, r), (Point{pa.RotX - pn.RotX, pa.RotY - pn.RotY}))
        << "rotation " << r;
  }
}

}  // namespace
}  // namespace orvik
