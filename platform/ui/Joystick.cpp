/*
 * Turns drag events into a stick vector held within the unit circle. onInputEvent passes "stick"
 * drags to setStick, which asks canBeDragged first and keeps the old vector when refused. Freezing
 * leaves stick_ as it was, so that position reads again after Unfreeze unless Recentre or
 * onDisable has cleared it.
 */
#include "platform/ui/Joystick.h"

#include "platform/ui/Canvas.h"
#include "platform/core/Input.h"
#include "platform/core/Reflection.h"

#include <cmath>

namespace ls {

void Joystick::reflect(TypeBuilder<Joystick>& t) {
  t.field("frozen", &Joystick::frozen)
      .op("Freeze", &Joystick::Freeze)
      .op("Unfreeze", &Joystick::Unfreeze)
      .op("Recentre", &Joystick::Recentre);
}
LS_REGISTER_COMPONENT(Joystick);

bool Joystick::canBeDragged(std::string* why) const {
  // The reason is written only for a caller that asks: the controls ask every step.
  auto no = [why](auto reason) {
    if (why) *why = reason();
    return false;
  };
  if (!gameObject().activeInHierarchy()) return no([] { return std::string("the joystick's object is inactive"); });
  if (!enabled()) return no([] { return std::string("the joystick is disabled"); });
  if (const Canvas* c = canvasOf(gameObject()); c && !c->isActiveAndEnabled())
    return no([&] { return "its canvas \"" + c->gameObject().path() + "\" is off"; });
  if (frozen) return no([] { return std::string("the joystick is frozen"); });
  return true;
}

bool Joystick::setStick(float x, float y) {
  if (!canBeDragged()) return false;
  // A NaN would slip past the length test below, so one bad axis centres the whole stick, and the
  // call still returns true.
  if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0;
  Vec2 v{x, y};
  float len = v.magnitude();
  // Scaling both axes keeps the direction: (3, 4) has length 5 and becomes (0.6, 0.8).
  if (len > 1.0f) v = v * (1.0f / len);
  stick_ = v;
  return true;
}

void Joystick::onInputEvent(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::Drag && e.control == "stick") setStick(e.x, e.y);
}

void Joystick::Freeze() { frozen = true; }
void Joystick::Unfreeze() { frozen = false; }
void Joystick::Recentre() { stick_ = {}; }
void Joystick::onDisable() { stick_ = {}; }

}  // namespace ls
