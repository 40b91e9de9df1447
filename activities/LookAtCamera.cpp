/*
 * Settles on a camera at start, then turns the object to it once or in each update, as one flag
 * decides. Both paths share the same guarded turn, so without a camera the rotation stays as it
 * is.
 */
#include "activities/LookAtCamera.h"

#include "platform/render/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void LookAtCamera::reflect(ls::TypeBuilder<LookAtCamera>& t) {
  t.field("lookAtCamera", &LookAtCamera::lookAtCamera).field("lookOnlyOnAwake", &LookAtCamera::lookOnlyOnAwake);
}
LS_REGISTER_COMPONENT(LookAtCamera);

void LookAtCamera::face() {
  if (lookAtCamera) gameObject().lookAt(lookAtCamera->gameObject().position());
}

void LookAtCamera::onStart() {
  // The main camera is looked up only here, before the one-time turn that needs it; one that
  // appears later is not picked up.
  if (!lookAtCamera) lookAtCamera = ls::Camera::main(engine());
  if (!lookAtCamera) log().warningf("camera: [{}] no camera to face: none set and no main camera", gameObject().path());
  if (lookOnlyOnAwake) face();
}

void LookAtCamera::onUpdate() {
  if (!lookOnlyOnAwake) face();
}
