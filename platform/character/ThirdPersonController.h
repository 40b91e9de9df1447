#pragma once
// The walking character controller: walks the player from the on-screen joystick and the
// "Horizontal" / "Vertical" input axes (arrow keys), relative to a camera's facing or the world's
// axes, turns the body toward where it walks, and feeds the object's Animator.
//
// It moves through the object's Rigidbody (set each physics step: the walking speed across the
// ground, gravity's share kept), so walls stop it through the physics world; without a body it
// moves the transform and walks through everything. The object's origin is at the feet (a
// capsule centred one half-height up), where it looks for the ground.
//
// The stick is the Joystick on the `joystick` object. Controls are away, and the player stands
// still whatever keys are held, while no drag could reach that stick: its object inactive, its
// canvas off, or the stick frozen (platform/ui/Joystick.h). The object's Animator gets the three
// parameters below each step, those of them that its controller declares.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <string>

namespace ls {

class ThirdPersonController final : public Component {
 public:
  static void reflect(TypeBuilder<ThirdPersonController>& t);

  Ref<GameObject> joystick;                  // carries the on-screen Joystick (optional)
  Ref<GameObject> camera;                    // walking follows its facing (empty: the world's axes)
  float walkSpeed = 2.5f;                    // units per second at full stick
  float turnSpeed = 540;                     // degrees per second toward the walking direction
  std::string forwardParameter = "Forward";  // Animator float: how much it walks, 0 to 1
  std::string turnParameter = "Turn";        // Animator float: how sharply it turns, -1 to 1
  std::string groundParameter = "OnGround";  // Animator bool: it stands on something

  // state, updated each physics step
  Vec3 move;              // walking direction times amount (0 to 1), world space
  bool onGround = false;  // something solid just below its feet

  void onPhysicsStep() override;  // reads the controls, walks, turns, feeds the Animator

  // Get the controls as (horizontal, vertical), each -1 to 1, zero while the controls are away.
  [[nodiscard]] Vec2 readControls() const;
};

}  // namespace ls
