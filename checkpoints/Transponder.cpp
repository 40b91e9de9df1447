/*
 * Runs a teleport as one timed routine. The trigger lets only the player through and starts the
 * routine, which covers the screen, moves the player, swaps the environments, hands the chain on
 * and uncovers. The HUD found at start is used only for its fader, so without it the same steps
 * run at the same times, unfaded.
 */
#include "checkpoints/Transponder.h"

#include "checkpoints/CheckPointSystem.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/services/ScreenFader.h"

void Transponder::reflect(ls::TypeBuilder<Transponder>& t) {
  t.field("TargetLocation", &Transponder::TargetLocation)
      .field("LM", &Transponder::LM)
      .field("OldEnv", &Transponder::OldEnv)
      .field("NewEnv", &Transponder::NewEnv)
      .op("ActivateNext", &Transponder::ActivateNext);
}
LS_REGISTER_COMPONENT(Transponder);

namespace {
constexpr float kFadeSeconds = 1;
constexpr double kHalfCover = 0.5;
}  // namespace

void Transponder::onStart() {
  ls::GameObject* manager = engine().findWithTag("GameManager");
  LM = manager ? manager->getComponent<LevelManager>() : nullptr;
  hud_ = manager ? manager->getComponent<HUD_PopupManager>() : nullptr;
  if (!hud_)
    log().errorf("transponder: [{}] no active object tagged \"GameManager\" carries the HUD; the teleport will not fade",
                 gameObject().path());
}

void Transponder::onTriggerEnter(ls::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  startRoutine(Transpond(&other), "Transpond");
}

ls::Routine Transponder::Transpond(ls::Ref<ls::Collider> other) {
  fade(true);
  // The two waits of 0.5 s add up to the 1 s fade: the move and swap come at 0.5 s, the hand-over
  // at 1 s.
  co_await ls::wait(kHalfCover);
  if (!TargetLocation) {
    log().errorf("transponder: [{}] TargetLocation is not set; the player stays where it is", gameObject().path());
  } else if (other) {
    ls::GameObject& p = other->gameObject();
    p.setPosition(TargetLocation->position());
    p.setRotation(TargetLocation->rotation());
  }
  swapEnvironments();
  co_await ls::wait(kHalfCover);
  // No wait may come between these two calls: the hand-over makes this checkpoint leave, and a
  // routine suspended after that might not resume to uncover the screen.
  ActivateNext();
  fade(false);
}

void Transponder::swapEnvironments() {
  // With OldEnv on and NewEnv off, the first teleport shows NewEnv; a second one finds the reverse
  // and swaps back.
  if (!OldEnv || !NewEnv) return;
  // Only one shown: swap them. Both shown, or both hidden: leave them.
  if (!NewEnv->activeInHierarchy() && OldEnv->activeSelf()) {
    NewEnv->setActive(true);
    OldEnv->setActive(false);
  } else if (NewEnv->activeInHierarchy() && !OldEnv->activeSelf()) {
    NewEnv->setActive(false);
    OldEnv->setActive(true);
  }
}

void Transponder::fade(bool cover) {
  ls::ScreenFader* f = hud_ ? hud_->fader.get() : nullptr;
  if (!f) return;
  if (cover)
    f->FadeIn(kFadeSeconds);
  else
    f->FadeOut(kFadeSeconds);
}

void Transponder::ActivateNext() { handOverInChain(gameObject()); }
