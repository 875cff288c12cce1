#include "core/random.h"

#include <chrono>

namespace orvik {

// A full-period 32-bit linear congruential step followed by a permuting output function
// (the "RXS M XS" mix): every state value occurs once per 2^32 draws and the output's low
// bits are as good as its high bits.
uint32_t RandomGenerator::NextWord() {
  state_ = state_ * 747796405u + 2891336453u;
  uint32_t s = state_;
  uint32_t word = ((s >> ((s >> 28u) + 4u)) ^ s) * 277803737u;
  return (word >> 22u) ^ word;
}

int32_t RandomGenerator::Random(int32_t n) {
  if (n <= 0) return 0;
  const uint32_t range = static_cast<uint32_t>(n);
  // Multiply-shift with rejection of the short first interval: exactly uniform.
  uint64_t m = static_cast<uint64_t>(NextWord()) * range;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < range) {
    const uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      m = static_cast<uint64_t>(NextWord()) * range;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int32_t>(m >> 32);
}

void RandomGenerator::Randomize() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ticks =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  const auto steady =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  uint64_t mix = ticks ^ (steady * 0x9E3779B97F4A7C15ull);
  mix ^= mix >> 33;
  mix *= 0xFF51AFD7ED558CCDull;
  mix ^= mix >> 33;
  state_ = static_cast<uint32_t>(mix ^ (mix >> 32));
}

}  // namespace orvik
