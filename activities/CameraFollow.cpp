/*
 * Moves the object by a fixed share of the remaining gap, so it slows as it nears the goal.
 */
#include "activities/CameraFollow.h"

#include "platform/core/Reflection.h"

void CameraFollow::reflect(ls::TypeBuilder<CameraFollow>& t) {
  t.field("target", &CameraFollow::target).field("ZOffset", &CameraFollow::ZOffset);
}
LS_REGISTER_COMPONENT(CameraFollow);

void CameraFollow::onPhysicsStep() {
  if (!target) return;
  ls::Vec3 here = gameObject().position();
  ls::Vec3 goal = target->position();
  // A gap of 10 units closes by 1, then by 0.9; y is its own goal and so stays put.
  gameObject().setPosition(ls::lerp(here, {goal.x, here.y, goal.z + ZOffset}, kFollow));
}
