#include "core/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvik {
namespace {

TEST(Random, SettingTheStateRepeatsTheDraws) {
  RandomGenerator rng(12345);
  std::vector<int32_t> first;
  for (int i = 0; i < 100; ++i) first.push_back(rng.Random(1000));
  const uint32_t after = rng.State();
  EXPECT_NE(after, 12345u);
  rng.SetState(12345);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(rng.Random(1000), first[i]);
  EXPECT_EQ(rng.State(), after);
  // Two generators never share their draws: each is its own value.
  RandomGenerator a(5), b(5);
  a.Random(10);
  EXPECT_NE(a.State(), b.State());
}

TEST(Random, DrawsStayInRangeAndCoverIt) {
  RandomGenerator rng(7);
  for (int32_t n : {1, 2, 3, 7, 100, 1 << 20, 0x7FFFFFFF}) {
    int32_t lo = n, hi = -1;
    for (int i = 0; i < 2000; ++i) {
      const int32_t v = rng.Random(n);
      ASSERT_GE(v, 0);
      ASSERT_LT(v, n);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    if (n <= 7) {
      EXPECT_EQ(lo, 0) << n;
      EXPECT_EQ(hi, n - 1) << n;
    }
  }
  EXPECT_EQ(rng.Random(0), 0);
  EXPECT_EQ(rng.Random(-5), 0);
}

// A chi-square test over 10 bins and over the low bit: a biased or short-cycled generator
// (or one that returns low bits of a plain LCG) fails it.
TEST(Random, DrawsAreEvenlySpread) {
  RandomGenerator rng(2024);
  constexpr int kBins = 10, kDraws = 100000;
  int bins[kBins] = {};
  for (int i = 0; i < kDraws; ++i) ++bins[rng.Random(kBins)];
  double chi = 0;
  for (int b : bins) chi += (b - kDraws / kBins) * double(b - kDraws / kBins) / (kDraws / kBins);
  EXPECT_LT(chi, 27.9);  // p = 0.001 for 9 degrees of freedom

  int ones = 0, runs = 0, last = -1;
  for (int i = 0; i < kDraws; ++i) {
    const int bit = rng.Random(2);
    ones += bit;
    if (bit != last) ++runs;
    last = bit;
  }
  EXPECT_NEAR(ones, kDraws / 2, 600);
  EXPECT_NEAR(runs, kDraws / 2, 600);  // alternating or sticky low bits fail here
}

TEST(Random, RandomizeChangesTheState) {
  RandomGenerator rng(1);
  rng.Randomize();
  const uint32_t a = rng.State();
  rng.Randomize();
  EXPECT_TRUE(a != 1u || rng.State() != 1u);
}

}  // namespace
}  // namespace orvik
