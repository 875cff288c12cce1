// Every real the game turns into a whole number goes to the nearest one, ties to the even one.
#pragma once

#include <cmath>
#include <cstdint>

namespace orvik {

inline int32_t RoundEven(double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

}  // namespace orvik
