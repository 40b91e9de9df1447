#pragma once
// Turning an object toward a direction a little each frame, as the cat, the turning props and the
// one-step turn do: the facing direction swings toward `direction` by at most `maxRadians`, then
// the object looks along the result. A zero direction (already there) leaves the facing as it is.

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace activities {

inline void turnToward(ls::GameObject& object, ls::Vec3 direction, float maxRadians) {
  ls::Vec3 facing = ls::rotateTowards(object.forward(), direction, maxRadians, 0.0f);
  object.setRotation(ls::Quat::lookRotation(facing));
}

}  // namespace activities
