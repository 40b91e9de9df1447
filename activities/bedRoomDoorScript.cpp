/*
 * Fills the class-wide count at start and polls it each frame, driving the animator from that
 * count alone.
 */
#include "activities/bedRoomDoorScript.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflection.h"

void bedRoomDoorScript::reflect(ls::TypeBuilder<bedRoomDoorScript>& t) { t.field("anim", &bedRoomDoorScript::anim); }
LS_REGISTER_COMPONENT(bedRoomDoorScript);

void bedRoomDoorScript::onStart() {
  // The count is static and outlives the door, so a level started again needs it refilled here.
  dustCount = kDustSpots;
  anim = getComponent<ls::Animator>();
}

void bedRoomDoorScript::onUpdate() {
  // Nothing closes it again: once open it stays open.
  if (dustCount == 0 && anim) anim->SetBool("open", true);
}
