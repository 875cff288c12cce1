// Edge pieces, their sorting into rows, and the hint's target, on real cuts of every style.
#include <gtest/gtest.h>

#include "board/draw.h"
#include "board/groups.h"
#include "board/join.h"
#include "board/piece_model.h"
#include "board/play.h"
#include "board/play_aids.h"
#include "board_fixture.h"
#include "cutter/piece_grid.h"

namespace orvik {
namespace {

using test::GameSetup;
using test::MakeGame;
using test::RecordingHost;

// The shapes file is loaded once into a static. A failed load records a test failure and yields an
// empty list, and every later caller gets that same list without a reload.
const std::vector<PictureShape>& Drawings() {
  static const std::vector<PictureShape> shapes = [] {
    auto loaded = LoadPictureShapes(ORVIK_SHAPES_FILE);
    EXPECT_TRUE(static_cast<bool>(loaded));
    return loaded ? *loaded : std::vector<PictureShape>{};
  }();
  return shapes;
}

// Found from the pixels alone: a pixel of the piece beside the picture's outside or the frame.
bool TouchesTheOutline(const Game& g, int32_t i) {
  // Works apart from IsEdgePiece. It scans the piece's source box and keeps only pixels carrying
  // the piece's own mask id. It then asks whether any of their four neighbours lies beyond the
  // picture or, in a framed game, on the frame's mask id.
  const Piece& p = g.Model.Pieces[i];
  const ImageBuffer& mask = g.View.MaskBuffer[0];
  const int32_t w = g.Model.State.ImageW, h = g.Model.State.ImageH;
  auto outside = [&](int32_t x, int32_t y) {
    // Coordinates beyond the picture answer before the mask is read, so the mask is only read
    // inside the picture.
    if (x < 0 || y < 0 || x >= w || y >= h) return true;
    return g.Model.HasFrame() && MaskIdAt(mask, x, y) == kFrameMaskId;
  };
  for (int32_t y = p.SrcY; y < p.SrcY + p.SrcH; ++y) {
    for (int32_t x = p.SrcX; x < p.SrcX + p.SrcW; ++x) {
      // Other pieces' pixels can lie inside this box and must not count.
      if (MaskIdAt(mask, x, y) != p.MaskId) continue;
      if (outside(x - 1, y) || outside(x + 1, y) || outside(x, y - 1) || outside(x, y + 1)) {
        return true;
      }
    }
  }
  return false;
}

TEST(EdgePieces, EveryStyleWithAndWithoutFrameFindsExactlyThePiecesOnTheBorder) {
  struct Case {
    ShapeKind Style;
    int Level;
    int32_t W, H;
  };
  // Six cuts, each without and with a frame and with two seeds, make 24 games.
  const Case cases[] = {
      {ShapeKind::kClassic, 6, 320, 240},  {ShapeKind::kModern, 6, 400, 300},
      {ShapeKind::kCurl, 6, 400, 300},     {ShapeKind::kArtistic, 6, 400, 300},
      {ShapeKind::kArtistic, 9, 300, 420}, {ShapeKind::kClassic, 4, 500, 260},
  };
  for (const Case& c : cases) {
    for (int border : {0, 1}) {
      for (uint32_t seed : {3u, 11u}) {
        SCOPED_TRACE(testing::Message() << "style " << static_cast<int>(c.Style) << " level "
                                        << c.Level << " border " << border << " seed " << seed);
        GameSetup setup;
        setup.Style = c.Style;
        setup.Shapes = &Drawings();
        setup.Level = c.Level;
        setup.W = c.W;
        setup.H = c.H;
        setup.Border = border;
        setup.Seed = seed;
        setup.BoardW = 1400;
        setup.BoardH = 1000;
        auto game = MakeGame(setup);
        const Game& g = *game;
        const Rect area = CutArea(g.Model);
        int edges = 0, inner = 0;
        for (int32_t i = 0; i < g.Model.PieceCount(); ++i) {
          // The frame piece itself never counts as an edge piece.
          if (i == g.Model.FramePiece()) {
            EXPECT_FALSE(IsEdgePiece(g.Model, g.View, i, area));
            continue;
          }
          const bool truth = TouchesTheOutline(g, i);
          EXPECT_EQ(IsEdgePiece(g.Model, g.View, i, area), truth) << "piece " << i;
          (truth ? edges : inner) += 1;
        }
        // More than three edge pieces and at least one inner piece rule out an answer that is all
        // true or all false. At least two edge pieces are also needed for the join below.
        EXPECT_GT(edges, 3);
        EXPECT_GT(inner, 0);
        // Joined pieces are not loose.
        GameModel joined = g.Model;
        // Only pieces on the board windows are asked for; with every piece loose, all edge pieces
        // come back.
        const std::vector<int32_t> before =
            LooseEdgePieces(joined, g.View, [](int w) { return w < kBoardWindowCount; });
        EXPECT_EQ(static_cast<int>(before.size()), edges);
        // Giving the second edge piece the first one's group joins them. The stacking order is
        // keyed by group, so it is rebuilt before asking again, and both pieces drop out.
        joined.Pieces[before[1]].Group = joined.Pieces[before[0]].Group;
        SortZOrder(joined);
        const std::vector<int32_t> after =
            LooseEdgePieces(joined, g.View, [](int w) { return w < kBoardWindowCount; });
        EXPECT_EQ(after.size(), before.size() - 2);
      }
    }
  }
}

TEST(EdgePieces, RowsInAPocketKeepRotationsAndNeitherOverlapNorLeaveTheBoard) {
  GameSetup setup;
  setup.Rotate = true;
  setup.Level = 5;
  setup.W = 600;
  setup.H = 450;
  setup.BoardW = 900;
  setup.BoardH = 700;
  auto game = MakeGame(setup);
  Game& g = *game;
  // A piece already in the pocket: the rows start below it.
  const std::vector<int32_t> edges =
      LooseEdgePieces(g.Model, g.View, [](int w) { return w < kBoardWindowCount; });
  ASSERT_GT(edges.size(), 8u);
  // The last edge piece is put into window 2 at (300, 20), and the others are laid out there;
  // their rows must start below its rotated box.
  const int32_t resident = edges.back();
  g.Model.Pieces[resident].Window = 2;
  g.Model.Pieces[resident].X = 300;
  g.Model.Pieces[resident].Y = 20;
  const std::vector<int32_t> moving(edges.begin(), edges.end() - 1);
  std::vector<uint8_t> turns;
  for (int32_t i : moving) turns.push_back(g.Model.Pieces[i].Rotation);

  // Width 1 is narrower than any piece, 225 is a quarter of the 900-pixel board, and 900 is all of
  // it. Each piece must keep its turn, stay on the board, lie below the resident and overlap no
  // piece placed before it.
  for (int32_t width : {1, 225, 900}) {
    SCOPED_TRACE(width);
    const Rect used = LayOutInRows(g, moving, 2, width);
    const Piece& r = g.Model.Pieces[resident];
    EXPECT_GE(used.Y, r.Y + r.RotH);
    for (size_t k = 0; k < moving.size(); ++k) {
      const Piece& p = g.Model.Pieces[moving[k]];
      EXPECT_EQ(p.Window, 2);
      EXPECT_EQ(p.Rotation, turns[k]);
      const Rect box{p.X, p.Y, p.RotW, p.RotH};
      EXPECT_TRUE(Inside(box, g.View.Board())) << k;
      EXPECT_GE(p.Y, r.Y + r.RotH) << "below what the pocket held";
      for (size_t j = 0; j < k; ++j) {
        const Piece& q = g.Model.Pieces[moving[j]];
        EXPECT_TRUE(Intersect(box, {q.X, q.Y, q.RotW, q.RotH}).IsEmpty()) << k << " " << j;
      }
    }
    EXPECT_TRUE(Inside(used, g.View.Board()));
    if (width == 900) {
      EXPECT_LE(used.Right(), width);
    }
  }
  // A piece at the pocket's foot: no room below it, so the rows go beside it.
  Piece& r = g.Model.Pieces[resident];
  // This leaves only 10 pixels below the resident, too few for a row, so the rows must start right
  // of its box and miss it.
  r.X = 20;
  r.Y = g.View.BoardH - r.RotH - 10;
  const Rect beside = LayOutInRows(g, moving, 2, 225);
  EXPECT_GE(beside.X, r.X + r.RotW);
  for (int32_t i : moving) {
    const Piece& p = g.Model.Pieces[i];
    EXPECT_TRUE(Inside({p.X, p.Y, p.RotW, p.RotH}, g.View.Board()));
    EXPECT_TRUE(Intersect({p.X, p.Y, p.RotW, p.RotH}, {r.X, r.Y, r.RotW, r.RotH}).IsEmpty());
  }
  // Far more pieces than the board holds in rows: they stay on the board, overlapping.
  std::vector<int32_t> all;
  for (int32_t i = 0; i < g.Model.PieceCount(); ++i) all.push_back(i);
  for (int k = 0; k < 3; ++k)
    all.insert(all.end(), all.begin(), all.begin() + g.Model.PieceCount());
  // With the resident back on board window 0, the pocket starts empty for the overfull layout,
  // where only staying on the board is checked.
  g.Model.Pieces[resident].Window = 0;
  LayOutInRows(g, all, 2, 100);
  for (const Piece& p : g.Model.Pieces) {
    EXPECT_TRUE(Inside({p.X, p.Y, p.RotW, p.RotH}, g.View.Board()));
  }
}

TEST(Hint, ThePieceDroppedOnItsSpotJoinsTheBuiltGroupInTheGroupsTurn) {
  for (int turn : {0, 1, 3}) {
    SCOPED_TRACE(turn);
    GameSetup setup;
    setup.Rotate = true;
    setup.Spread = true;
    setup.BoardW = 1200;
    setup.BoardH = 900;
    auto game = MakeGame(setup);
    Game& g = *game;
    GameModel& m = g.Model;
    RecordingHost host;
    // Nothing built yet: only the picture's place is known.
    HintSpot loose = FindHintSpot(m, 5);
    EXPECT_EQ(loose.InPicture, SrcRect(m.Pieces[5]));
    EXPECT_EQ(loose.Window, -1);
    // Piece 0 and one neighbour of it joined, turned, on the board.
    const int32_t a = 0;
    int32_t b = -1;
    for (int16_t nb : m.Pieces[a].Neighbours) {
      if (b < 0 && nb >= 0) b = nb;
    }
    ASSERT_GE(b, 0);
    // a and b take a's group and the same turn. b is placed at the offset the turned picture puts
    // between them, as in a built group, and the stacking order is then rebuilt for the changed
    // group.
    for (int32_t i : {a, b}) {
      Piece& p = m.Pieces[i];
      p.Rotation = static_cast<uint8_t>(turn);
      UpdateRotatedBox(p, m.State.ImageW, m.State.ImageH);
      p.Group = m.Pieces[a].Group;
    }
    m.Pieces[a].X = 500;
    m.Pieces[a].Y = 400;
    const Point ob = ExpectedOffset(m.Pieces[b], m.Pieces[a], turn);
    m.Pieces[b].X = 500 + ob.X;
    m.Pieces[b].Y = 400 + ob.Y;
    SortZOrder(m);
    // A loose neighbour of the pair that is neither of them.
    int32_t c = -1;
    // The loop keeps the last neighbour of a that is not b; that piece is still loose.
    for (int16_t nb : m.Pieces[a].Neighbours) {
      if (nb >= 0 && nb != b) c = nb;
    }
    ASSERT_GE(c, 0);
    // The spot lies on board window 0 in the group's turn, sized as c's box in that turn. That is
    // why c is turned and its box updated before the sizes are compared.
    const HintSpot spot = FindHintSpot(m, c);
    EXPECT_EQ(spot.Window, 0);
    EXPECT_EQ(spot.Rotation, turn);
    Piece& pc = m.Pieces[c];
    pc.Rotation = static_cast<uint8_t>(spot.Rotation);
    UpdateRotatedBox(pc, m.State.ImageW, m.State.ImageH);
    EXPECT_EQ(spot.OnBoard.W, pc.RotW);
    EXPECT_EQ(spot.OnBoard.H, pc.RotH);
    RedrawAllWindows(g, host);
    // Dropped exactly on the spot, c joins and is not moved again.
    test::DragPieceTo(g, host, c, spot.OnBoard.X, spot.OnBoard.Y);
    EXPECT_EQ(m.Pieces[c].Group, m.Pieces[a].Group) << "dropped on the spot, it joins";
    EXPECT_EQ(m.Pieces[c].X, spot.OnBoard.X);
    EXPECT_EQ(m.Pieces[c].Y, spot.OnBoard.Y);
    // The outline of the spot has the piece's size and runs round its pixels only.
    const PieceOutline outline = OutlineOf(m, g.View, c, spot.Rotation);
    ASSERT_EQ(outline.W, pc.RotW);
    ASSERT_EQ(outline.H, pc.RotH);
    // Outline pixels are counted. There must be more than RotW + RotH and fewer than half the
    // box's area: for a 60 x 50 box, between 110 and 1500.
    int64_t edge = 0;
    for (uint8_t e : outline.Edge) edge += e;
    EXPECT_GT(edge, 2 * (pc.RotW + pc.RotH) / 2);
    EXPECT_LT(edge, int64_t{pc.RotW} * pc.RotH / 2);
  }
}

TEST(EdgePieces, SortedPiecesGoToAnEmptyPocketElseTheOneWithFewestGroups) {
  auto game = MakeGame({});
  GameModel& m = game->Model;
  ASSERT_GE(m.PieceCount(), 8);
  // Pocket k holds the groups given for it: pieces 0, 1, ... in turn, each a group of its own.
  const auto fill = [&](std::array<int, kPocketCount> groups) {
    // Every piece returns to window 0 first, so each case starts from the same layout.
    for (Piece& p : m.Pieces) p.Window = 0;
    int32_t next = 0;
    for (int k = 0; k < kPocketCount; ++k) {
      for (int g = 0; g < groups[k]; ++g) m.Pieces[next++].Window = PocketWindow(k);
    }
    SortZOrder(m);
  };
  // Each case gives the group counts of the four pockets and the pocket expected. The first empty
  // pocket wins, else the one with fewest groups, ties going to the lower index: {1, 2, 1, 3}
  // picks 0 over 2. The fullest cases use eight pieces, hence the check on 8.
  const std::pair<std::array<int, kPocketCount>, int> cases[] = {
      {{0, 0, 0, 0}, 0}, {{2, 0, 1, 0}, 1}, {{2, 1, 3, 2}, 1}, {{1, 2, 1, 3}, 0}, {{3, 2, 2, 1}, 3},
  };
  for (const auto& [groups, pocket] : cases) {
    fill(groups);
    EXPECT_EQ(PocketForSortedPieces(m), pocket)
        << groups[0] << " " << groups[1] << " " << groups[2] << " " << groups[3];
  }
}

}  // namespace
}  // namespace orvik
