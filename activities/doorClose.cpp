/*
 * Makes one onshowcontrol call at start, or none when there is no manager instance.
 */
#include "activities/doorClose.h"

#include "mission/HUD_PopupManager.h"
#include "platform/core/Reflection.h"

void doorClose::reflect(ls::TypeBuilder<doorClose>&) {}
LS_REGISTER_COMPONENT(doorClose);

void doorClose::onStart() {
  if (HUD_PopupManager::Instance) HUD_PopupManager::Instance->onshowcontrol();
}
