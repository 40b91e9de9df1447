#pragma once
// The rectangle of an on-screen element: anchors in its parent's rectangle, a pivot and a size.
// The element's position is its object's local position, as for any object; the anchored
// position is that same position read from the anchors' reference point, so moving either moves
// both. The corner offsets are the rectangle's lower-left and upper-right corners relative to the
// anchors; setting one keeps the other corner where it is.
//
// The parent's rectangle is the parent's RectTransform, or the canvas's reference resolution when
// the parent holds a Canvas (platform/ui/CanvasLayout.h maps that to the window); an element with neither above it measures against an empty rectangle.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

class RectTransform final : public Component {
 public:
  static void reflect(TypeBuilder<RectTransform>& t);

  Vec2 anchorMin{0.5f, 0.5f};  // lower-left anchor, as a fraction of the parent's rectangle
  Vec2 anchorMax{0.5f, 0.5f};  // upper-right anchor
  Vec2 pivot{0.5f, 0.5f};      // the point of the rectangle its position refers to
  Vec2 sizeDelta{100, 100};    // the size beyond the anchors' span (the size itself when they meet)

  // position
  [[nodiscard]] Vec2 anchoredPosition() const;  // Get the position relative to the anchors.
  void setAnchoredPosition(Vec2 p);             // Move the element (its object's local x and y).
  // corners
  [[nodiscard]] Vec2 offsetMin() const;  // Get the lower-left corner relative to the lower-left anchor.
  [[nodiscard]] Vec2 offsetMax() const;  // Get the upper-right corner relative to the upper-right anchor.
  void setOffsetMin(Vec2 v);             // Move the lower-left corner; the upper-right one stays.
  void setOffsetMax(Vec2 v);             // Move the upper-right corner; the lower-left one stays.
  // size
  [[nodiscard]] Vec2 size() const;       // Get the rectangle's width and height.
  // Get the width and height of the rectangle this element is anchored in.
  [[nodiscard]] Vec2 parentSize() const;

 private:
  [[nodiscard]] Vec2 parentPivot() const;
  [[nodiscard]] Vec2 anchorReference() const;  // the anchors' reference point in the parent's space
};

}  // namespace ls
