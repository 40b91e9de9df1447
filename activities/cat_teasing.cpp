/*
 * Moves the cat directly in each update, around one target position, newPos. Standing exactly on
 * it counts as resting, and only then can a tease pick a new target. The order within a frame
 * matters: pick, react, run, leave, and finally settle the animation from where the cat ended up.
 */
#include "activities/cat_teasing.h"

#include "activities/Facing.h"
#include "mission/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void cat_teasing::reflect(ls::TypeBuilder<cat_teasing>& t) {
  t.field("count", &cat_teasing::count)
      .field("anim", &cat_teasing::anim)
      .field("newPos", &cat_teasing::newPos)
      .field("eventCam", &cat_teasing::eventCam)
      .field("playerPos", &cat_teasing::playerPos)
      .field("playerAnim", &cat_teasing::playerAnim);
}
LS_REGISTER_COMPONENT(cat_teasing);

void cat_teasing::onStart() {
  count = kTeases;
  anim = getComponent<ls::Animator>();
  // Its own position becomes the target, so the cat counts as resting from the first frame.
  newPos = gameObject().position();
}

void cat_teasing::onUpdate() {
  if (!playerPos) return;
  ls::GameObject& cat = gameObject();
  const float dt = time().deltaTime();
  const ls::Vec3 player = playerPos->position();

  // tease: only a resting cat
  if (ls::distance(player, cat.position()) < kTeaseDistance && cat.position() == newPos) {
    // Both ends are included, so x is a whole number from 195 to 204 and z one from 11 to 24.
    int x = random().rangeInclusive(195, 204);
    int z = random().rangeInclusive(11, 24);
    // A target away from the cat ends its rest, so a player who stays near does not use up a tease
    // each frame.
    newPos = {static_cast<float>(x), 0, static_cast<float>(z)};
    if (playerAnim) playerAnim->SetTrigger("handSword");
    if (anim) anim->SetTrigger("walk");
    --count;
  }

  // react: in every state
  if (ls::distance(player, cat.position()) < kReactDistance) {
    if (anim) anim->SetTrigger("jump");
    activities::turnToward(cat, player - cat.position(), kTurnToPlayer * dt);
  }

  // run: also while walking away, where the faster push toward the exit wins
  cat.setPosition(ls::moveTowards(cat.position(), newPos, kRunSpeed * dt));
  // Comes after the turn to the player. For a resting cat this direction is zero, so it goes on
  // facing the player.
  activities::turnToward(cat, newPos - cat.position(), kTurnToTarget * dt);

  // The count reaches zero in the same frame as the fifth tease, so the cat starts to leave at
  // once, without finishing that run.
  if (count == 0) {
    // In a 0.02 s frame the run moves up to 0.04 toward newPos and this up to 0.08 toward the
    // exit.
    cat.setPosition(ls::moveTowards(cat.position(), kExit, kWalkAwaySpeed * dt));
    activities::turnToward(cat, kExit - cat.position(), kTurnToTarget * dt);
    if (anim) anim->SetBool("walk", true);
    if (!successReported_) {
      successReported_ = true;
      if (GameManager::Instance) GameManager::Instance->onSuccess();
      if (eventCam) eventCam->setActive(true);
    }
  }

  // The exact comparison relies on moveTowards landing on its target in the last step.
  if (cat.position() == newPos && anim) anim->SetBool("walk", false);
}
