/*
 * Adds a fixed step to a progress value on each press and mirrors it on a slider. Stepping and
 * finishing are two separate tests in one call, so the press that fills the bar also ends the
 * task.
 */
#include "activities/levelthingsworking.h"

#include "mission/HUD_PopupManager.h"
#include "platform/ui/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Slider.h"
#include "platform/core/NumberText.h"

void levelthingsworking::reflect(ls::TypeBuilder<levelthingsworking>& t) {
  t.field("workinganim", &levelthingsworking::workinganim)
      .field("playtask", &levelthingsworking::playtask)
      .field("slide", &levelthingsworking::slide)
      .field("currentValue", &levelthingsworking::currentValue)
      .op("starttask", &levelthingsworking::starttask);
}
LS_REGISTER_COMPONENT(levelthingsworking);

void levelthingsworking::starttask() {
  // An exact test: the sum of twenty steps passes 1 without ever equalling it.
  if (currentValue != 1.0f) {
    currentValue += kStep;
    if (HUD_PopupManager::Instance) HUD_PopupManager::Instance->onhideControl();
    if (slide) slide->setValue(currentValue);
  }
  // Not an else of the step above: the last press hides the controls there and gives them back
  // here, and this order leaves them shown.
  if (currentValue >= 1.0f) {
    if (HUD_PopupManager::Instance) HUD_PopupManager::Instance->onshowcontrol();
    // playtask and slide refer to components, so the objects that carry them are switched off.
    if (playtask) playtask->gameObject().setActive(false);
    if (slide) slide->gameObject().setActive(false);
    if (workinganim) workinganim->setActive(false);
  }
  log().infof("press-to-fill: [{}] progress {} slider {}", gameObject().path(), ls::formatNumber(currentValue),
              slide ? ls::formatNumber(slide->value()) : std::string("none"));
}
