#pragma once
// Switching the HUD's parts on and off, where a reference left empty in the scene is no error: a
// level without a minimap, say, simply has nothing to switch.

#include "platform/ui/Canvas.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace mission {

inline void enable(const ls::Ref<ls::Canvas>& canvas, bool on) {
  if (canvas) canvas->setEnabled(on);
}

inline void activate(ls::GameObject* object, bool on) {
  if (object) object->setActive(on);
}

inline void activate(ls::Component* widget, bool on) {
  if (widget) widget->gameObject().setActive(on);
}

}  // namespace mission
