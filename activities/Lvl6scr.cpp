/*
 * Filters trigger entries by tag and passes the outcome set in the scene to the game manager.
 */
#include "activities/Lvl6scr.h"

#include "mission/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/core/Reflection.h"

void Lvl6scr::reflect(ls::TypeBuilder<Lvl6scr>& t) { t.field("gamemanager", &Lvl6scr::gamemanager).field("go", &Lvl6scr::go); }
LS_REGISTER_COMPONENT(Lvl6scr);

void Lvl6scr::onTriggerEnter(ls::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  // The manager is looked up on each entry, and without one the entry has no effect.
  auto* gm = gamemanager ? gamemanager->getComponent<GameManager>() : nullptr;
  if (!gm) return;
  if (go)
    gm->onSuccess();
  else
    gm->onFail();
}
