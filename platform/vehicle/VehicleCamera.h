#pragma once
// The vehicle package's camera: follows its target car each frame in one of a few modes.
// ChangeCamera() moves to the next mode; the mode counter wraps to the first mode once it passes
// the last, so a counter set high (the game sets 10) makes the next change start from the first.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class CarController;

enum class VehicleCameraMode { ThirdPerson, Hood, Top };

class VehicleCamera final : public Component {
 public:
  static void reflect(TypeBuilder<VehicleCamera>& t);
  static constexpr int kModeCount = 3;

  Ref<CarController> target;
  int cameraModeCounter = 0;
  VehicleCameraMode cameraMode = VehicleCameraMode::ThirdPerson;
  float distance = 6;      // ThirdPerson: behind the car
  float height = 2.5f;     // ThirdPerson: above the car
  float hoodHeight = 1.2f; // Hood: above the car's origin
  float topHeight = 20;    // Top: straight above

  void ChangeCamera();                   // Go to the next mode.
  void setTarget(CarController* car);    // Follow `car` (nullptr: stay where it is).
  void onUpdate() override;              // follows the target
};

}  // namespace ls
