// The game's pseudo-random generator. Its whole state is one 32-bit word, so the value
// recorded as a game's seed is enough to identify (and, in tests, to repeat) what it drew.
// The program keeps one, seeded from the clock at start, and hands it to the cutter and the
// deal; a test or a tool makes its own with a fixed state.
#pragma once

#include <cstdint>

namespace orvik {

class RandomGenerator {
 public:
  explicit RandomGenerator(uint32_t state = 0x2545F491u) : state_(state) {}

  // Uniform integer in 0 .. n - 1; 0 when n <= 0.
  int32_t Random(int32_t n);
  // Seeds the generator from the clock.
  void Randomize();

  uint32_t State() const { return state_; }
  void SetState(uint32_t state) { state_ = state; }

 private:
  uint32_t NextWord();

  uint32_t state_;
};

}  // namespace orvik
