// The magnifying glass's picture, as RefreshGlass makes it on every pointer move of a drag: a
// 640 x 480 lens over a 1920 x 1040 board where two pockets and the thumbnail meet the part it
// enlarges, each window with its four frame pictures and its content. The work reads the
// windows' buffers only, so the number of pieces on the board does not enter into it. The rim
// (two arcs drawn with Qt) is measured on its own.
#include <benchmark/benchmark.h>

#include <QImage>
#include <vector>

#include "bench_pictures.h"
#include "board/windows/lens.h"
#include "game/glass_window.h"

namespace orvik {
namespace {

struct Screen {
  ImageBuffer Board = DetailedPicture(1920, 1040);
  ImageBuffer PocketA = DetailedPicture(1920, 1040);
  ImageBuffer PocketB = DetailedPicture(1920, 1040);
  ImageBuffer Thumb = DetailedPicture(500, 375);
  ImageBuffer Caption = DetailedPicture(488, 22);
  ImageBuffer Bottom = DetailedPicture(488, 4);
  ImageBuffer Side = DetailedPicture(4, 300);
  std::vector<LensLayer> Layers;

  // A tool window at (x, y) of w x h: its frame, then its content.
  void AddWindow(int32_t x, int32_t y, int32_t w, int32_t h, const ImageBuffer& content) {
    Layers.push_back({{x, y, w, 22}, &Caption, {0, 0}});
    Layers.push_back({{x, y + h - 4, w, 4}, &Bottom, {0, 0}});
    Layers.push_back({{x, y + 22, 4, h - 26}, &Side, {0, 0}});
    Layers.push_back({{x + w - 4, y + 22, 4, h - 26}, &Side, {0, 0}});
    Layers.push_back({{x + 4, y + 22, w - 8, h - 26}, &content, {100, 50}});
  }

  Screen() {
    Layers.push_back({{0, 40, 1920, 1040}, &Board, {0, 0}});
    // Around the screen point (1000, 500), which the lens below enlarges.
    AddWindow(900, 380, 488, 300, PocketA);
    AddWindow(1050, 450, 488, 300, PocketB);
    AddWindow(820, 560, 258, 214, Thumb);
  }
};

void BM_ComposeLens(benchmark::State& state) {
  static Screen screen;
  const Lens lens{640, 480, static_cast<int>(state.range(0))};
  LensPicture picture;
  picture.Resize(kLensMaxW, kLensMaxH);
  const Rect source = LensSource(lens, {1000 - 320, 500 - 240});
  for (auto _ : state) {
    ComposeLens(picture, lens, source, screen.Layers);
    benchmark::DoNotOptimize(picture.Pixels.data());
  }
}
BENCHMARK(BM_ComposeLens)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_LensRim(benchmark::State& state) {
  LensPicture picture;
  picture.Resize(kLensMaxW, kLensMaxH);
  QImage view(reinterpret_cast<uchar*>(picture.Pixels.data()), picture.W, picture.H, picture.W * 4,
              QImage::Format_RGB32);
  const Lens lens{640, 480, 2};
  for (auto _ : state) DrawLensRim(view, lens);
}
BENCHMARK(BM_LensRim)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvik
