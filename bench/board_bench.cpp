// The play engine on a 1920 x 1080 board: full redraws, drag steps, hit tests and drops, with
// a 1920 x 1080 picture cut into about 1000 (level 6) or 5000 (level 0) pieces. The picture is
// the JPEG named by ORVIK_BENCH_PICTURE, scaled to the board, or else a detailed one made here.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench_pictures.h"
#include "board/arrange.h"
#include "board/draw.h"
#include "board/groups.h"
#include "board/join.h"
#include "board/piece_model.h"
#include "board/play.h"
#include "board/undo.h"
#include "core/random.h"
#include "cutter/piece_grid.h"

namespace orvik {
namespace {

constexpr int32_t kBoardW = 1920, kBoardH = 1080;

// One game at a time: the benchmarks run in order and reuse it while its parameters match.
Game& BenchGame(int level, EmbossStyle style) {
  static std::unique_ptr<Game> game;
  static int gameLevel = -1;
  static EmbossStyle gameStyle = EmbossStyle::kNone;
  if (game && gameLevel == level && gameStyle == style) return *game;
  game.reset();
  game = std::make_unique<Game>();
  Game& g = *game;
  g.Model.State.Level = level;
  g.Model.State.Rotate = 1;
  g.Model.State.ImageW = kBoardW;
  g.Model.State.ImageH = kBoardH;
  ChooseGrid(g.Model.State, kBoardW, kBoardH);
  g.Options.Emboss = style;
  g.View.PictureBuffer[0] = BenchPicture(kBoardW, kBoardH);
  RandomGenerator rng(2024);
  EngineHost quiet;
  CutPicture(g.Model.State, g.Model.Pieces, g.View.MaskBuffer[0], style, rng, quiet);
  PrepareRotations(g);
  SetUpBoard(g.View, kBoardW, kBoardH);
  DealPieces(g, rng);
  g.Flags.Started = g.Flags.JigLoaded = true;
  BoardHost none;
  RedrawWindow(g, none, 0);
  gameLevel = level;
  gameStyle = style;
  return g;
}

void BM_RedrawWindow(benchmark::State& state) {
  Game& g = BenchGame(static_cast<int>(state.range(0)), static_cast<EmbossStyle>(state.range(1)));
  BoardHost none;
  for (auto _ : state) {
    RedrawWindow(g, none, 0);
    benchmark::ClobberMemory();
  }
  const char* names[] = {"none", "paper", "cardboard", "fat card", "wood"};
  state.SetLabel(names[state.range(1)]);
  state.counters["pieces"] = g.Model.PieceCount();
}
BENCHMARK(BM_RedrawWindow)->ArgsProduct({{6, 0}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);

// The first redraw of a game, which makes every piece's sprite on the way.
void BM_RedrawWindowFirst(benchmark::State& state) {
  Game& g = BenchGame(static_cast<int>(state.range(0)), static_cast<EmbossStyle>(state.range(1)));
  BoardHost none;
  for (auto _ : state) {
    ForgetSprites(g.View, g.Model.PieceCount());
    RedrawWindow(g, none, 0);
    benchmark::ClobberMemory();
  }
  size_t bytes = 0;
  for (const PieceSprite& s : g.View.Sprites) bytes += s.Pixels.size();
  state.counters["sprite MB"] = static_cast<double>(bytes) / (1 << 20);
  state.counters["pieces"] = g.Model.PieceCount();
}
BENCHMARK(BM_RedrawWindowFirst)->ArgsProduct({{0}, {1, 4}})->Unit(benchmark::kMillisecond);

// A group of about `size` pieces around piece `seed`, joined and at its places in the picture.
void JoinAround(Game& g, int32_t seed, int32_t size) {
  std::vector<int32_t> todo{seed};
  std::vector<uint8_t> in(g.Model.Pieces.size(), 0);
  in[seed] = 1;
  int32_t count = 1;
  for (size_t k = 0; k < todo.size() && count < size; ++k) {
    for (int16_t n : g.Model.Pieces[todo[k]].Neighbours) {
      if (n < 0 || in[n] || count >= size) continue;
      in[n] = 1;
      ++count;
      todo.push_back(n);
    }
  }
  for (int32_t i : todo) {
    Piece& p = g.Model.Pieces[i];
    p.Group = g.Model.Pieces[seed].Group;
    p.Rotation = 0;
    UpdateRotatedBox(p, g.Model.State.ImageW, g.Model.State.ImageH);
    p.X = 300 + p.SrcX - g.Model.Pieces[seed].SrcX;
    p.Y = 300 + p.SrcY - g.Model.Pieces[seed].SrcY;
  }
  SortZOrder(g.Model);
}

void BM_DragStep(benchmark::State& state) {
  Game& g = BenchGame(0, static_cast<EmbossStyle>(state.range(1)));
  const int32_t size = static_cast<int32_t>(state.range(0));
  const int32_t seed = g.Model.PieceCount() / 2 + 3;
  JoinAround(g, seed, size);
  BoardHost none;
  RedrawWindow(g, none, 0);
  g.Pointer.CurrentWindow = 0;
  g.Pointer.PickedPiece = seed;
  const int32_t x = g.Model.Pieces[seed].X + 5, y = g.Model.Pieces[seed].Y + 5;
  StartDrag(g, none, x, y);
  int step = 0;
  for (auto _ : state) {
    // Back and forth over a few pixels, as a slow hand moves.
    const int32_t d = (step++ % 8) - 4;
    DragTo(g, none, x + 3 * d, y + 2 * d);
  }
  g.Pointer.Mode = PointerMode::kIdle;
  state.counters["group"] = static_cast<double>(g.Pointer.Moving.size());
  state.SetLabel(state.range(1) == 4 ? "wood" : "paper");
}
BENCHMARK(BM_DragStep)->ArgsProduct({{1, 200}, {1, 4}})->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
  Game& g = BenchGame(0, EmbossStyle::kPaper);
  // Crowded: every piece within the middle half of the board.
  RandomGenerator rng(5);
  for (Piece& p : g.Model.Pieces) {
    p.X = kBoardW / 4 + rng.Random(kBoardW / 2);
    p.Y = kBoardH / 4 + rng.Random(kBoardH / 2);
  }
  int32_t k = 0;
  int64_t found = 0;
  for (auto _ : state) {
    k = (k + 7919) % (kBoardW * kBoardH);
    found += HitTest(g.Model, g.View, g.Pointer.CurrentWindow, k % kBoardW, k / kBoardW) >= 0;
  }
  state.counters["hit share"] = static_cast<double>(found) / state.iterations();
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

void BM_JoinDropped(benchmark::State& state) {
  Game& g = BenchGame(0, EmbossStyle::kPaper);
  BoardHost none;
  const int32_t seed = g.Model.PieceCount() / 3;
  const int16_t other = g.Model.Pieces[seed].Neighbours[0];
  for (auto _ : state) {
    state.PauseTiming();
    g.Model.Pieces[seed].Group = seed;
    g.Model.Pieces[other].Group = other;
    for (int32_t i : {seed, static_cast<int32_t>(other)}) {
      Piece& p = g.Model.Pieces[i];
      p.Rotation = 0;
      p.Window = 0;
      UpdateRotatedBox(p, g.Model.State.ImageW, g.Model.State.ImageH);
      p.X = 500 + p.SrcX - g.Model.Pieces[seed].SrcX + (i == seed ? 2 : 0);
      p.Y = 400 + p.SrcY - g.Model.Pieces[seed].SrcY;
    }
    g.Pointer.CurrentWindow = 0;
    g.Pointer.PickedPiece = seed;
    g.Pointer.Mode = PointerMode::kDraggingGroup;
    SortZOrder(g.Model);
    CollectGroup(g.Model, seed, g.Pointer.Moving);
    state.ResumeTiming();
    JoinDropped(g, none);
  }
  state.counters["pieces"] = g.Model.PieceCount();
}
BENCHMARK(BM_JoinDropped)->Unit(benchmark::kMillisecond);

// Undo and redo of a group's move (raised from the bottom of the pile, so every group above
// it is renumbered): only the areas it left and reached are drawn again, against a full
// redraw above. Arg: level.
void BM_UndoRedoMove(benchmark::State& state) {
  Game& g = BenchGame(static_cast<int>(state.range(0)), EmbossStyle::kPaper);
  BoardHost none;
  PlayHistory history;
  history.Reset(g.Model);
  const int32_t piece = g.Model.ZOrder.front().Index;
  RaiseGroupOf(g.Model, piece);
  g.Model.Pieces[piece].X += 150;
  g.Model.Pieces[piece].Y += 90;
  history.Record(g.Model);
  RedrawWindow(g, none, 0);
  for (auto _ : state) {
    StepPlayHistory(g, none, history, false);
    StepPlayHistory(g, none, history, true);
  }
  state.counters["bytes_per_step"] = static_cast<double>(history.Bytes());
}
BENCHMARK(BM_UndoRedoMove)->Arg(6)->Arg(0)->Unit(benchmark::kMillisecond);

// What every mouse or key event costs the history when nothing moved, at the largest game.
void BM_RecordUnchanged(benchmark::State& state) {
  GameModel m;
  m.Pieces.resize(kMaxPieces);
  for (int32_t i = 0; i < kMaxPieces; ++i) m.Pieces[i].Group = i;
  SortZOrder(m);
  PlayHistory history;
  history.Reset(m);
  for (auto _ : state) benchmark::DoNotOptimize(history.Record(m));
}
BENCHMARK(BM_RecordUnchanged)->Unit(benchmark::kMicrosecond);

// The four turned pictures and masks of a rotating game and their emboss, as a new game makes
// them, for each edge style: a 4000 x 3000 picture in 1271 pieces (level 12).
void BM_PrepareRotations12MP(benchmark::State& state) {
  Game g;
  JigsawState& s = g.Model.State;
  s.Level = 12;
  s.Rotate = 1;
  s.ImageW = 4000;
  s.ImageH = 3000;
  ChooseGrid(s, s.ImageW, s.ImageH);
  g.Options.Emboss = static_cast<EmbossStyle>(state.range(0));
  g.View.PictureBuffer[0] = BenchPicture(s.ImageW, s.ImageH);
  RandomGenerator rng(12);
  EngineHost quiet;
  CutPicture(s, g.Model.Pieces, g.View.MaskBuffer[0], g.Options.Emboss, rng, quiet);
  for (auto _ : state) {
    if (!PrepareRotations(g)) state.SkipWithError("out of memory");
  }
  const char* names[] = {"none", "paper", "cardboard", "fat card", "wood"};
  state.SetLabel(names[state.range(0)]);
  state.counters["pieces"] = s.TotalTileNum;
}
BENCHMARK(BM_PrepareRotations12MP)
    ->DenseRange(0, kEmbossStyleCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace orvik
