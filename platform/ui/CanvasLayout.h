#pragma once
// Where every on-screen element of the enabled canvases sits in a window of a given size, in the
// order they are drawn, and which widget a press at a point of the window reaches.
//
// A canvas is designed at its reference resolution and scaled to the window as a phone game's
// canvases are (Canvas::referenceResolution, matchWidthOrHeight): one canvas unit is
// canvasScaleFactor() window pixels, so on a wider or squarer screen than the design the canvas is
// wider or taller in its own units. RectTransform measures a canvas's children against the
// reference resolution (the game reads the same sizes with or without a window); the layout keeps
// each element's distance from its anchors when the canvas is another size, so an element anchored
// to a corner stays in that corner and a stretched panel still covers its parent.
//
// An element's rectangle follows from its RectTransform (anchors, pivot, size, and its object's
// local position measured from the parent's pivot), or from a default one (100 x 100 about the
// parent's pivot) when it has none; local scale scales the element and its children about its
// pivot. Rotation is not laid out.
//
// Rectangles are in window pixels, the origin at the upper-left corner and y growing downwards,
// as a window's mouse and touch coordinates are. Elements are drawn in hierarchy order: canvases
// by their sorting order and, among equals, as they come in the scene; then each canvas depth-first, a parent before its children and
// children in sibling order, so the last element drawn at a point is the one on top.

#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace ls {

class Canvas;
class Component;
class Engine;
class GameObject;

struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;  // upper-left corner and size
  [[nodiscard]] bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  [[nodiscard]] Vec2 centre() const { return {x + w / 2, y + h / 2}; }
};

// Get how many window pixels one canvas unit is at `window` size for a canvas designed at
// `reference`: the width and height ratios blended geometrically by `match` (0 width, 1 height).
[[nodiscard]] float canvasScaleFactor(Vec2 window, Vec2 reference, float match);

struct LaidOutElement {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;
  PixelRect rect;
  Vec2 scale{1, 1};  // window pixels per unit of this element (canvas scale times local scales)
  int depth = 0;     // 0 for the canvas itself
};

class CanvasLayout {
 public:
  // Lay out every active, enabled canvas of the engine's scene for a window of `width` x `height`.
  void build(const Engine& engine, int width, int height);
  void clear() { elements_.clear(); }

  // Get the elements in drawing order.
  [[nodiscard]] const std::vector<LaidOutElement>& elements() const { return elements_; }
  // Get the element of an object, or nullptr when it is not laid out (inactive, canvas off).
  [[nodiscard]] const LaidOutElement* find(const GameObject& object) const;

  // Get the topmost element at `point` that catches a pointer: an object with an enabled Image or
  // an interactive widget. Text alone does not catch it, so a label drawn over a button leaves the
  // button pressable. nullptr: nothing there.
  [[nodiscard]] const LaidOutElement* hit(Vec2 point) const;
  // Get the widget a press at `point` goes to: the interactive widget on the element hit or on its
  // nearest parent that has one (a press on a button's picture is the button's), or nullptr when
  // the topmost element has none (a panel drawn over the buttons under it).
  [[nodiscard]] Component* pressTarget(Vec2 point) const;

 private:
  struct Frame;
  void addCanvas(Canvas& canvas, Vec2 window);
  void addElement(GameObject& object, Canvas& canvas, const Frame& parent, int depth);

  std::vector<LaidOutElement> elements_;
};

// Get the interactive widget of an object (Button, Dropdown, Slider, Joystick or TouchPedal), or
// nullptr.
[[nodiscard]] Component* interactiveWidget(const GameObject& object);

// Check that a press at the middle of `widget`'s drawn rectangle, on the engine's screen, reaches
// it: it is laid out and not covered by an element drawn over it. `why` says what is in the way.
[[nodiscard]] bool pressReaches(const Component& widget, std::string* why = nullptr);

}  // namespace ls
