/*
 * Switches three scene objects off once at start; the references are filled in through the
 * reflected fields, and an unset one is skipped, so a scene may leave some out.
 */
#include "progress/pauseButtonHide.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

void pauseButtonHide::reflect(ls::TypeBuilder<pauseButtonHide>& t) {
  t.field("pauseButton", &pauseButtonHide::pauseButton)
      .field("joyStick", &pauseButtonHide::joyStick)
      .field("objectiveTaskBar", &pauseButtonHide::objectiveTaskBar);
}
LS_REGISTER_COMPONENT(pauseButtonHide);

void pauseButtonHide::onStart() {
  for (auto* object : {&pauseButton, &joyStick, &objectiveTaskBar})
    if (*object) (*object)->setActive(false);
}
