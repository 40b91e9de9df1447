#pragma once
// The on-screen joystick of the walking controls. The window (or the runner, or a bot) feeds the
// stick position of a drag as InputEvent::drag(path, "stick", x, y), which calls setStick(); the walking controller reads horizontal() and
// vertical(). The HUD freezes it while a scripted sequence has taken the controls away: a frozen
// stick ignores drags and reads zero until it is unfrozen.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>

namespace ls {

class Joystick final : public Component {
 public:
  static void reflect(TypeBuilder<Joystick>& t);

  bool frozen = false;  // set by Freeze()/Unfreeze(); a scene may start it frozen

  // reading: each axis in -1..1, zero while frozen
  [[nodiscard]] float horizontal() const { return frozen ? 0.0f : stick_.x; }
  [[nodiscard]] float vertical() const { return frozen ? 0.0f : stick_.y; }
  [[nodiscard]] Vec2 direction() const { return {horizontal(), vertical()}; }

  // feeding: a drag
  // Move the stick to (x, y), kept within the unit circle; ignored while frozen or when a person
  // could not touch it (see canBeDragged). Returns whether the stick followed.
  bool setStick(float x, float y);
  // Check if a drag reaches it: active, enabled, on an enabled canvas, not frozen.
  [[nodiscard]] bool canBeDragged(std::string* why = nullptr) const;

  // control
  void Freeze();    // Stop following drags; the axes read zero.
  void Unfreeze();  // Follow drags again.
  void Recentre();  // Snap the stick back to its start position: both axes zero.

  void onDisable() override;  // a stick that goes away springs back
  void onInputEvent(const InputEvent& e) override;  // drag "stick": setStick(x, y)

 private:
  Vec2 stick_;
};

}  // namespace ls
