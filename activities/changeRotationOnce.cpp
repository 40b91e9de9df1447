/*
 * Makes one limited turn at start, or none if either object is missing.
 */
#include "activities/changeRotationOnce.h"

#include "activities/Facing.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

void changeRotationOnce::reflect(ls::TypeBuilder<changeRotationOnce>& t) {
  t.field("myObj", &changeRotationOnce::myObj).field("myTarget", &changeRotationOnce::myTarget);
}
LS_REGISTER_COMPONENT(changeRotationOnce);

void changeRotationOnce::onStart() {
  if (!myObj || !myTarget) return;
  // At a frame time of 0.02 s the limit is 0.3 radians, about 17 degrees.
  activities::turnToward(*myObj, myTarget->position() - myObj->position(), kRate * time().deltaTime());
}
