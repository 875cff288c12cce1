// Pixel throughput of the image buffer operations and the JPEG decoder.
#include <benchmark/benchmark.h>

#include <cmath>

#include "image/image_buffer.h"
#include "image/jpeg_codec.h"

namespace orvik {
namespace {

// A picture with smooth shapes and fine texture, so that it compresses like a photograph.
ImageBuffer MakePhotoLike(int32_t w, int32_t h) {
  ImageBuffer b;
  CreateBuffer(b, w, h);
  // A fixed seed makes every run build the same picture, so timings stay comparable between runs.
  uint32_t s = 12345;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* p = RowPtr(b, y);
    for (int32_t x = 0; x < w; ++x, p += 3) {
      s = s * 1664525u + 1013904223u;
      // The top four bits of the state give 0 to 15; taking 8 away makes the noise run from -8 to
      // 7.
      const int noise = static_cast<int>(s >> 28) - 8;
      const double u = x * 0.004, v = y * 0.005;
      p[0] = ClampByte(static_cast<int>(128 + 90 * std::sin(u + 2 * v)) + noise);
      p[1] = ClampByte(static_cast<int>(128 + 80 * std::cos(3 * u - v)) + noise);
      p[2] = ClampByte(static_cast<int>(128 + 100 * std::sin(u * v * 4)) + noise);
    }
  }
  return b;
}

void SetPixels(benchmark::State& state, int64_t pixels) {
  state.SetItemsProcessed(state.iterations() * pixels);
  // kIsRate divides by elapsed time. For example, 4,000,000 pixels over 10 iterations is 40
  // Mpixel, and if that takes 0.5 s the counter reads 80 Mpixel/s.
  state.counters["Mpixel/s"] = benchmark::Counter(
      static_cast<double>(pixels) * 1e-6 * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

void BM_FloodFillOpen2000(benchmark::State& state) {
  ImageBuffer b;
  CreateBuffer(b, 2000, 2000);
  ColorValue colors[2] = {kWhite, 0x808080};
  int k = 0;
  FillRect(b, {0, 0, 2000, 2000}, colors[0]);
  Rect extent;
  for (auto _ : state) {
    // The buffer starts white, so the first pass fills grey. After that the colour alternates, so
    // each pass recolours the whole open area.
    k ^= 1;
    FloodFill(b, {1000, 1000}, colors[k], &extent);
    benchmark::DoNotOptimize(extent);
  }
  SetPixels(state, 2000 * 2000);
}
BENCHMARK(BM_FloodFillOpen2000)->Unit(benchmark::kMillisecond);

void BM_ScaleBilinear4000To1920(benchmark::State& state) {
  const ImageBuffer src = MakePhotoLike(4000, 3000);
  ImageBuffer dst;
  // 1920 x 1440 keeps the source's 4:3 shape, so the scale factor is the same both ways.
  CreateBuffer(dst, 1920, 1440);
  for (auto _ : state) {
    ScaleBilinear(dst, src);
    // ClobberMemory stops the compiler from dropping the writes into dst, which nothing reads.
    benchmark::ClobberMemory();
  }
  SetPixels(state, 1920 * 1440);
}
BENCHMARK(BM_ScaleBilinear4000To1920)->Unit(benchmark::kMillisecond);

void BM_RotateClockwise4000(benchmark::State& state) {
  const ImageBuffer src = MakePhotoLike(4000, 3000);
  ImageBuffer dst;
  for (auto _ : state) {
    RotateClockwise(dst, src);
    benchmark::ClobberMemory();
  }
  SetPixels(state, 4000 * 3000);
}
BENCHMARK(BM_RotateClockwise4000)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg4000(benchmark::State& state) {
  const std::vector<uint8_t> file = EncodeJpeg(MakePhotoLike(4000, 3000), {90, false, false});
  // The file size is shown in millions of bytes.
  state.counters["file MB"] = static_cast<double>(file.size()) * 1e-6;
  for (auto _ : state) {
    auto image = DecodeJpeg(file);
    benchmark::DoNotOptimize(image.ok());
  }
  SetPixels(state, 4000 * 3000);
}
BENCHMARK(BM_DecodeJpeg4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvik
