/*
 * Computes the window pixels each shown UI element covers and finds what a press at a point
 * reaches. build() stores elements in drawing order, parents before their children and canvases by
 * sortingOrder; hit() reads that list backwards to meet the topmost first, and pressTarget()
 * climbs from there to a widget. pressReaches() builds a fresh layout to test one widget. A layout
 * is a snapshot holding raw pointers: build it again after the scene or window changes.
 */
#include "platform/ui/CanvasLayout.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchPedal.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ls {
namespace {

Vec2 layoutMul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

// A laid-out parent as its children measure against it: its pivot point in window pixels with y
// growing upwards, its pivot, its pixels per unit, and its size in its own units both at the
// canvas's reference resolution (where the scene's positions were set) and in this window.
struct CanvasLayout::Frame {
  Vec2 pivotPx;
  Vec2 pivot{0.5f, 0.5f};
  Vec2 scale{1, 1};
  Vec2 sizeAtReference, sizeNow;
  float windowHeight = 0;
};

float canvasScaleFactor(Vec2 window, Vec2 reference, float match) {
  // Sizes of 0 or less have no usable ratio or logarithm, so the scale falls back to 1.
  if (reference.x <= 0 || reference.y <= 0 || window.x <= 0 || window.y <= 0) return 1;
  float m = std::clamp(match, 0.0f, 1.0f);
  // Blending logarithms makes opposite changes cancel: twice the width and half the height give 1
  // at match 0.5. For 2560x720 against 1280x720 the logs are 1 and 0, so the scale is about 1.41.
  float lw = std::log2(window.x / reference.x), lh = std::log2(window.y / reference.y);
  return std::exp2(lw + (lh - lw) * m);
}

Component* interactiveWidget(const GameObject& object) {
  // The order decides when an object has several widgets. Enabled state is ignored here and left
  // to the callers, so a disabled Button hides a Slider beside it.
  if (auto* b = object.getComponent<Button>()) return b;
  if (auto* d = object.getComponent<Dropdown>()) return d;
  if (auto* s = object.getComponent<Slider>()) return s;
  if (auto* j = object.getComponent<Joystick>()) return j;
  if (auto* p = object.getComponent<TouchPedal>()) return p;
  return nullptr;
}

void CanvasLayout::build(const Engine& engine, int width, int height) {
  elements_.clear();
  Vec2 window{static_cast<float>(width), static_cast<float>(height)};
  // The first canvas down each branch covers the screen; canvases inside it are its elements.
  std::vector<Canvas*> roots;
  std::function<void(GameObject&)> visit = [&](GameObject& o) {
    if (auto* c = o.getComponent<Canvas>()) {
      if (c->enabled()) roots.push_back(c);
      // Returns for a disabled canvas too, so nothing beneath it is laid out.
      return;
    }
    for (GameObject* child : o.children())
      if (child->activeSelf()) visit(*child);
  };
  for (GameObject* r : engine.roots())
    if (r->activeInHierarchy()) visit(*r);
  // Stability keeps scene order among equal sorting orders.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : roots) addCanvas(*c, window);
}

void CanvasLayout::addCanvas(Canvas& canvas, Vec2 window) {
  GameObject& o = canvas.gameObject();
  float s = canvasScaleFactor(window, canvas.referenceResolution, canvas.matchWidthOrHeight);
  // The canvas's own entry has depth 0, which hit() skips; otherwise it would catch presses across
  // the whole window.
  elements_.push_back({&o, &canvas, PixelRect{0, 0, window.x, window.y}, {s, s}, 0});
  Frame root;
  root.pivotPx = window * 0.5f;
  root.scale = {s, s};
  root.sizeAtReference = canvas.referenceResolution;
  // Window size in canvas units. At scale 1 a 1600-pixel window is 1600 units wide, even if the
  // reference is 1280.
  root.sizeNow = window * (1.0f / s);
  root.windowHeight = window.y;
  for (GameObject* child : o.children())
    if (child->activeSelf()) addElement(*child, canvas, root, 1);
}

void CanvasLayout::addElement(GameObject& object, Canvas& canvas, const Frame& parent, int depth) {
  // A disabled nested canvas hides its subtree. Elements under an enabled one still record the
  // outer canvas.
  if (auto* nested = object.getComponent<Canvas>(); nested && !nested->enabled()) return;
  RectTransform defaults;
  const RectTransform* rt = object.getComponent<RectTransform>();
  // Without a RectTransform, the default values lay the object out.
  if (!rt) rt = &defaults;
  // Zero where both anchors coincide, leaving sizeDelta as the size; 1 stretches with the parent.
  Vec2 span = rt->anchorMax - rt->anchorMin;
  Vec2 anchorAtPivot = rt->anchorMin + layoutMul(span, rt->pivot);
  Vec3 lp = object.localPosition();
  // The scene's position was set at the reference size: it keeps its distance from the anchors.
  Vec2 fromAnchors = Vec2{lp.x, lp.y} - layoutMul(anchorAtPivot - parent.pivot, parent.sizeAtReference);
  // For a right-edge anchor, a centred parent pivot and a reference width of 1280, position 600
  // lies 40 short of the edge (600 - 640). In a parent now 1600 wide it becomes 800 - 40 = 760,
  // still 40 short.
  Vec2 fromParentPivot = layoutMul(anchorAtPivot - parent.pivot, parent.sizeNow) + fromAnchors;

  Frame self;
  Vec3 localScale = object.localScale();
  self.scale = layoutMul(parent.scale, Vec2{localScale.x, localScale.y});
  // The offset is in the parent's units, so the parent's scale applies; the object's own scale
  // affects its size and its children.
  self.pivotPx = parent.pivotPx + layoutMul(fromParentPivot, parent.scale);
  self.pivot = rt->pivot;
  self.sizeAtReference = rt->sizeDelta + layoutMul(span, parent.sizeAtReference);
  self.sizeNow = rt->sizeDelta + layoutMul(span, parent.sizeNow);
  self.windowHeight = parent.windowHeight;

  Vec2 sizePx = layoutMul(self.sizeNow, self.scale);
  // Corner with y growing upwards; the rectangle below flips it. In a 720-pixel window, an element
  // from 100 to 150 up starts at y 570.
  Vec2 minUp = self.pivotPx - layoutMul(self.pivot, sizePx);
  // A negative scale or size mirrors the element; its rectangle covers the same pixels.
  PixelRect rect{std::min(minUp.x, minUp.x + sizePx.x), parent.windowHeight - std::max(minUp.y, minUp.y + sizePx.y),
                 std::abs(sizePx.x), std::abs(sizePx.y)};
  // Added before its children, so they count as drawn over it.
  elements_.push_back({&object, &canvas, rect, {std::abs(self.scale.x), std::abs(self.scale.y)}, depth});

  for (GameObject* child : object.children())
    if (child->activeSelf()) addElement(*child, canvas, self, depth + 1);
}

const LaidOutElement* CanvasLayout::find(const GameObject& object) const {
  // Gives nullptr for an object that was not laid out, such as an inactive one.
  for (const LaidOutElement& e : elements_)
    if (e.object == &object) return &e;
  return nullptr;
}

const LaidOutElement* CanvasLayout::hit(Vec2 point) const {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    if (it->depth == 0 || !it->rect.contains(point)) continue;
    const GameObject& o = *it->object;
    const Image* image = o.getComponent<Image>();
    const Component* widget = interactiveWidget(o);
    // An element without an enabled image or widget lets the press through to what lies beneath.
    // The returned pointer is valid until the next build().
    if ((image && image->enabled()) || (widget && widget->enabled())) return &*it;
  }
  return nullptr;
}

Component* CanvasLayout::pressTarget(Vec2 point) const {
  const LaidOutElement* e = hit(point);
  if (!e) return nullptr;
  // Lets an icon inside a button press that button. Disabled widgets are passed over, and the
  // canvas object itself is still tested before the climb stops.
  for (GameObject* o = e->object; o; o = o->parent()) {
    if (Component* w = interactiveWidget(*o); w && w->enabled()) return w;
    if (o == &e->canvas->gameObject()) break;
  }
  return nullptr;
}

bool pressReaches(const Component& widget, std::string* why) {
  // Returns false so that a refusal is one statement; `why` may be null.
  auto say = [&](std::string s) {
    if (why) *why = std::move(s);
    return false;
  };
  // A widget outside any canvas has no place on the screen to be covered at.
  if (!canvasOf(widget.gameObject())) return true;
  const Screen& screen = widget.engine().screen();
  CanvasLayout layout;
  layout.build(widget.engine(), screen.width(), screen.height());
  const LaidOutElement* e = layout.find(widget.gameObject());
  if (!e) return say("it is not on the screen");
  // The middle alone is tested: a widget covered there is refused even if its edges are free.
  Vec2 at = e->rect.centre();
  if (at.x < 0 || at.y < 0 || at.x >= static_cast<float>(screen.width()) || at.y >= static_cast<float>(screen.height()))
    return say("it is off the screen");
  Component* target = layout.pressTarget(at);
  if (target == &widget) return true;
  // Asks again without the climb, to tell an empty spot from an element in the way, which may be a
  // plain image.
  const LaidOutElement* top = layout.hit(at);
  if (!top) return say("a press at its middle reaches nothing");
  return say("it is covered by " + top->object->path());
}

}  // namespace ls
