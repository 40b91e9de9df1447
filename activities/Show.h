#pragma once
// Showing and hiding a scene object a mini-game names in a field; a field left empty in the scene
// is no error, there is simply nothing to show.

#include "platform/core/GameObject.h"

namespace activities {

inline void show(const ls::Ref<ls::GameObject>& object, bool on) {
  if (object) object->setActive(on);
}

}  // namespace activities
