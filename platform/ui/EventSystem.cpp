/*
 * Moves the UI focus between buttons on d-pad key presses. onUpdate turns each key into a screen
 * direction; moveFocus then lays out the canvases afresh, gathers the buttons a press would reach,
 * scores them and hands the best one to setSelected. The focus starts at firstSelected unless
 * something is already selected when onStart runs.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"

#include <cmath>
#include <limits>

namespace ls {

void StandaloneInputModule::reflect(TypeBuilder<StandaloneInputModule>&) {}
LS_REGISTER_COMPONENT(StandaloneInputModule);

void EventSystem::reflect(TypeBuilder<EventSystem>& t) { t.field("firstSelected", &EventSystem::firstSelected); }
LS_REGISTER_COMPONENT(EventSystem);

void EventSystem::onStart() {
  if (!selected_ && firstSelected) selected_ = firstSelected;
}

void EventSystem::setSelected(GameObject* object) { selected_ = object; }

void EventSystem::onUpdate() {
  const Input& in = input();
  if (in.getKeyDown("DPadUp")) moveFocus(0, -1);
  if (in.getKeyDown("DPadDown")) moveFocus(0, 1);
  if (in.getKeyDown("DPadLeft")) moveFocus(-1, 0);
  if (in.getKeyDown("DPadRight")) moveFocus(1, 0);
}

bool EventSystem::moveFocus(int dx, int dy) {
  const Screen& screen = engine().screen();
  CanvasLayout layout;
  layout.build(engine(), screen.width(), screen.height());
  // The buttons a press would reach now, in drawing order.
  std::vector<const LaidOutElement*> usable;
  // The pointers kept in usable, from and best refer to the layout's own elements, so the layout
  // must not be rebuilt or cleared before the choice is made.
  for (const LaidOutElement& e : layout.elements()) {
    auto* b = e.object->getComponent<Button>();
    if (b && b->canBePressed() && layout.pressTarget(e.rect.centre()) == b) usable.push_back(&e);
  }
  if (usable.empty()) return false;
  const LaidOutElement* from = selected_ ? layout.find(*selected_) : nullptr;
  const LaidOutElement* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  if (!from) {
    for (const LaidOutElement* e : usable) {
      // A pixel down costs as much as four pixels across: a button at (300, 0) scores 300 and
      // beats one at (0, 100), which scores 400.
      float score = e->rect.y * 4 + e->rect.x;  // reading order: top rows first
      if (score < bestScore) bestScore = score, best = e;
    }
  } else {
    Vec2 a = from->rect.centre();
    for (const LaidOutElement* e : usable) {
      if (e == from) continue;
      Vec2 d = e->rect.centre() - a;
      float along = d.x * static_cast<float>(dx) + d.y * static_cast<float>(dy);
      float across = std::abs(d.x * static_cast<float>(dy)) + std::abs(d.y * static_cast<float>(dx));
      // Candidates level with or behind the focus drop out, as do those more than twice as far
      // sideways as ahead. Moving right, an offset of (100, 40) scores 100 + 2 * 40 = 180 and
      // loses to (150, 0), which scores 150.
      if (along <= 0.5f || across > along * 2) continue;  // within a cone about the direction
      float score = along + across * 2;
      if (score < bestScore) bestScore = score, best = e;
    }
  }
  if (!best) return false;
  setSelected(best->object);
  return true;
}

StandaloneInputModule* EventSystem::standaloneInputModule() const { return getComponent<StandaloneInputModule>(); }

EventSystem* EventSystem::current(const Engine& engine) {
  for (EventSystem* e : engine.findObjectsOfType<EventSystem>())
    if (e->enabled()) return e;
  return nullptr;
}

}  // namespace ls
