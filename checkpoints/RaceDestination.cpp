/*
 * Looks the level up once at start and reports the race lost to it when the rival's collider
 * arrives.
 */
#include "checkpoints/RaceDestination.h"

#include "mission/LevelManager.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void RaceDestination::reflect(ls::TypeBuilder<RaceDestination>& t) { t.field("LM", &RaceDestination::LM); }
LS_REGISTER_COMPONENT(RaceDestination);

void RaceDestination::onStart() {
  ls::GameObject* level = engine().findWithTag("LevelManager");
  LM = level ? level->getComponent<LevelManager>() : nullptr;
  if (!LM)
    log().errorf("race: [{}] no active object tagged \"LevelManager\" carries a LevelManager; the rival cannot win",
                 gameObject().path());
}

void RaceDestination::onTriggerEnter(ls::Collider& other) {
  log().info(other.gameObject().name());
  // The tag is read from the collider's own object. Without a level the arrival is still logged,
  // but nothing fails.
  if (other.gameObject().compareTag("Rival") && LM) LM->Failed();
}
