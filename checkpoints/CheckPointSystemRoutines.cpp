// The timed routines of CheckPointSystem, one per kind of action. Each starts inside PerformAction
// and runs its first step at once; every value is read from the checkpoint's fields when a step
// uses it. A routine ends with the hand-over (or, for objective tasks, with TaskOK, which hands
// over too); removing the checkpoint at the end of that frame ends whatever still runs.
#include "checkpoints/CheckPointSystem.h"

#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/ScreenFader.h"

namespace {

constexpr double kPlaceWait = 0.1;        // each placing step of a Simple checkpoint
constexpr double kPickPlaceWait = 0.35;   // each placing step of PickORPlace
constexpr float kCrossFade = 0.1f;        // seconds, fixed time
constexpr int kActionLayer = 5;           // the player animator's layer for action animations
constexpr float kFadeSeconds = 1;

}  // namespace

ls::Routine CheckPointSystem::poscheck() {
  log().info("rotation");
  if (PostionToCheckpoint) {
    placePlayer(gameObject().position(), true);  // the player keeps its own height
    co_await ls::wait(kPlaceWait);
  }
  if (RotationToCheckpoint) {
    turnPlayer();
    co_await ls::wait(kPlaceWait);
  }
  giveBackButtonControls();
  ActivateNextCheckPoint();
}

ls::Routine CheckPointSystem::ObjectiveCompletion() {
  if (ls::GameObject* first = gameObject().child(0))
    engine().destroy(first);
  else
    log().errorf("checkpoint: [{}] an ObjectiveTask checkpoint needs a child 0 to remove", gameObject().path());

  switch (objectiveTaskType) {
    case ObjectiveTaskType::None:
      TaskOK();
      co_return;

    case ObjectiveTaskType::PickORPlace:
      if (!firedByWalkingPlayer()) co_return;
      log().info(player()->name());
      // TaskOK runs side by side with the steps below; when it comes first the hand-over removes
      // the checkpoint and the swap never happens.
      schedule("TaskOK", ObjectiveCompletionDelay);
      if (PostionToCheckpoint) {
        log().info("rotation");
        placePlayer(gameObject().position(), false);
        co_await ls::wait(kPickPlaceWait);
      }
      if (RotationToCheckpoint) {
        turnPlayer();
        co_await ls::wait(kPickPlaceWait);
      }
      if (ls::Animator* a = playerAnimator()) a->Play(ActionAnimationName, kActionLayer);
      co_await ls::wait(ActionDelay);
      pickOrPlaceSwap();
      co_return;

    case ObjectiveTaskType::OnlyAnimation:
      if (!firedByWalkingPlayer()) co_return;
      onlyAnimation();
      co_return;

    case ObjectiveTaskType::CallAFunction:
      // Due in this frame, while the checkpoint leaves at its end: a call already due still runs once.
      schedule(funcionname, 0);
      // Whatever the name does, the hand-over is here: the controls the action button took come back.
      giveBackButtonControls();
      ActivateNextCheckPoint();
      co_return;

    default:
      log().warningf("checkpoint: [{}] objectiveTaskType {} is no kind of task; nothing more happens",
                     gameObject().path(), static_cast<int>(objectiveTaskType));
      co_return;
  }
}

ls::Routine CheckPointSystem::playcutscene() {
  hideControls();
  if (inGameCutScene)
    inGameCutScene->setActive(true);
  else
    log().warningf("checkpoint: [{}] a Cutscene checkpoint without inGameCutScene: only the wait plays", gameObject().path());
  co_await ls::wait(waitTime);
  if (inGameCutScene) inGameCutScene->setActive(false);
  showControls();
  ActivateNextCheckPoint();
}

ls::Routine CheckPointSystem::startdialogue() {
  hideControls();
  if (dialogueinput)
    dialogueinput->setActive(true);
  else
    log().warningf("checkpoint: [{}] a Dialogue checkpoint without dialogueinput: only the wait plays", gameObject().path());
  if (LM) LM->UseTimer = false;
  if (ls::GameObject* first = gameObject().child(0))
    first->setActive(false);
  else
    log().errorf("checkpoint: [{}] a Dialogue checkpoint needs a child 0 to switch off", gameObject().path());
  co_await ls::wait(dialoguetime);
  // The countdown comes back only in a level that has one: switching it on in a level without a
  // countdown would fail the level at once.
  if (!usetimer && LM && LM->isTimeTrial) LM->UseTimer = true;
  showControls();
  ActivateNextCheckPoint();
  if (dialogueinput) engine().destroy(dialogueinput.get());
}

ls::Routine CheckPointSystem::onanimplay() {
  hideControls();
  co_await ls::wait(timebeforeanim);
  if (ls::Animator* a = playerAnimator()) {
    if (!paraname.empty()) a->SetBool(paraname, val);
    a->CrossFadeInFixedTime(animationname, kCrossFade, layerno);
  }
  co_await ls::wait(timeafteranim);
  // The same value again, not its negation.
  if (!paraname.empty())
    if (ls::Animator* a = playerAnimator()) a->SetBool(paraname, val);
  ActivateNextCheckPoint();
  showControls();
}

ls::Routine CheckPointSystem::fade() {
  if (ls::ScreenFader* f = screenFader()) f->FadeIn(kFadeSeconds);
  co_await ls::wait(kFadeSeconds);
  if (ls::ScreenFader* f = screenFader()) f->FadeOut(kFadeSeconds);
  // The next checkpoint comes while the screen uncovers.
  giveBackButtonControls();
  ActivateNextCheckPoint();
}

ls::Routine CheckPointSystem::wait() {
  co_await ls::wait(waittimeval);
  giveBackButtonControls();
  ActivateNextCheckPoint();
}

// ---- pieces of the objective tasks ----

bool CheckPointSystem::firedByWalkingPlayer() {
  ls::GameObject* p = player();
  if (p && p->compareTag("Player")) return true;
  // The vehicle cannot pick things up: the objective stays open and the checkpoint current.
  log().warningf("checkpoint: [{}] this task needs the walking player, but {} fired it", gameObject().path(),
                 p ? "[" + p->path() + "]" : std::string("no collider"));
  return false;
}

void CheckPointSystem::pickOrPlaceSwap() {
  if (AfterActionObject) AfterActionObject->setActive(true);
  if (ActionParticle) {
    if (!AfterActionObject || !BeforeActionObject) {
      log().warningf("checkpoint: [{}] ActionParticle is placed at AfterActionObject and turned as "
                     "BeforeActionObject; without both no effect is made",
                     gameObject().path());
    } else {
      ls::GameObject* copy =
          engine().instantiate(*ActionParticle, AfterActionObject->position(), BeforeActionObject->rotation());
      copy->setActive(true);  // templates wait inactive
      auto* effect = ActionParticle->getComponentInChildren<ls::ParticleSystem>(true);
      engine().destroy(copy, effect ? effect->duration : 0);
    }
  }
  if (BeforeActionObject) BeforeActionObject->setActive(false);
}

void CheckPointSystem::onlyAnimation() {
  schedule("TaskOK", ObjectiveCompletionDelay);
  placePlayer(gameObject().position(), false);  // whatever PostionToCheckpoint says
  if (RotationToCheckpoint) turnPlayer();
  if (ls::Animator* a = playerAnimator()) a->CrossFadeInFixedTime(ActionAnimationName, kCrossFade, kActionLayer);
}

ls::ScreenFader* CheckPointSystem::screenFader() {
  HUD_PopupManager* h = hud();
  if (h && h->fader) return h->fader.get();
  log().warningf("checkpoint: [{}] the HUD has no screen fader; the fade is skipped", gameObject().path());
  return nullptr;
}
