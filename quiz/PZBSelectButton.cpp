/*
 * Enabling records the current focus before moving it, updates can refill an empty one, and
 * RevertSelection restores the record; without a current event system, none of them does anything.
 */
#include "quiz/PZBSelectButton.h"

#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"

namespace Puzzlebox {

void PZBSelectButton::reflect(ls::TypeBuilder<PZBSelectButton>& t) {
  t.field("selectedButton", &PZBSelectButton::selectedButton)
      .field("previousButton", &PZBSelectButton::previousButton)
      .field("forceSelect", &PZBSelectButton::forceSelect)
      .op("RevertSelection", &PZBSelectButton::RevertSelection);
}
LS_REGISTER_COMPONENT(Puzzlebox::PZBSelectButton);

void PZBSelectButton::onEnable() {
  ls::EventSystem* events = ls::EventSystem::current(engine());
  if (!events) return;
  // Must be read before setSelected below, or the menu's own button would be recorded.
  previousButton = events->currentSelected();
  if (selectedButton) events->setSelected(selectedButton.get());
}

void PZBSelectButton::onUpdate() {
  if (!forceSelect) return;
  ls::EventSystem* events = ls::EventSystem::current(engine());
  // A focus moved to another object is left alone.
  if (events && !events->currentSelected()) events->setSelected(selectedButton.get());
}

void PZBSelectButton::RevertSelection() {
  if (ls::EventSystem* events = ls::EventSystem::current(engine())) events->setSelected(previousButton.get());
}

}  // namespace Puzzlebox
