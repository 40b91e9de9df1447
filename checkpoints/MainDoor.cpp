/*
 * Drives one integer animator parameter from the volume events: entering writes the configured
 * value at once, leaving starts a routine that writes 0 after a wait.
 */
#include "checkpoints/MainDoor.h"

#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

void MainDoor::reflect(ls::TypeBuilder<MainDoor>& t) {
  t.field("MainDoorAnim", &MainDoor::MainDoorAnim).field("value", &MainDoor::value);
}
LS_REGISTER_COMPONENT(MainDoor);

namespace {
constexpr const char* kParameter = "MainDoor";
constexpr double kCloseAfter = 3;
}  // namespace

void MainDoor::onStart() {
  MainDoorAnim = gameObject().getComponentInParent<ls::Animator>();
  if (!MainDoorAnim)
    log().errorf("door: [{}] no Animator on the door or above it; the door cannot open", gameObject().path());
}

void MainDoor::onTriggerEnter(ls::Collider&) {
  if (MainDoorAnim) MainDoorAnim->SetInteger(kParameter, value);
}

void MainDoor::onTriggerExit(ls::Collider&) { startRoutine(closeLater(), "closeLater"); }

ls::Routine MainDoor::closeLater() {
  co_await ls::wait(kCloseAfter);
  // Tested after the wait because play goes on meanwhile. Exits at 0 s and 2 s write 0 at 3 s and
  // 5 s.
  if (MainDoorAnim) MainDoorAnim->SetInteger(kParameter, 0);
}
