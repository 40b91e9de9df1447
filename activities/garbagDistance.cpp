/*
 * Compares the player's distance with two thresholds each frame and drives an animator flag, a
 * dust object and a shared count from the result. onStart finds the player and the animator by
 * name; without the player onUpdate does nothing, while a missing animator only drops the
 * animation. The count is a static of bedRoomDoorScript, so it is shared by the spots.
 */
#include "activities/garbagDistance.h"

#include "activities/bedRoomDoorScript.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void garbagDistance::reflect(ls::TypeBuilder<garbagDistance>& t) {
  t.field("player", &garbagDistance::player)
      .field("playerAnim", &garbagDistance::playerAnim)
      .field("dust", &garbagDistance::dust);
}
LS_REGISTER_COMPONENT(garbagDistance);

void garbagDistance::onStart() {
  player = engine().find("Dad Rigged Prefab");
  if (!player) log().warningf("cleaning: [{}] no active object named \"Dad Rigged Prefab\" to clean for", gameObject().path());
  ls::GameObject* controller = engine().find("ThirdPersonController");
  playerAnim = controller ? controller->getComponent<ls::Animator>() : nullptr;
  if (!playerAnim)
    log().warningf("cleaning: [{}] no Animator on an active object named \"ThirdPersonController\"", gameObject().path());
}

void garbagDistance::onUpdate() {
  if (!player) return;
  float d = ls::distance(player->position(), gameObject().position());
  if (d >= kCleaningDistance) return;  // the animation and the dust keep their last state
  if (d > kCleanedDistance) {
    if (playerAnim) playerAnim->SetBool("cleaning", true);
    if (dust) dust->setActive(true);
    return;
  }
  if (playerAnim) playerAnim->SetBool("cleaning", false);
  if (dust) dust->setActive(false);
  // Counted once because the spot goes inactive right after; otherwise each frame within 0.2 would
  // lower the count again.
  bedRoomDoorScript::dustCount -= 1;
  gameObject().setActive(false);
}
