/*
 * Checks the entering object's tag against three separate cases.
 */
#include "activities/setoff.h"

#include "platform/physics/Collider.h"
#include "platform/core/Reflection.h"

void setoff::reflect(ls::TypeBuilder<setoff>& t) { t.field("boy", &setoff::boy).field("girl", &setoff::girl); }
LS_REGISTER_COMPONENT(setoff);

void setoff::onTriggerEnter(ls::Collider& other) {
  const ls::GameObject& entering = other.gameObject();
  // The tag only selects the case; what gets hidden is the object set in the scene, and an empty
  // reference is skipped.
  if (entering.compareTag("b") && boy) boy->setActive(false);
  if (entering.compareTag("g") && girl) girl->setActive(false);
  if (entering.compareTag("boxx")) gameObject().setActive(false);
}
