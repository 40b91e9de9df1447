#include "app/check/Checker.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace ls::app::check {
namespace {

// ---- a canvas inside another keeps the size it is given ----
//
// The canvases that cover the screen are the first down each branch; a canvas inside one is one
// of its elements, and without a RectTransform it is a 100 x 100 square about its parent's pivot.
// A child stretched over it (a backdrop, a full-screen button) then covers only that square: the
// screen under it shows through. Said once per canvas, naming the first child that stretches.

bool stretches(const GameObject& o) {
  const RectTransform* rt = o.getComponent<RectTransform>();
  return rt && rt->anchorMin == Vec2{0, 0} && rt->anchorMax == Vec2{1, 1};
}

void nestedCanvasesCoverWhatTheyHold(Checker& ck, const Scene& scene) {
  ck.forEach(scene, [&](const GameObject& o) {
    if (!o.getComponent<Canvas>() || o.getComponent<RectTransform>()) return;
    const GameObject* outer = o.parent();
    while (outer && !outer->getComponent<Canvas>()) outer = outer->parent();
    if (!outer) return;
    for (std::size_t i = 0; i < o.childCount(); ++i) {
      const GameObject& child = *o.child(i);
      if (!stretches(child)) continue;
      ck.warning(scene, o,
                 "canvas inside the canvas " + inQuotes(outer->path()) +
                     " has no RectTransform, so it is a 100 x 100 square in the middle of it and its stretched child " +
                     inQuotes(child.name()) +
                     " covers only that square; give it a RectTransform with anchorMin [0, 0], anchorMax [1, 1] and "
                     "sizeDelta [0, 0] to cover the screen");
      return;
    }
  });
}

}  // namespace

LIFESIM_SCENE_CHECK(60, nestedCanvasesCoverWhatTheyHold);

}  // namespace ls::app::check
