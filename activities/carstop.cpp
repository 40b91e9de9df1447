/*
 * One routine raises the car's drag and shows a camera, waits, then hides the camera and lowers
 * the drag. A missing car, body or camera skips its own part and leaves the timing alone.
 */
#include "activities/carstop.h"

#include "platform/render/Camera.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody.h"

void carstop::reflect(ls::TypeBuilder<carstop>& t) {
  t.field("car", &carstop::car).field("time", &carstop::time).field("cam", &carstop::cam).op("hold", &carstop::hold);
}
LS_REGISTER_COMPONENT(carstop);

void carstop::onStart() { startRoutine(hold(), "hold"); }

void carstop::setDrag(float drag) {
  if (auto* body = car ? car->getComponent<ls::Rigidbody>() : nullptr) body->drag = drag;
}

ls::Routine carstop::hold() {
  setDrag(kHoldDrag);
  if (cam) cam->gameObject().setActive(true);
  co_await ls::wait(static_cast<float>(time));
  if (cam) cam->gameObject().setActive(false);
  // Sets a fixed 0.05, not the value the body had before the hold.
  setDrag(kDriveDrag);
}
