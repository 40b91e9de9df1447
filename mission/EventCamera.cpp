/*
 * Places the camera once, then swings it each frame about a vertical axis through the offset
 * target.
 */
#include "mission/EventCamera.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void EventCamera::reflect(ls::TypeBuilder<EventCamera>& t) {
  t.field("StartPoint", &EventCamera::StartPoint)
      .field("Target", &EventCamera::Target)
      .field("Offset", &EventCamera::Offset)
      .field("RotateSpeed", &EventCamera::RotateSpeed);
}
LS_REGISTER_COMPONENT(EventCamera);

void EventCamera::onStart() {
  if (StartPoint) gameObject().setPositionAndRotation(StartPoint->position(), StartPoint->rotation());
}

void EventCamera::onUpdate() {
  if (!Target) return;
  ls::Vec3 centre = Target->position() + Offset;
  // At RotateSpeed 0.5 a full circle takes 720 frames at time scale 1, and 1440 at 0.5.
  gameObject().rotateAround(centre, ls::Vec3::up(), RotateSpeed * time().timeScale());
  gameObject().lookAt(centre);
}
