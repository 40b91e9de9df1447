#include "platform/core/Random.h"

namespace ls {

int Random::rangeInclusive(int minInclusive, int maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxInclusive) - minInclusive) + 1;
  // Rejection sampling keeps the draw uniform.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = gen_(); while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over 2^24: every value a float can hold exactly, 0 and 1 included.
  uint64_t r = gen_() >> 40;
  return static_cast<float>(r) / static_cast<float>((1u << 24) - 1);
}

}  // namespace ls
