/*
 * Copies one object's position to another once at start; if either reference is empty, nothing
 * moves.
 */
#include "activities/ChangePlayerPosition.h"

#include "platform/core/Reflection.h"

void ChangePlayerPosition::reflect(ls::TypeBuilder<ChangePlayerPosition>& t) {
  t.field("myPlayer", &ChangePlayerPosition::myPlayer).field("myPosition", &ChangePlayerPosition::myPosition);
}
LS_REGISTER_COMPONENT(ChangePlayerPosition);

void ChangePlayerPosition::onStart() {
  if (myPlayer && myPosition) myPlayer->setPosition(myPosition->position());
}
