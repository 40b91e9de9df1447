/*
 * Makes a single onhideControl call at start; without a manager instance at that moment it is not
 * retried.
 */
#include "activities/forbtnslidercheck.h"

#include "mission/HUD_PopupManager.h"
#include "platform/core/Reflection.h"

void forbtnslidercheck::reflect(ls::TypeBuilder<forbtnslidercheck>&) {}
LS_REGISTER_COMPONENT(forbtnslidercheck);

void forbtnslidercheck::onStart() {
  if (HUD_PopupManager::Instance) HUD_PopupManager::Instance->onhideControl();
}
