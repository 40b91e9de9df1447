/*
 * Hands turnToward the offset to the target and a step limit each frame; a 0.02 s frame allows 0.3
 * radians.
 */
#include "activities/rotateTowards.h"

#include "activities/Facing.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

void rotateTowards::reflect(ls::TypeBuilder<rotateTowards>& t) { t.field("targetPos", &rotateTowards::targetPos); }
LS_REGISTER_COMPONENT(rotateTowards);

void rotateTowards::onUpdate() {
  if (!targetPos) return;
  activities::turnToward(gameObject(), targetPos->position() - gameObject().position(), kRate * time().deltaTime());
}
