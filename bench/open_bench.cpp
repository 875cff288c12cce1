// Opening a jigsaw of a 12-megapixel photograph into a playable board, as the game does it:
// CutJigsaw (read and decode the picture, cut, turn, emboss, deal), then the board's window
// buffers and the first redraw of both board windows. Counters split the time into those
// three. Much of it is the first touch of fresh picture-sized buffers, so the figures depend
// on how costly the system makes a page fault. The photograph is the JPEG named by
// ORVIK_BENCH_PICTURE, else a 4:3 desktop background when installed, else a detailed picture
// made here; it is scaled to 4000 x 3000 and packed into a jigsaw file in the temp folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_pictures.h"
#include "board/draw.h"
#include "core/file_bytes.h"
#include "formats/jigsaw_file.h"
#include "jigsaws/browser_rules.h"
#include "jigsaws/jigsaw_pack.h"
#include "session/open_game.h"

namespace orvik {
namespace {

constexpr int32_t kPictureW = 4000, kPictureH = 3000;
// A 1920 x 1080 screen, and what the main window shows of the board on it.
constexpr int32_t kScreenW = 1920, kScreenH = 1080;
constexpr int32_t kVisibleW = 1920, kVisibleH = 1040;
constexpr char kDefaultPhoto[] = "/usr/share/backgrounds/Dragonfly_by_Bolly.jpg";

// The jigsaw file, written once and removed when the program ends.
class JigsawFixture {
 public:
  JigsawFixture() {
    path_ = (std::filesystem::temp_directory_path() /
             ("orvik_open_bench_" + std::to_string(getpid()) + kJigExt))
                .string();
    PackOptions options;
    options.InfoLines = {"Open benchmark"};
    if (!WriteFileBytes(path_,
                        PackJigsaw(BenchPicture(kPictureW, kPictureH, kDefaultPhoto), options)))
      std::abort();
    auto header = ReadJigsawHeader(path_);
    if (!header) std::abort();
    header_ = std::move(header.value());
  }
  ~JigsawFixture() { std::filesystem::remove(path_); }
  JigsawFixture(const JigsawFixture&) = delete;
  JigsawFixture& operator=(const JigsawFixture&) = delete;

  const std::string& Path() const { return path_; }
  const JigsawHeader& Header() const { return header_; }

 private:
  std::string path_;
  JigsawHeader header_;
};

const JigsawFixture& Jigsaw() {
  static const JigsawFixture fixture;
  return fixture;
}

// The board windows' buffers as the main window makes them for a new game.
void MakeBoardBuffers(Game& game) {
  GameView& view = game.View;
  const int32_t w = std::max(kScreenW, game.Model.State.ImageW);
  const int32_t h = std::max(kScreenH, game.Model.State.ImageH);
  for (ImageBuffer* buf : {&view.WindowBuffer[0], &view.WindowBuffer[1], &view.BackBuffer}) {
    CreateBuffer(*buf, w, h);
    FillRect(*buf, view.Board(), view.DefaultBackground);
  }
}

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Arguments: level (12: 1271 pieces, 4: 9213), rotation on, emboss style.
void BM_OpenJigsaw(benchmark::State& state) {
  const JigsawFixture& jig = Jigsaw();
  JigsawState selection;
  ApplyJigsawHeader(jig.Header(), kVisibleW, kVisibleH, selection);
  selection.Level = static_cast<int32_t>(state.range(0));
  selection.Rotate = static_cast<uint8_t>(state.range(1));
  selection.FitToScreen = 0;
  if (!ChooseSelectionGrid(selection)) {
    state.SkipWithError("no grid for this level");
    return;
  }
  PlayOptions options;
  options.Emboss = static_cast<EmbossStyle>(state.range(2));
  const ImageBuffer& preview = jig.Header().Preview;
  auto boardSize = [](int32_t w, int32_t h) {
    return Size{std::max(kVisibleW, w), std::max(kVisibleH, h)};
  };
  double openMs = 0, buffersMs = 0, redrawMs = 0;
  for (auto _ : state) {
    EngineHost host;
    RandomGenerator rng(5);
    const auto start = std::chrono::steady_clock::now();
    auto opened = CutJigsaw(jig.Path(), selection, preview, options, boardSize, rng, host);
    if (!opened) {
      state.SkipWithError(opened.error().Message.c_str());
      return;
    }
    const auto cut = std::chrono::steady_clock::now();
    Game& game = *opened->Play;
    MakeBoardBuffers(game);
    const auto buffers = std::chrono::steady_clock::now();
    // The first redraw makes every piece's sprite.
    BoardHost board;
    RedrawAllWindows(game, board);
    const auto shown = std::chrono::steady_clock::now();
    openMs += Ms(cut - start);
    buffersMs += Ms(buffers - cut);
    redrawMs += Ms(shown - buffers);
    benchmark::DoNotOptimize(opened->Play->View.WindowBuffer[0].Bits);
    // Freeing the game is not part of opening it.
    state.PauseTiming();
    opened = Error{ErrorCode::kOpenFailed, ""};
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pieces"] = selection.TotalTileNum;
  state.counters["open ms"] = openMs / n;
  state.counters["buffers ms"] = buffersMs / n;
  state.counters["redraw ms"] = redrawMs / n;
}
BENCHMARK(BM_OpenJigsaw)
    ->Args({12, 0, static_cast<int>(EmbossStyle::kPaper)})
    ->Args({12, 1, static_cast<int>(EmbossStyle::kPaper)})
    ->Args({4, 0, static_cast<int>(EmbossStyle::kPaper)})
    ->Args({4, 1, static_cast<int>(EmbossStyle::kPaper)})
    ->Args({12, 1, static_cast<int>(EmbossStyle::kFatCard)})
    ->Args({12, 1, static_cast<int>(EmbossStyle::kWood)})
    ->ArgNames({"level", "rotate", "emboss"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace orvik
