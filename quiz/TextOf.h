#pragma once
// Writing the text widgets of the quiz's panels, where a missing object or child leaves nothing
// to write (a scene may leave out a display it does not want).

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

#include <string>

namespace Puzzlebox {

inline void setText(ls::GameObject* o, const std::string& text) {
  if (auto* t = o ? o->getComponent<ls::Text>() : nullptr) t->text = text;
}

// The text of the child `child` of `parent`, when both exist.
inline void setChildText(ls::GameObject* parent, const char* child, const std::string& text) {
  setText(parent ? parent->find(child) : nullptr, text);
}

}  // namespace Puzzlebox
