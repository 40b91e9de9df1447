/*
 * Repeats the onhideControl call on each update, skipping frames that have no manager instance.
 */
#include "activities/doorOpen.h"

#include "mission/HUD_PopupManager.h"
#include "platform/core/Reflection.h"

void doorOpen::reflect(ls::TypeBuilder<doorOpen>&) {}
LS_REGISTER_COMPONENT(doorOpen);

void doorOpen::onUpdate() {
  if (HUD_PopupManager::Instance) HUD_PopupManager::Instance->onhideControl();
}
