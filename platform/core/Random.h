#pragma once
// The game's one random source. Seeded from the command line (--seed) so that every run can be
// repeated exactly; the draws do not depend on the standard library's distributions, which differ
// between implementations.

#include <cstdint>
#include <random>

namespace ls {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void reseed(uint64_t seed) { gen_.seed(seed); }

  // Draw a whole number from minInclusive to maxInclusive, uniformly (minInclusive when the
  // range is empty).
  int rangeInclusive(int minInclusive, int maxInclusive);
  // Draw a float from [0, 1], both ends included.
  float value();
  // Draw a float from [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive) { return minInclusive + (maxInclusive - minInclusive) * value(); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace ls
