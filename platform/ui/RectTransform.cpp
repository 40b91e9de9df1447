/*
 * Converts between an object's local position, measured from its parent's pivot, and positions and
 * corners measured from its anchors. parentSize and parentPivot describe the parent's rectangle,
 * and anchorReference combines them into the point that the anchored position and offsets are
 * computed from. Nothing is cached, so size() may climb a chain of parents, and editing an anchor
 * shifts the derived values while the local position stays.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ls {
namespace {

Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("sizeDelta", &RectTransform::sizeDelta);
}
LS_REGISTER_COMPONENT(RectTransform);

Vec2 RectTransform::parentSize() const {
  GameObject* p = gameObject().parent();
  if (!p) return {};
  // A canvas that covers the screen is measured at its reference resolution, whatever the window:
  // the game reads the same sizes with or without one (CanvasLayout maps them to the window).
  if (auto* c = p->getComponent<Canvas>(); c && !p->getComponent<RectTransform>()) return c->referenceResolution;
  // This also serves a canvas that has its own RectTransform.
  if (auto* r = p->getComponent<RectTransform>()) return r->size();
  return {};
}

Vec2 RectTransform::parentPivot() const {
  GameObject* p = gameObject().parent();
  if (p && !p->getComponent<Canvas>())
    if (auto* r = p->getComponent<RectTransform>()) return r->pivot;
  // A parent holding a Canvas counts as centred, even if its RectTransform has another pivot.
  return {0.5f, 0.5f};
}

// Anchors spanning 0 to 1 of an 800-wide parent with a sizeDelta of -20 give a width of 780.
Vec2 RectTransform::size() const { return sizeDelta + mul(anchorMax - anchorMin, parentSize()); }

Vec2 RectTransform::anchorReference() const {
  Vec2 ps = parentSize();
  // The parent's lower-left corner seen from its pivot: (-400, -300) for a centred 800 x 600
  // parent, which puts an anchor at (0, 1) at (-400, 300).
  Vec2 parentMin = mul(parentPivot(), ps) * -1.0f;
  Vec2 anchorAtPivot{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                     anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
  return parentMin + mul(anchorAtPivot, ps);
}

Vec2 RectTransform::anchoredPosition() const {
  Vec3 p = gameObject().localPosition();
  return Vec2{p.x, p.y} - anchorReference();
}

void RectTransform::setAnchoredPosition(Vec2 a) {
  Vec2 p = anchorReference() + a;
  Vec3 local = gameObject().localPosition();
  gameObject().setLocalPosition({p.x, p.y, local.z});
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - mul(sizeDelta, pivot); }

Vec2 RectTransform::offsetMax() const { return anchoredPosition() + mul(sizeDelta, Vec2{1, 1} - pivot); }

void RectTransform::setOffsetMin(Vec2 v) {
  // The opposite corner is read before sizeDelta changes, because it depends on it.
  Vec2 max = offsetMax();
  sizeDelta = max - v;
  setAnchoredPosition(v + mul(sizeDelta, pivot));
}

void RectTransform::setOffsetMax(Vec2 v) {
  Vec2 min = offsetMin();
  sizeDelta = v - min;
  setAnchoredPosition(min + mul(sizeDelta, pivot));
}

}  // namespace ls
