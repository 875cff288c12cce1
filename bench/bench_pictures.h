// The pictures the benchmarks work on: a photograph when one is at hand, else a made one with
// detail everywhere, so that no benchmark runs on flat colour.
#pragma once

#include <cstdint>

#include "image/image_buffer.h"

namespace orvik {

// Waves of colour and a fine noise.
ImageBuffer DetailedPicture(int32_t w, int32_t h);

// The picture named by ORVIK_BENCH_PICTURE, else fallbackPhoto when given and present, scaled
// to w x h; else DetailedPicture. Standard error says which.
ImageBuffer BenchPicture(int32_t w, int32_t h, const char* fallbackPhoto = nullptr);

}  // namespace orvik
