#include "app/autoplay/Bot.h"
#include "app/autoplay/MiniGame.h"
#include "checkpoints/CheckPointSystem.h"
#include "mission/GameManager.h"
#include "mission/ObjectiveManager.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"

namespace ls {

using autoplay::clock;
using autoplay::flat;
using autoplay::insideXZ;

Bounds autoplay::triggerBounds(GameObject& cp) {
  const Vec3 at = cp.position();
  Bounds b{at, at};
  bool any = false;
  for (Collider* c : cp.getComponents<Collider>()) {
    if (!c->isTrigger) continue;
    b = any ? b.merged(c->bounds()) : c->bounds();
    any = true;
  }
  if (!any) b = b.expanded(0.5f);
  return b;
}

void Autoplay::Impl::say(Play& p, const std::string& line) {
  out << "  " << clock(p.startPress >= 0 ? now() - p.startPress : 0) << "  " << line << "\n";
}

GameObject* Autoplay::Impl::levelRoot(int n) { return eng.findPath("Levels/Level" + std::to_string(n)); }

bool Autoplay::Impl::hasSomethingToPlay(GameObject* root) {
  return root && root->getComponentInChildren<CheckPointSystem>(true) != nullptr;
}

void Autoplay::Impl::report(Play& p) {
  if (!p.lm) return;
  if (p.lm->ObjectiveCompleted > p.completed) {
    for (int k = p.completed; k < p.lm->ObjectiveCompleted; ++k) {
      std::string name = p.lm->objectiveManager ? p.lm->objectiveManager->getObjectiveName(k) : "?";
      std::string left = p.lm->isTimeTrial ? fmt::format("{:.1f} s left", p.lastTimer) : "no countdown";
      out << "  " << clock(now() - p.startPress) << "  objective " << (k + 1) << "/" << p.lm->ObjectiveCount << " \""
          << name << "\" done, " << left << "\n";
    }
    p.completed = p.lm->ObjectiveCompleted;
  }
  p.lastTimer = p.lm->ObjectiveTimer;
}

LevelOutcome Autoplay::Impl::playLevel(int n) {
  LevelOutcome outcome;
  outcome.level = n;
  Play p;
  if (!waitFor([&] { return GameManager::Instance && HUD_PopupManager::Instance && eng.findWithTag("LevelManager"); }, 5)) {
    outcome.result = "no level";
    return outcome;
  }
  if (!hasSomethingToPlay(levelRoot(n))) {
    outcome.result = "nothing to play";
    return outcome;
  }
  p.hud = HUD_PopupManager::Instance;
  p.lm = eng.findWithTag("LevelManager")->getComponent<LevelManager>();
  uint64_t seed = eng.config().seed * 1000003u + static_cast<uint64_t>(n) * 7919u;
  for (auto& [name, make] : autoplay::miniGames()) p.games.push_back(make(seed++));
  // The give-up clock and a person's reaction run in real time: a pop-up that freezes the game
  // (time scale 0) is still read and answered.
  double opened = eng.time().unscaledTime();
  double skipSeen = -1;
  out << "Level " << n << ": opened\n";
  while (true) {
    if (eng.time().unscaledTime() - opened > autoplay::kMaxLevelSeconds) {
      outcome.result = "stuck";
      break;
    }
    if (!p.failure.empty()) {
      say(p, "cannot go on: " + p.failure);
      outcome.result = "stuck";
      break;
    }
    report(p);
    auto* hud = p.hud.get();
    if (!hud || !p.lm) {
      outcome.result = "stuck";
      break;
    }
    if (p.endAt < 0 && p.lm->ObjectiveCount > 0 && p.lm->ObjectiveCompleted >= p.lm->ObjectiveCount) {
      p.endAt = now();
      p.success = true;
      out << "  " << clock(now() - p.startPress) << "  level complete\n";
    }
    if (hud->LevelFailPopup && hud->LevelFailPopup->activeInHierarchy()) {
      out << "  " << clock(now() - p.startPress) << "  popup LevelFailPopup shown\n";
      outcome.result = "failed";
      break;
    }
    if (hud->LevelUpPopup && hud->LevelUpPopup->activeInHierarchy()) {
      out << "  " << clock(now() - p.startPress) << "  popup LevelUpPopup shown"
          << (p.lm->isTimeTrial ? fmt::format(", {:.1f} s of the countdown left", p.lm->ObjectiveTimer) : "") << "\n";
      // The share of the countdown of the objective a mini-game ended the level on.
      if (p.lm->isTimeTrial && p.lm->objectiveManager && p.lm->ObjectiveCompleted < p.lm->ObjectiveCount) {
        float limit = p.lm->objectiveManager->getObjectiveTime(p.lm->ObjectiveCompleted);
        float left = p.lm->ObjectiveTimer;
        if (limit > 0)
          out << fmt::format("  countdown: {:.1f} of {:g} s left ({:.0f}%)\n", left, limit, 100 * left / limit);
      }
      outcome.result = "complete";
      break;
    }
    // The start cut-scene: watch a little of it, then skip as a person would.
    if (hud->CutSceneSkip && hud->CutSceneSkip->canBePressed()) {
      if (skipSeen < 0) skipSeen = now();
      if (now() - skipSeen > 1.5) {
        out << "  skipping the start cut-scene\n";
        press(hud->CutSceneSkip.get());
        continue;
      }
    }
    if (p.startPress < 0) {
      if (hud->StartOKButton && hud->StartOKButton->canBePressed()) {
        if (pressAfterReaction(p, hud->StartOKButton.get())) {
          p.startPress = now();
          p.lastTimer = p.lm->ObjectiveTimer;
          out << "  " << clock(0) << "  start pressed (" << p.lm->ObjectiveCount << " objectives"
              << (p.lm->isTimeTrial ? fmt::format(", {:.0f} s for the first", p.lm->ObjectiveTimer) : ", no countdown")
              << ")\n";
        }
      }
      step();
      continue;
    }
    if (p.endAt >= 0) {  // waiting for the popup
      setStick(p, 0, 0);
      setPedals(p, 0, 0, 1);
      step();
      continue;
    }
    act(p);
    step();
  }
  setStick(p, 0, 0);
  outcome.gameSeconds = p.startPress >= 0 ? (p.endAt >= 0 ? p.endAt : now()) - p.startPress : 0;
  return outcome;
}

// Press `b` once it has been on screen for a person's reaction time; true when pressed now.
bool Autoplay::Impl::pressAfterReaction(Play& p, Button* b) {
  double seen = eng.time().unscaledTime();
  if (p.appeared < 0) p.appeared = seen;
  if (seen - p.appeared < autoplay::kReaction) return false;
  p.appeared = -1;
  press(b);
  return true;
}

// One decision of the level: what to press, where to walk or drive.
void Autoplay::Impl::act(Play& p) {
  // A mini-game on screen has the player's whole attention.
  for (auto& game : p.games)
    if (game->onScreen(*this, p)) {
      game->act(*this, p);
      return;
    }
  auto* hud = p.hud.get();
  bool riding = p.lm->getPlayerState() == PlayerState::onRide;
  // The action button: press it once it shows.
  if (hud->ActionButton && hud->ActionButton->canBePressed()) {
    setStick(p, 0, 0);
    pressAfterReaction(p, hud->ActionButton.get());
    return;
  }
  GameObject* cp = eng.findWithTag("CP");
  if (!cp) {
    setStick(p, 0, 0);
    return;
  }
  auto* system = cp->getComponent<CheckPointSystem>();
  bool wantsVehicle = system && system->trigger == Trigger::Vehicle;
  bool onLeaving = system && system->triggerType == TriggerType::Exit;
  Bounds volume = autoplay::triggerBounds(*cp);
  Vec3 goal = (volume.min + volume.max) * 0.5f;

  if (wantsVehicle && !riding) {
    if (hud->SitInCar && hud->SitInCar->canBePressed()) {
      setStick(p, 0, 0);
      if (pressAfterReaction(p, hud->SitInCar.get())) {
        say(p, "getting into the car");
        p.path.clear();
      }
      return;
    }
    walkUpToCar(p);
    return;
  }
  if (!wantsVehicle && riding) {
    if (hud->GetOutOfCar && hud->GetOutOfCar->canBePressed()) {
      setPedals(p, 0, 0, 1);
      if (pressAfterReaction(p, hud->GetOutOfCar.get())) {
        say(p, "getting out of the car");
        p.path.clear();
      }
      return;
    }
    setPedals(p, 0, 0, 1);  // stop, and the get-out button shows
    return;
  }
  if (riding) {
    driveTo(p, goal, volume);
    return;
  }
  GameObject* pl = player(p);
  if (!pl || !pl->activeInHierarchy()) return;  // seated, or between a get-out and its placing
  bool inside = insideXZ(volume, pl->position(), 0.05f);
  if (onLeaving) {
    // Fired on leaving: go well in, then walk back out the way the player came, clear of it.
    if (insideXZ(volume, pl->position(), 0.2f) && p.exitFrom != cp) {
      p.exitFrom = cp;
      Vec3 half = (volume.max - volume.min) * 0.5f;
      Vec3 back = flat(p.entry - goal);
      if (back.sqrMagnitude() < 1e-4f) back = Vec3{0, 0, -1};
      p.exitTarget = goal + back.normalized() * (std::max(half.x, half.z) + 1.5f);
      p.path.clear();
    }
    if (p.exitFrom == cp) {
      walkTo(p, p.exitTarget, 0.2f);
      return;
    }
  }
  if (!inside) p.entry = pl->position();
  if (inside && insideXZ(volume, pl->position(), 0.3f) && !onLeaving) {
    setStick(p, 0, 0);  // in the volume: an automatic checkpoint fires, a button one shows its button
    return;
  }
  walkTo(p, goal, 0.05f);
}

}  // namespace ls
