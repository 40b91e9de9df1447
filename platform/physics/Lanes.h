#pragma once
// Four floats in one register, for the shape tests that do the same sums on x, y and z: every lane
// does what scalar code does to its component, in the same order, so what is exact there stays
// exact here. The fourth lane is spare.
#include "platform/core/Math.h"

#include <bit>
#include <cstdint>

namespace ls {

using Lanes = float __attribute__((vector_size(16)));
using LaneBits = int32_t __attribute__((vector_size(16)));

inline Lanes lanesOf(Vec3 v) { return Lanes{v.x, v.y, v.z, 0}; }
inline Lanes splat(float f) { return Lanes{f, f, f, f}; }
// Take `a` where the mask (a lane comparison) is set, else `b`.
inline Lanes select(LaneBits mask, Lanes a, Lanes b) {
  return std::bit_cast<Lanes>((std::bit_cast<LaneBits>(a) & mask) | (std::bit_cast<LaneBits>(b) & ~mask));
}
inline Lanes absolute(Lanes v) { return std::bit_cast<Lanes>(std::bit_cast<LaneBits>(v) & 0x7fffffff); }

}  // namespace ls
