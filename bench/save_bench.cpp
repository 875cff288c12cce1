// Saving a large game: a 12-megapixel picture (4000 x 3000) in 9213 pieces (level 4). A whole
// save encodes and writes picture and mask; a later save of the same game to the same file
// writes its play state alone, through its journal. Both wait for the disk (fsync).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cutter/piece_grid.h"
#include "formats/game_save.h"

namespace orvik {
namespace {

struct LargeGame {
  JigsawState State;
  std::string JigName = "large";
  ImageBuffer Preview, Picture, Mask;
  std::vector<std::string> Info = {"A large picture"};
  PlayState Play;
  std::vector<Piece> Pieces;

  LargeGame() {
    State.GameSeed = 12;
    State.Level = 4;
    State.ImageW = 4000;
    State.ImageH = 3000;
    ChooseGrid(State, State.ImageW, State.ImageH);
    SetCutArea(State);
    Pieces.resize(static_cast<size_t>(State.TileNum));
    LayOutCells(State, Pieces);
    CreateBuffer(Preview, 240, 180);
    CreateBuffer(Picture, State.ImageW, State.ImageH);
    CreateBuffer(Mask, State.ImageW + kMaskMargin, State.ImageH + kMaskMargin);
    // Something other than zeros, so that nothing downstream can skip the bytes.
    for (int64_t i = 0; i < Picture.Size; ++i) Picture.Bits[i] = static_cast<uint8_t>(i * 7);
  }
  GameToSave View() const { return {State, JigName, Preview, Picture, Mask, Info, Play, Pieces}; }
};

const LargeGame& Game() {
  static const LargeGame game;
  return game;
}

std::string Folder() {
  static const std::string dir = [] {
    const auto d = std::filesystem::temp_directory_path() / "orvik-save-bench";
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

SaveLocations Files() {
  return {Folder() + "/orvik.svt", Folder() + "/autosaved.sv1"};
}

void BM_SaveWhole(benchmark::State& state) {
  EngineHost host;
  const std::string path = Folder() + "/whole.sv1";
  for (auto _ : state) {
    std::filesystem::remove(path);
    auto saved = SaveGame(path, Game().View(), Files(), SaveKind::kAuto, host);
    if (!saved || *saved != SaveOutcome::kWrittenWhole) state.SkipWithError("not written whole");
  }
  state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  state.counters["pieces"] = Game().State.TotalTileNum;
}
BENCHMARK(BM_SaveWhole)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SavePlayStateOnly(benchmark::State& state) {
  EngineHost host;
  const std::string path = Folder() + "/again.sv1";
  (void)SaveGame(path, Game().View(), Files(), SaveKind::kAuto, host);
  for (auto _ : state) {
    auto saved = SaveGame(path, Game().View(), Files(), SaveKind::kAuto, host);
    if (!saved || *saved != SaveOutcome::kRewritten) state.SkipWithError("not rewritten");
  }
  state.counters["play state KB"] =
      static_cast<double>(PlayStateSize(Game().State.TotalTileNum)) / 1024;
}
BENCHMARK(BM_SavePlayStateOnly)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace orvik
