#pragma once
// A canvas: the root of a group of on-screen widgets. A disabled canvas shows nothing and takes no
// presses; the game switches whole control groups on and off this way.

#include "platform/core/Component.h"

namespace ls {

class Canvas final : public Component {
 public:
  static void reflect(TypeBuilder<Canvas>& t);
};

// Get the canvas that holds a widget: the nearest one on the object or its parents, or nullptr.
Canvas* canvasOf(const GameObject& widget);

}  // namespace ls
