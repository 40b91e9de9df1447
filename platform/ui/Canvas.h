#pragma once
// A canvas: the root of a group of on-screen widgets. A disabled canvas shows nothing and takes no
// presses; the game switches whole control groups on and off this way.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

// A canvas is laid out in its own units, designed at a reference resolution and scaled to the
// screen as a phone game's canvases are: the scale blends the width and height ratios (0: match the
// width, 1: match the height), so one layout holds on wide and on squarer screens.
class Canvas final : public Component {
 public:
  static void reflect(TypeBuilder<Canvas>& t);

  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;
  // Canvases that cover the screen are drawn by this order, the highest on top, and in scene
  // order among equals: a popup's canvas stays over a level's own controls wherever they sit in
  // the scene. A canvas inside another is one of its elements and draws in its place.
  int sortingOrder = 0;
};

// Get the canvas that holds a widget: the nearest one on the object or its parents, or nullptr.
Canvas* canvasOf(const GameObject& widget);

}  // namespace ls
