#pragma once
// The visible body of a character, posed from its Animator: arms and legs swing while it walks, and
// each action state (stretching, washing, picking up, sweeping, buying, giving) has a pose of the
// arms that the state's progress moves. It turns only its own limb objects (named children of the
// object it is on), which carry no colliders, so the character bumps into the world as before.
// It runs headless too, so a frame is the same with or without a window.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cmath>
#include <string>

namespace ls {

class Animator;
class CarController;

class BodyPose final : public Component {
 public:
  static void reflect(TypeBuilder<BodyPose>& t);

  std::string leftArm = "ArmL";    // children turned about their shoulder (the object's origin)
  std::string rightArm = "ArmR";
  std::string leftLeg = "LegL";
  std::string rightLeg = "LegR";
  std::string walkState = "Walk";       // a state of any layer that swings the limbs
  std::string actionLayer = "Actions";  // the layer whose states are the actions
  float swing = 28;                     // degrees each way at full stride

  void onUpdate() override;  // called each frame: pose the limbs after the Animator's states

  // Get the arms' forward raise in degrees (left, right) for an action state at `t` (0..1 through
  // it): the table the poses come from.
  [[nodiscard]] static Vec2 actionArms(const std::string& state, float t);

 private:
  // Find the animator and the limbs again after the hierarchy changed: between changes the
  // answers stand, and a walking body asks every frame.
  void lookUp();

  // The pose last given to the limbs (arm L, arm R, legs): a body standing still is not posed
  // again every frame.
  Vec3 posed_{NAN, NAN, NAN};
  uint64_t lookedUp_ = 0;  // the hierarchy's version when found
  Ref<Animator> animator_;
  Ref<GameObject> limbs_[4];  // left arm, right arm, left leg, right leg
  std::string limbNames_[4];  // the names they were found by: the fields may be written since
};

// A car's wheel: it rolls with the car's speed and, on a steering wheel, turns with the car's
// steering angle. On the wheel's pivot object; the tyre is its first child, rolled about x.
class WheelSpin final : public Component {
 public:
  static void reflect(TypeBuilder<WheelSpin>& t);

  float radius = 0.35f;  // metres: one turn covers 2 pi radius of road
  bool steers = false;   // a front wheel

  void onUpdate() override;  // called each frame: roll and steer after the car

  [[nodiscard]] float rolled() const { return rolled_; }  // degrees turned so far (mod 360)

 private:
  float rolled_ = 0;
  uint64_t carFound_ = 0;  // the hierarchy's version when the car was found: it stands till then
  Ref<CarController> car_;
  float shownRoll_ = NAN, shownSteer_ = NAN;  // what the pivot and tyre were last turned to
};

}  // namespace ls
