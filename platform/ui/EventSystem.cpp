#include "platform/ui/EventSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ls {

void StandaloneInputModule::reflect(TypeBuilder<StandaloneInputModule>&) {}
LS_REGISTER_COMPONENT(StandaloneInputModule);

void EventSystem::reflect(TypeBuilder<EventSystem>& t) { t.field("firstSelected", &EventSystem::firstSelected); }
LS_REGISTER_COMPONENT(EventSystem);

void EventSystem::onStart() {
  if (!selected_ && firstSelected) selected_ = firstSelected;
}

void EventSystem::setSelected(GameObject* object) { selected_ = object; }

StandaloneInputModule* EventSystem::standaloneInputModule() const { return getComponent<StandaloneInputModule>(); }

EventSystem* EventSystem::current(const Engine& engine) {
  for (EventSystem* e : engine.findObjectsOfType<EventSystem>())
    if (e->enabled()) return e;
  return nullptr;
}

}  // namespace ls
