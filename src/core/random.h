// The program-wide pseudo-random generator. Its whole state is one 32-bit word, so the value
// recorded as a game's seed is enough to identify (and, in tests, to repeat) what it drew.
#pragma once

#include <cstdint>

namespace orvik {

// Uniform integer in 0 .. n - 1; 0 when n <= 0.
int32_t Random(int32_t n);

// Seeds the generator from the clock (done once at start).
void Randomize();

uint32_t RandomState();
void SetRandomState(uint32_t state);

}  // namespace orvik
