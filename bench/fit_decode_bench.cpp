// A 48-megapixel photograph (8000 x 6000) fitted to a 1920 x 1080 screen, as opening a jigsaw
// does it: decoded whole and scaled down, or decoded at a quarter by the JPEG library and
// scaled the rest of the way. The counter "diff" is each result's mean difference per channel
// from an area-averaged reduction of the whole picture (Qt's smooth scaling).
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdlib>
#include <vector>

#include "bench_pictures.h"
#include "image/jpeg_codec.h"
#include "platform/qt_image.h"

namespace orvik {
namespace {

constexpr int32_t kW = 8000, kH = 6000;
constexpr char kPhoto[] = "/usr/share/backgrounds/Dragonfly_by_Bolly.jpg";

struct Photo {
  std::vector<uint8_t> File;
  Size Fit;
  ImageBuffer Reference;
  Photo() {
    const ImageBuffer picture = BenchPicture(kW, kH, kPhoto);
    File = EncodeJpeg(picture, {90, false, false});
    Fit = FitSize({kW, kH}, {1920, 1080});
    const QImage smooth =
        ToQImage(*DecodeJpeg(File))
            .scaled(Fit.W, Fit.H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FromQImage(Reference, smooth);
  }
};

double MeanDiff(const ImageBuffer& a, const ImageBuffer& b) {
  int64_t sum = 0;
  for (int32_t y = 0; y < a.Height; ++y) {
    const uint8_t* p = RowPtr(a, y);
    const uint8_t* q = RowPtr(b, y);
    for (int32_t i = 0; i < a.Width * 3; ++i) sum += std::abs(int{p[i]} - int{q[i]});
  }
  return static_cast<double>(sum) / (int64_t{a.Width} * a.Height * 3);
}

void Fit(benchmark::State& state, bool scaledDecode) {
  static Photo photo;
  ImageBuffer fitted;
  for (auto _ : state) {
    auto decoded =
        scaledDecode ? DecodeJpegAtLeast(photo.File, photo.Fit, nullptr) : DecodeJpeg(photo.File);
    if (!decoded.ok() || !CreateBuffer(fitted, photo.Fit.W, photo.Fit.H)) std::abort();
    ScaleBilinear(fitted, *decoded);
    benchmark::DoNotOptimize(fitted.Bits);
  }
  state.counters["diff"] = MeanDiff(fitted, photo.Reference);
}

void BM_DecodeWholeThenScale(benchmark::State& state) {
  Fit(state, false);
}
void BM_DecodeQuarterThenScale(benchmark::State& state) {
  Fit(state, true);
}
BENCHMARK(BM_DecodeWholeThenScale)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecodeQuarterThenScale)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace orvik
