/*
 * Reads where the player stands out of a running level, and brings a freshly loaded one to the
 * same point by playing it forward. takePlace only reads, while restorePlace runs frames, so level
 * code executes as it works. It first compares the saved place with the new level, then opens the
 * level, completes objectives, moves the checkpoint chain along, and sets the timer and positions.
 * A false return after the level was opened leaves it partly advanced, which is why HotReload then
 * loads the scene again.
 */
#include "app/reload/PlayerPlace.h"

#include "checkpoints/CheckPointSystem.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"

namespace ls::reload {
namespace {

LevelManager* runningLevel(Engine& engine) {
  GameObject* root = engine.findWithTag("LevelManager");
  return root ? root->getComponent<LevelManager>() : nullptr;
}

// The path of `o` below `root` ("Checkpoints"), or "" when it is the root.
std::string pathBelow(const GameObject& root, const GameObject& o) {
  std::string p;
  // Names are put in front while walking up, so a chain two levels down reads "Group/Checkpoints".
  for (const GameObject* g = &o; g && g != &root; g = g->parent()) p = p.empty() ? g->name() : g->name() + "/" + p;
  return p;
}

void place(GameObject* o, Vec3 at, Quat turned) {
  if (!o) return;
  o->setPosition(at);
  o->setRotation(turned);
  if (auto* body = o->getComponent<Rigidbody>()) {
    body->velocity = {};
  }
}

// Run frames until `done` holds, at most `seconds` of game time.
template <class F>
bool runUntil(Engine& engine, F done, double seconds) {
  double until = engine.time().time() + seconds;
  // The condition is tested before the deadline and before any frame, so one that already holds
  // runs no frames.
  while (!done()) {
    if (engine.time().time() > until) return false;
    engine.frame();
  }
  return true;
}

}  // namespace

std::optional<PlayerPlace> takePlace(Engine& engine) {
  LevelManager* lm = runningLevel(engine);
  if (!lm) return std::nullopt;
  PlayerPlace p;
  p.scene = engine.activeSceneName();
  p.level = lm->getLevelNumber();
  p.started = lm->Player && lm->Player->activeInHierarchy();
  p.objective = lm->ObjectiveCompleted;
  p.objectiveName = lm->ObjectiveName;
  p.timeLeft = lm->ObjectiveTimer;
  p.driving = lm->getPlayerState() == PlayerState::onRide;
  if (lm->Player) {
    p.playerPosition = lm->Player->position();
    p.playerRotation = lm->Player->rotation();
  }
  if (lm->Playervehicle) {
    p.carPosition = lm->Playervehicle->position();
    p.carRotation = lm->Playervehicle->rotation();
  }
  GameObject& root = lm->gameObject();
  for (CheckPointSystem* cp : root.getComponentsInChildren<CheckPointSystem>(false)) {
    // A checkpoint marked for destruction can still be listed, so it is passed over; the first one
    // left counts as current. If none is left, chain and checkpoint stay empty and restorePlace
    // moves no chain.
    if (cp->gameObject().destroyPending() || !cp->gameObject().parent()) continue;
    p.chain = pathBelow(root, *cp->gameObject().parent());
    p.checkpoint = cp->gameObject().name();
    break;
  }
  return p;
}

bool restorePlace(Engine& engine, const PlayerPlace& saved, std::string& why) {
  engine.frame();  // the scene's components start: the level knows its number and objectives
  LevelManager* lm = runningLevel(engine);
  if (!lm) {
    why = "the scene has no level running";
    return false;
  }
  if (lm->getLevelNumber() != saved.level) {
    why = "the scene plays level " + std::to_string(lm->getLevelNumber()) + " now";
    return false;
  }
  if (!saved.started) return true;  // the level was still opening: it opens again
  // Check the place is still there before anything is changed.
  GameObject& root = lm->gameObject();
  GameObject* chain = saved.chain.empty() ? &root : root.find(saved.chain);
  GameObject* target = nullptr;
  if (chain)
    for (GameObject* c : chain->children())
      if (c->name() == saved.checkpoint) target = c;
  if (!saved.checkpoint.empty() && !target) {
    why = "the level has no checkpoint \"" + saved.checkpoint + "\" any more";
    return false;
  }
  // The number of objectives done is also the index of the current one: with ObjectiveCount 3,
  // saved values 0 to 2 pass and 3 is refused.
  if (saved.objective >= lm->ObjectiveCount) {
    why = "the level has " + std::to_string(lm->ObjectiveCount) + " objectives now";
    return false;
  }
  // Open the level as a person does: the cut-scene ends, the start button is pressed.
  Ref<LevelManager> level(lm);
  lm->EndCutscene();
  HUD_PopupManager* hud = lm->hudPopupManager.get();
  auto startButton = [&]() -> Button* { return hud && hud->StartOKButton ? hud->StartOKButton.get() : nullptr; };
  // The wait also ends when the level goes away during a frame, hence the second test of level
  // behind it.
  if (!runUntil(engine, [&] { return !level || (startButton() && startButton()->canBePressed()); }, 120) || !level) {
    why = "the level's start button did not show";
    return false;
  }
  startButton()->click();
  engine.frame();
  if (!level) {
    why = "the level went away when it started";
    return false;
  }
  // Each call completes the objective that is current at that moment. The counter i caps the calls
  // at saved.objective, so the loop ends even if ObjectiveCompleted does not move.
  for (int i = 0; i < saved.objective && level->ObjectiveCompleted < saved.objective; ++i)
    level->TaskCompleted(level->ObjectiveName);
  if (level->ObjectiveName != saved.objectiveName) {
    why = "the level's objective " + std::to_string(saved.objective + 1) + " is \"" + level->ObjectiveName +
          "\" now, not \"" + saved.objectiveName + "\"";
    return false;
  }
  if (target) {
    // The chain's own hand-over, as the checkpoints before it would have done.
    for (int guard = 0; guard < 1000; ++guard) {
      GameObject* current = nullptr;
      for (GameObject* c : chain->children())
        if (!c->destroyPending()) {
          current = c;
          break;
        }
      // With children A, B and C and C as the target, A and B are handed over and the third round
      // stops here. The guard ends the loop should a hand-over not move the chain on.
      if (!current || current == target) break;
      handOverInChain(*current);
    }
  }
  // Set last, since opening the level, completing objectives and handing over checkpoints run game
  // code that may change the timer or move the player.
  level->ObjectiveTimer = saved.timeLeft;
  place(level->Playervehicle.get(), saved.carPosition, saved.carRotation);
  place(level->Player.get(), saved.playerPosition, saved.playerRotation);
  return true;
}

}  // namespace ls::reload
