/*
 * Drives a door by writing 1 or 0 to the integer parameter "door" of its Animator as colliders
 * enter, stay in and leave the volume. onStart fetches the Animator and the level. Each volume
 * event then goes through counts(), which matches the collider's tag against the player state at
 * that moment.
 */
#include "checkpoints/GarageDoorController.h"

#include "mission/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void GarageDoorController::reflect(ls::TypeBuilder<GarageDoorController>& t) {
  t.field("GarageDoor", &GarageDoorController::GarageDoor)
      .field("anim", &GarageDoorController::anim)
      .field("LM", &GarageDoorController::LM);
}
LS_REGISTER_COMPONENT(GarageDoorController);

namespace {
constexpr const char* kDoor = "door";
}

void GarageDoorController::onStart() {
  anim = GarageDoor ? GarageDoor->getComponent<ls::Animator>() : nullptr;
  if (!anim)
    log().errorf("garage: [{}] GarageDoor {} no Animator; the door cannot open", gameObject().path(),
                 GarageDoor ? "[" + GarageDoor->path() + "] has" : std::string("is not set, so there is"));
  findLevel();
}

void GarageDoorController::findLevel() {
  ls::GameObject* level = engine().findWithTag("LevelManager");
  LM = level ? level->getComponent<LevelManager>() : nullptr;
}

// Looks the level up again while LM is null, so a LevelManager found after start still works;
// warned_ limits the error to one line. A "PlayerVehicle" collider gives false while the state is
// onFoot.
bool GarageDoorController::counts(const ls::Collider& other) {
  if (!LM) findLevel();
  if (!LM) {
    if (!warned_)
      log().errorf("garage: [{}] no active object tagged \"LevelManager\" carries a LevelManager; nobody opens the door",
                   gameObject().path());
    warned_ = true;
    return false;
  }
  const ls::GameObject& o = other.gameObject();
  PlayerState state = LM->getPlayerState();
  return (o.compareTag("Player") && state == PlayerState::onFoot) ||
         (o.compareTag("PlayerVehicle") && state == PlayerState::onRide);
}

void GarageDoorController::onTriggerEnter(ls::Collider& other) {
  if (!counts(other) || !anim) return;
  if (anim->GetInteger(kDoor) != 1) {
    anim->SetInteger(kDoor, 1);
    log().info("enter");
  }
}

void GarageDoorController::onTriggerStay(ls::Collider& other) {
  if (!counts(other) || !anim) return;
  // Also opens the door for a collider whose entry did not count, such as a parked vehicle once
  // the state turns to onRide.
  anim->SetInteger(kDoor, 1);
  log().info("stay");
}

void GarageDoorController::onTriggerExit(ls::Collider& other) {
  if (!counts(other) || !anim) return;
  if (anim->GetInteger(kDoor) != 0) {
    anim->SetInteger(kDoor, 0);
    log().info("exit");
  }
}
