// Undo and redo: whole games walked back to the deal and forward again, the history's rules,
// and its size at the largest piece count.
#include <gtest/gtest.h>

#include <cstring>

#include "board/draw.h"
#include "board/groups.h"
#include "board/piece_model.h"
#include "board/play.h"
#include "board/undo.h"
#include "board_fixture.h"
#include "core/random.h"

namespace orvik {
namespace {

using test::GameSetup;
using test::MakeGame;
using test::RecordingHost;

std::vector<uint8_t> BufferBytes(const ImageBuffer& b) {
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < b.Height; ++y) {
    const uint8_t* row = PixelPtr(b, 0, y);
    bytes.insert(bytes.end(), row, row + 3 * b.Width);
  }
  return bytes;
}

struct Snapshot {
  std::vector<PiecePlace> Places;
  std::vector<uint8_t> Board0, Board1;
};

Snapshot Take(const Game& g) {
  return {PlacesOf(g.Model), BufferBytes(g.View.WindowBuffer[0]),
          BufferBytes(g.View.WindowBuffer[1])};
}

void ExpectSame(Game& g, const Snapshot& s) {
  EXPECT_EQ(PlacesOf(g.Model), s.Places);
  // Only the changed areas were drawn again, and the windows are what they were then...
  EXPECT_EQ(BufferBytes(g.View.WindowBuffer[0]), s.Board0);
  EXPECT_EQ(BufferBytes(g.View.WindowBuffer[1]), s.Board1);
  // ...and what a fresh redraw of the pieces gives.
  EXPECT_EQ(test::DiffFromRedraw(g, 0), 0);
  EXPECT_EQ(test::DiffFromRedraw(g, 1), 0);
}

TEST(Undo, AWholeGameGoesBackToTheDealAndForwardToTheSolvedPictureStepByStep) {
  for (EmbossStyle emboss : {EmbossStyle::kPaper, EmbossStyle::kWood}) {
    SCOPED_TRACE(static_cast<int>(emboss));
    GameSetup setup;
    setup.Emboss = emboss;
    setup.Rotate = true;
    setup.Spread = true;
    setup.BoardW = 1000;
    setup.BoardH = 800;
    auto game = MakeGame(setup);
    Game& g = *game;
    RecordingHost host;
    PlayHistory history;
    history.Reset(g.Model);
    std::vector<Snapshot> states{Take(g)};
    auto step = [&] {
      ASSERT_TRUE(history.Record(g.Model));
      states.push_back(Take(g));
    };
    // Every piece turned upright with the controls, a piece sent to the other board and back,
    // then the picture assembled piece by piece, each drop joining.
    for (int32_t i = 0; i < g.Model.PieceCount(); ++i) {
      if (g.Model.Pieces[i].Rotation == 0) continue;
      int32_t x, y;
      ASSERT_TRUE(test::FacePoint(g, i, x, y));
      while (g.Model.Pieces[i].Rotation != 0) {
        ButtonDown(g, host, 0, kRightButton, kCtrlKey | 16, x, y);
        ButtonUp(g, host, 0, kRightButton, kCtrlKey, x, y);
      }
      step();
    }
    int32_t x, y;
    ASSERT_TRUE(test::FacePoint(g, 3, x, y));
    ButtonUp(g, host, 0, kRightButton, 0, x, y);
    ASSERT_EQ(g.Model.Pieces[3].Window, 1);
    step();
    ASSERT_TRUE(test::FacePoint(g, 3, x, y));
    ButtonUp(g, host, 1, kRightButton, 0, x, y);
    step();
    for (int32_t i = 0; i < g.Model.PieceCount(); ++i) {
      test::DragPieceTo(g, host, i, 200 + g.Model.Pieces[i].SrcX, 150 + g.Model.Pieces[i].SrcY);
      step();
    }
    ASSERT_EQ(host.Solved, 1);
    for (const Piece& p : g.Model.Pieces) ASSERT_EQ(p.Group, g.Model.Pieces[0].Group);

    const size_t steps = states.size() - 1;
    EXPECT_EQ(history.Steps(), steps);
    for (size_t k = steps; k-- > 0;) {
      SCOPED_TRACE(testing::Message() << "undo to " << k);
      ASSERT_TRUE(StepPlayHistory(g, host, history, false));
      ExpectSame(g, states[k]);
    }
    EXPECT_FALSE(StepPlayHistory(g, host, history, false)) << "the deal is the start";
    for (size_t k = 1; k <= steps; ++k) {
      SCOPED_TRACE(testing::Message() << "redo to " << k);
      ASSERT_TRUE(StepPlayHistory(g, host, history, true));
      ExpectSame(g, states[k]);
    }
    EXPECT_FALSE(StepPlayHistory(g, host, history, true));
    EXPECT_TRUE(g.Flags.ModifiedSinceAutoSave);
  }
}

TEST(Undo, AClickThatOnlyRaisesJoinsTheStepBeforeKeepsTheRedoAndANewStepDropsIt) {
  GameSetup setup;
  setup.Spread = false;  // scattered: pieces overlap, so a raise shows
  auto game = MakeGame(setup);
  Game& g = *game;
  RecordingHost host;
  PlayHistory history;
  history.Reset(g.Model);
  // The bottom piece raised by a click: alone it is no step.
  const int32_t bottom = g.Model.ZOrder.front().Index;
  RaiseGroupOf(g.Model, bottom);
  EXPECT_TRUE(history.Record(g.Model));
  EXPECT_FALSE(history.CanUndo());
  RedrawWindow(g, host, 0);
  const Snapshot raised = Take(g);

  test::DragPieceTo(g, host, 0, 500, 20);
  ASSERT_TRUE(history.Record(g.Model));
  const int32_t other = g.Model.ZOrder.front().Index;
  RaiseGroupOf(g.Model, other);  // a click: joins the move
  RedrawWindow(g, host, 0);
  ASSERT_TRUE(history.Record(g.Model));
  EXPECT_EQ(history.Steps(), 1u);
  const Snapshot clicked = Take(g);

  ASSERT_TRUE(StepPlayHistory(g, host, history, false));
  ExpectSame(g, raised);
  ASSERT_TRUE(StepPlayHistory(g, host, history, true));
  ExpectSame(g, clicked);
  ASSERT_TRUE(StepPlayHistory(g, host, history, false));
  // A click that only raises a piece after an undo keeps the redo, which starts from the
  // places of the undo.
  RaiseGroupOf(g.Model, g.Model.ZOrder.front().Index);
  RedrawWindow(g, host, 0);
  EXPECT_FALSE(history.Record(g.Model));
  ASSERT_TRUE(history.CanRedo());
  ASSERT_TRUE(StepPlayHistory(g, host, history, true));
  ExpectSame(g, clicked);
  ASSERT_TRUE(StepPlayHistory(g, host, history, false));
  ExpectSame(g, raised);
  // A new move after an undo: what was undone cannot come back.
  test::DragPieceTo(g, host, 1, 520, 300);
  ASSERT_TRUE(history.Record(g.Model));
  EXPECT_FALSE(history.CanRedo());
  ASSERT_TRUE(StepPlayHistory(g, host, history, false));
  ExpectSame(g, raised);
}

// A model of n loose pieces in a row, each its own group, for the history alone.
GameModel RowOfPieces(int32_t n) {
  GameModel m;
  m.Pieces.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    Piece& p = m.Pieces[i];
    p.X = (i % 200) * 20;
    p.Y = (i / 200) * 20;
    p.Group = i;
    p.RotW = p.RotH = 18;
  }
  SortZOrder(m);
  return m;
}

TEST(Undo, AtTheLargestPieceCountAStepKeepsOnlyWhatChangedAndAllOfItComesBack) {
  GameModel m = RowOfPieces(kMaxPieces);
  const std::vector<PiecePlace> start = PlacesOf(m);
  PlayHistory history;
  history.Reset(m);
  RandomGenerator rng(5);
  // 600 steps as a player makes them: a group picked up anywhere in the pile (every group
  // above it is renumbered), moved, sometimes joined to another group.
  std::vector<std::vector<PiecePlace>> states{start};
  for (int k = 0; k < 600; ++k) {
    const auto i = static_cast<int32_t>(rng.Random(kMaxPieces));
    RaiseGroupOf(m, i);
    std::vector<int32_t> members;
    CollectGroup(m, i, members);
    for (int32_t j : members) m.Pieces[j].X += 7;
    if (k % 3 == 0) {
      // The smaller group takes the other's id.
      const auto o = static_cast<int32_t>(rng.Random(kMaxPieces));
      const int32_t from = m.Pieces[i].Group, to = m.Pieces[o].Group;
      for (Piece& p : m.Pieces) {
        if (p.Group == from) p.Group = to;
      }
      SortZOrder(m);
    }
    ASSERT_TRUE(history.Record(m));
    states.push_back(PlacesOf(m));
  }
  ASSERT_GE(history.Steps(), 500u);
  const double perStep = static_cast<double>(history.Bytes()) / history.Steps();
  RecordProperty("bytes_per_step", std::to_string(perStep));
  std::printf("undo history at %d pieces: %.0f bytes per step\n", kMaxPieces, perStep);
  // A step of a few pieces must not cost a copy of every piece's group (128 KB).
  EXPECT_LT(perStep, 2048.0);

  std::vector<PiecePlace> places = states.back();
  for (size_t k = states.size() - 1; k-- > 0;) {
    ASSERT_TRUE(history.Undo(places));
    ASSERT_EQ(places, states[k]) << "undo to " << k;
  }
  EXPECT_EQ(places, start);
  for (size_t k = 1; k < states.size(); ++k) {
    ASSERT_TRUE(history.Redo(places));
    ASSERT_EQ(places, states[k]) << "redo to " << k;
  }
}

TEST(Undo, TheOldestStepsGoFirstAndAChangeOfSizeStartsAfresh) {
  GameModel m = RowOfPieces(40);
  PlayHistory history;
  history.Reset(m);
  for (size_t k = 0; k < PlayHistory::kMaxSteps + 25; ++k) {
    m.Pieces[k % 40].Y += 1;
    ASSERT_TRUE(history.Record(m));
  }
  EXPECT_EQ(history.Steps(), PlayHistory::kMaxSteps);
  std::vector<PiecePlace> places = PlacesOf(m);
  size_t undone = 0;
  while (history.Undo(places)) ++undone;
  EXPECT_EQ(undone, PlayHistory::kMaxSteps);
  EXPECT_EQ(places[0].Y, 0 + 1) << "the first step was dropped";
  // Another game's pieces: nothing of the old one can be undone into it.
  GameModel other = RowOfPieces(12);
  EXPECT_FALSE(history.Record(other));
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
}

TEST(Undo, AStepEndsWithAButtonTheWheelAKeyLetGoOrTheGameMenuAndNeverInTheHand) {
  const std::pair<PlayInput, bool> inputs[] = {
      {PlayInput::kPointerMove, false},  {PlayInput::kButtonPress, true},
      {PlayInput::kButtonRelease, true}, {PlayInput::kWheel, true},
      {PlayInput::kKeyPress, false},     {PlayInput::kKeyRelease, true},
      {PlayInput::kMenuOpened, true},
  };
  for (const auto& [input, ends] : inputs) {
    EXPECT_EQ(EndsPlayStep(input), ends) << static_cast<int>(input);
  }

  auto game = MakeGame({});
  Game& g = *game;
  RecordingHost host;
  PlayHistory history;
  history.Reset(g.Model);
  int32_t x, y;
  ASSERT_TRUE(test::FacePoint(g, 3, x, y));
  EXPECT_TRUE(PlaySettled(g));
  ButtonDown(g, host, 0, kLeftButton, 0, x, y);
  PointerMove(g, host, 0, x + 40, y + 30, {g.View.BoardW, g.View.BoardH});
  EXPECT_FALSE(PlaySettled(g)) << "the piece is still in the hand";
  ButtonUp(g, host, 0, kLeftButton, 0, x + 40, y + 30);
  {
    BusyScope busy(g.Flags);
    EXPECT_FALSE(PlaySettled(g)) << "a command is still running";
  }
  g.Flags.JigLoaded = false;
  EXPECT_FALSE(PlaySettled(g));
  g.Flags.JigLoaded = true;
  ASSERT_TRUE(PlaySettled(g));
  EXPECT_TRUE(history.Record(g.Model)) << "the whole drag is one step";
  EXPECT_EQ(history.Steps(), 1u);
}

}  // namespace
}  // namespace orvik
