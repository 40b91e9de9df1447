/*
 * Counts tagged trigger entries down from full health and reports the win to a GameManager on
 * another object.
 */
#include "activities/collisionchase.h"

#include "mission/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Slider.h"

void collisionchase::reflect(ls::TypeBuilder<collisionchase>& t) {
  t.field("health", &collisionchase::health).field("slid", &collisionchase::slid).field("levelupp", &collisionchase::levelupp);
}
LS_REGISTER_COMPONENT(collisionchase);

void collisionchase::onStart() {
  time().setTimeScale(1);
  // Replaces any value the scene stored in this reflected field.
  health = kHealth;
}

void collisionchase::onTriggerEnter(ls::Collider& other) {
  if (!other.gameObject().compareTag("criminal")) return;
  health -= kHit;
  if (slid) slid->setValue(static_cast<float>(health));
  log().infof("chase: [{}] health {}", gameObject().path(), health);
  // Equality needs kHealth to be a multiple of kHit: with hits of 30 the health would go from 10
  // to -20 and never win.
  if (health == 0) {
    if (auto* gm = levelupp ? levelupp->getComponent<GameManager>() : nullptr) gm->onSuccess();
    log().info("levelup");
  }
}
