/*
 * Places the camera's own object relative to the target car each frame, with one placement for
 * each mode. ChangeCamera turns the counter into cameraMode, and onUpdate looks only at
 * cameraMode, so writing the counter alone changes nothing on screen until the next ChangeCamera.
 */
#include "platform/vehicle/VehicleCamera.h"

#include "platform/vehicle/CarController.h"
#include "platform/core/Reflection.h"

LS_ENUM(ls::VehicleCameraMode, {"ThirdPerson", ls::VehicleCameraMode::ThirdPerson},
        {"Hood", ls::VehicleCameraMode::Hood}, {"Top", ls::VehicleCameraMode::Top});

namespace ls {

void VehicleCamera::reflect(TypeBuilder<VehicleCamera>& t) {
  t.field("target", &VehicleCamera::target)
      .field("cameraModeCounter", &VehicleCamera::cameraModeCounter)
      .field("cameraMode", &VehicleCamera::cameraMode)
      .field("distance", &VehicleCamera::distance)
      .field("height", &VehicleCamera::height)
      .field("hoodHeight", &VehicleCamera::hoodHeight)
      .field("topHeight", &VehicleCamera::topHeight)
      .op("ChangeCamera", &VehicleCamera::ChangeCamera);
}
LS_REGISTER_COMPONENT(VehicleCamera);

void VehicleCamera::ChangeCamera() {
  ++cameraModeCounter;
  // Wrapping comes before the cast, which needs 0 to 2: a counter of 10 becomes 11, then 0.
  // kModeCount must match the number of modes.
  if (cameraModeCounter >= kModeCount || cameraModeCounter < 0) cameraModeCounter = 0;
  cameraMode = static_cast<VehicleCameraMode>(cameraModeCounter);
}

void VehicleCamera::setTarget(CarController* car) { target = car; }

void VehicleCamera::onUpdate() {
  if (!target) return;
  GameObject& car = target->gameObject();
  GameObject& self = gameObject();
  Vec3 at = car.position();
  Vec3 ahead = car.forward();
  // Flattened so that a car on a slope does not swing the camera up or down.
  ahead.y = 0;
  // A car pointing straight up or down leaves almost no length to normalize, so a fixed direction
  // stands in.
  ahead = ahead.sqrMagnitude() > 1e-8f ? ahead.normalized() : Vec3::forward();
  switch (cameraMode) {
    case VehicleCameraMode::ThirdPerson:
      self.setPosition(at - ahead * distance + Vec3::up() * height);
      self.lookAt(at + Vec3::up());
      break;
    case VehicleCameraMode::Hood:
      self.setPositionAndRotation(at + Vec3::up() * hoodHeight, Quat::lookRotation(car.forward()));
      break;
    case VehicleCameraMode::Top:
      // Looking straight down, world up is parallel to the view and cannot orient it; the car's
      // heading serves as up instead.
      self.setPositionAndRotation(at + Vec3::up() * topHeight, Quat::lookRotation(-Vec3::up(), ahead));
      break;
  }
}

}  // namespace ls
