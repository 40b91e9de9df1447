/*
 * Enables an animator at start and sets a timer, by op name, that later reports success to the
 * game manager.
 */
#include "activities/Lvl4scr.h"

#include "mission/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflection.h"

void Lvl4scr::reflect(ls::TypeBuilder<Lvl4scr>& t) {
  t.field("gamemanager", &Lvl4scr::gamemanager).field("flaganimator", &Lvl4scr::flaganimator).op("win", &Lvl4scr::win);
}
LS_REGISTER_COMPONENT(Lvl4scr);

void Lvl4scr::onStart() {
  if (auto* flag = flaganimator ? flaganimator->getComponent<ls::Animator>() : nullptr) flag->setEnabled(true);
  schedule("win", kWinAfter);
}

void Lvl4scr::win() {
  // The manager is looked up when the timer fires; without the object or its component the call
  // does nothing.
  if (auto* gm = gamemanager ? gamemanager->getComponent<GameManager>() : nullptr) gm->onSuccess();
}
