#include "app/Autoplay.h"

#include "app/NavGrid.h"
#include "checkpoints/CheckPointSystem.h"
#include "mission/GameManager.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"
#include "mission/ObjectiveManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/vehicle/CarController.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Joystick.h"
#include "platform/services/SettingsStore.h"
#include "platform/core/NumberText.h"
#include "platform/character/ThirdPersonController.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <ostream>

namespace ls {
namespace {

constexpr double kMaxLevelSeconds = 900;   // game time a level may take before the bot gives up
constexpr double kMaxMenuSeconds = 30;     // for menus and loading screens
constexpr double kReaction = 0.25;         // a person's pause before pressing what just appeared

std::string clock(double seconds) {
  int m = static_cast<int>(seconds / 60);
  return fmt::format("{:02d}:{:04.1f}", m, seconds - m * 60);
}

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// The angle from `from` to `to` about the vertical axis, degrees; positive turns clockwise seen
// from above (to the right).
float signedYaw(Vec3 from, Vec3 to) {
  float a = std::atan2(from.x, from.z), b = std::atan2(to.x, to.z);
  float d = (b - a) * kRad2Deg;
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

bool isLocked(GameObject& levelButton) {
  // The selection screen hides a locked level's first child: what a person sees as the lock.
  return levelButton.childCount() > 0 && !levelButton.child(0)->activeSelf();
}

Bounds triggerBounds(GameObject& cp) {
  Bounds b{cp.position(), cp.position()};
  bool any = false;
  for (Collider* c : cp.getComponents<Collider>()) {
    if (!c->isTrigger) continue;
    b = any ? b.merged(c->bounds()) : c->bounds();
    any = true;
  }
  if (!any) b = b.expanded(0.5f);
  return b;
}

bool insideXZ(const Bounds& b, Vec3 p, float shrink) {
  return p.x > b.min.x + shrink && p.x < b.max.x - shrink && p.z > b.min.z + shrink && p.z < b.max.z - shrink;
}

}  // namespace

bool AutoplayReport::allComplete() const {
  if (levels.empty()) return false;
  for (auto& l : levels)
    if (l.result != "complete") return false;
  return true;
}

struct Autoplay::Impl {
  Runner& run;
  Engine& eng;
  std::ostream& out;
  double gameSeconds = 0;

  Impl(Runner& r, std::ostream& o) : run(r), eng(r.engine()), out(o) {}

  double now() const { return eng.time().time(); }

  void step() {
    double before = eng.time().time();
    run.frames(1);
    gameSeconds += eng.time().time() - before;
  }

  bool press(Button* b) {
    if (!b) return false;
    double before = eng.time().time();
    bool ok = run.press(b->gameObject().path());
    gameSeconds += eng.time().time() - before;
    return ok;
  }

  // Find a button whose click is bound to `op` (and, when given, with that whole-number argument).
  Button* boundButton(const std::string& op, std::optional<int> arg = std::nullopt) {
    for (GameObject* r : eng.roots())
      for (Button* b : r->getComponentsInChildren<Button>(true))
        for (auto& binding : b->onClick)
          if (binding.op == op && (!arg || (binding.arg.as<int>() && *binding.arg.as<int>() == *arg))) return b;
    return nullptr;
  }

  // Wait (up to `seconds` of game time) until `pred` holds; false on time-out.
  template <class Pred>
  bool waitFor(Pred pred, double seconds) {
    double until = now() + seconds;
    while (!pred()) {
      if (now() > until) return false;
      step();
    }
    return true;
  }

  bool pressWhenPossible(const std::string& op, std::optional<int> arg = std::nullopt, double seconds = kMaxMenuSeconds) {
    Button* b = nullptr;
    if (!waitFor([&] { b = boundButton(op, arg); return b && b->canBePressed(); }, seconds)) return false;
    double until = now() + kReaction;
    waitFor([&] { return now() >= until; }, 1);
    return press(boundButton(op, arg));
  }

  // ---- menus -----------------------------------------------------------------------------

  bool toLevelSelection() {
    if (eng.activeSceneName() == "levelselecion") {
      step();
      return true;
    }
    if (eng.activeSceneName() != "Menu") return false;
    if (!pressWhenPossible("play")) return false;
    if (!waitFor([&] { return eng.activeSceneName() == "levelselecion"; }, kMaxMenuSeconds)) return false;
    step();  // the selection screen sets itself up when it starts
    return true;
  }

  // On the level selection: press level n's button if it is unlocked; then wait for the game scene.
  std::string startLevel(int n) {
    if (!waitFor([&] { return boundButton("setupLevel", n) != nullptr; }, 2)) return "no level";
    step();  // the screen has set its locks up
    Button* b = boundButton("setupLevel", n);
    if (!b) return "no level";
    if (isLocked(b->gameObject())) return "not unlocked";
    if (!pressWhenPossible("setupLevel", n)) return "not unlocked";
    if (!waitFor([&] { return eng.activeSceneName() == "1"; }, kMaxMenuSeconds)) return "stuck";
    return {};
  }

  // ---- playing a level ---------------------------------------------------------------------

  struct Play {
    Ref<LevelManager> lm;
    Ref<HUD_PopupManager> hud;
    int completed = 0;
    float lastTimer = 0;
    double startPress = -1;
    double endAt = -1;
    bool success = false;
    std::vector<Vec3> path;
    std::size_t waypoint = 0;
    Vec3 planGoal;
    double plannedAt = -100;
    Vec3 lastPos;
    double progressAt = 0;
    double reverseUntil = -1;
    double appeared = -1;   // when the button now on screen first showed
    Ref<GameObject> exitFrom;  // an Exit checkpoint the player has entered and must leave
    Vec3 entry;                // where the player stood before entering the current checkpoint
    Vec3 exitTarget;           // where it walks to leave that Exit checkpoint
    bool stuckAtDoor = false;  // plan with the doors as they stand
  };

  GameObject* levelRoot(int n) { return eng.findPath("Levels/Level" + std::to_string(n)); }

  bool hasSomethingToPlay(GameObject* root) {
    return root && root->getComponentInChildren<CheckPointSystem>(true) != nullptr;
  }

  GameObject* player(Play& p) { return p.lm ? p.lm->Player.get() : nullptr; }
  GameObject* car(Play& p) { return p.lm ? p.lm->Playervehicle.get() : nullptr; }

  void setStick(Play& p, float x, float y) {
    if (!p.hud || !p.hud->controlss) return;
    if (p.hud->controlss->getComponent<Joystick>())
      eng.input().feed(InputEvent::drag(p.hud->controlss->path(), "stick", x, y));
  }

  void setPedals(Play& p, float throttle, float steer, float brake) {
    GameObject* c = car(p);
    CarController* cc = c ? c->getComponent<CarController>() : nullptr;
    if (!cc) return;
    // The pedals are on the driving controls; while those are away a person cannot touch them.
    bool canTouch = p.hud && p.hud->VehicleCanvas && p.hud->VehicleCanvas->enabled() &&
                    p.hud->VehicleCanvas->gameObject().activeInHierarchy();
    std::string path = c->path();
    eng.input().feed(InputEvent::drag(path, "throttle", canTouch ? throttle : 0));
    eng.input().feed(InputEvent::drag(path, "steer", canTouch ? steer : 0));
    eng.input().feed(InputEvent::drag(path, "brake", canTouch ? brake : 0));
  }

  void plan(Play& p, Vec3 from, Vec3 goal, bool driving) {
    NavGrid::Options o;
    o.doorsOpen = !p.stuckAtDoor;
    if (driving) {
      o.cell = 0.5f;
      o.radius = 1.4f;
      o.height = 1.2f;
    }
    o.feetY = from.y;
    NavGrid grid(eng, from, goal, o);
    p.path = grid.path(from, goal);
    p.waypoint = 0;
    p.planGoal = goal;
    p.plannedAt = now();
  }

  // Walk toward `goal`; true once there (within `near`).
  bool walkTo(Play& p, Vec3 goal, float near) {
    GameObject* pl = player(p);
    if (!pl) return false;
    Vec3 pos = pl->position();
    if (distance(flat(pos), flat(goal)) < near) {
      setStick(p, 0, 0);
      return true;
    }
    if (p.path.empty() || distance(flat(p.planGoal), flat(goal)) > 0.5f || now() - p.plannedAt > 2) plan(p, pos, goal, false);
    if (p.path.empty()) {
      setStick(p, 0, 0);
      return false;
    }
    while (p.waypoint + 1 < p.path.size() && distance(flat(pos), flat(p.path[p.waypoint])) < 0.3f) ++p.waypoint;
    Vec3 dir = flat(p.path[p.waypoint] - pos).normalized();
    if (distance(flat(pos), flat(p.lastPos)) > 0.05f) {
      p.lastPos = pos;
      p.progressAt = now();
    } else if (now() - p.progressAt > 1.5) {
      // Not getting anywhere: plan again around things as they stand (a door that swung into
      // the way), and step aside meanwhile.
      p.stuckAtDoor = !p.stuckAtDoor;
      p.plannedAt = -100;
      p.progressAt = now();
      dir = Vec3(-dir.z, 0, dir.x);
    }
    auto* tpc = pl->getComponent<ThirdPersonController>();
    Vec3 fwd = Vec3::forward(), right = Vec3::right();
    if (tpc && tpc->camera) {
      fwd = flat(tpc->camera->forward()).normalized();
      right = flat(tpc->camera->right()).normalized();
    }
    setStick(p, dot(dir, right), dot(dir, fwd));
    return false;
  }

  // Drive toward `goal`; true once the car stands inside `stopIn`.
  bool driveTo(Play& p, Vec3 goal, const Bounds& stopIn) {
    GameObject* c = car(p);
    auto* cc = c ? c->getComponent<CarController>() : nullptr;
    if (!cc) return false;
    Vec3 pos = c->position();
    bool arrived = insideXZ(stopIn, pos, 0.3f);
    if (arrived) {
      setPedals(p, 0, 0, 1);
      return std::fabs(cc->speed) < 0.05f;
    }
    if (p.path.empty() || distance(flat(p.planGoal), flat(goal)) > 0.5f || now() - p.plannedAt > 3) plan(p, pos, goal, true);
    if (p.path.empty()) p.path = {goal};
    while (p.waypoint + 1 < p.path.size() && distance(flat(pos), flat(p.path[p.waypoint])) < 3.0f) ++p.waypoint;
    Vec3 to = p.path[p.waypoint] - pos;
    float angle = signedYaw(c->forward(), to);
    float dist = distance(flat(pos), flat(goal));
    if (now() < p.reverseUntil) {
      setPedals(p, -0.7f, angle > 0 ? -1.0f : 1.0f, 0);
      return false;
    }
    if (std::fabs(cc->speed) > 0.5f || distance(flat(pos), flat(p.lastPos)) > 0.1f) {
      p.lastPos = pos;
      p.progressAt = now();
    } else if (now() - p.progressAt > 1.5) {
      p.reverseUntil = now() + 1.2;  // backed into a corner: reverse and try again
      p.progressAt = now() + 1.2;
      p.plannedAt = -100;
    }
    float steer = std::clamp(angle / 30.0f, -1.0f, 1.0f);
    float throttle = std::fabs(angle) > 70 ? 0.35f : std::clamp(dist / 15.0f, 0.3f, 0.8f);
    float brake = 0;
    float wanted = std::clamp(dist * 0.8f, 2.0f, 12.0f);
    if (cc->speed > wanted) {
      throttle = 0;
      brake = 0.6f;
    }
    setPedals(p, throttle, steer, brake);
    return false;
  }

  // The spot beside the car's driver door, and then the car itself, as a person walks up to it.
  bool walkUpToCar(Play& p) {
    GameObject* c = car(p);
    if (!c) return false;
    Vec3 side = c->position() - c->right() * 1.8f;
    GameObject* pl = player(p);
    if (distance(flat(pl->position()), flat(side)) > 0.6f && distance(flat(pl->position()), flat(c->position())) > 2.2f) {
      walkTo(p, side, 0.4f);
      return false;
    }
    // Face the car: walking at it turns the body toward it, and the look-ahead finds it.
    p.path = {c->position()};
    p.waypoint = 0;
    p.plannedAt = now();
    p.planGoal = c->position();
    walkTo(p, c->position(), 0.1f);
    return true;
  }

  void report(Play& p) {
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

  LevelOutcome playLevel(int n) {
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
    double opened = now();
    double skipSeen = -1;
    out << "Level " << n << ": opened\n";
    while (true) {
      if (now() - opened > kMaxLevelSeconds) {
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
        out << "  " << clock(now() - p.startPress) << "  popup LevelUpPopup shown\n";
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
  bool pressAfterReaction(Play& p, Button* b) {
    if (p.appeared < 0) p.appeared = now();
    if (now() - p.appeared < kReaction) return false;
    p.appeared = -1;
    press(b);
    return true;
  }

  // One decision of the level: what to press, where to walk or drive.
  void act(Play& p) {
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
    Bounds volume = triggerBounds(*cp);
    Vec3 goal = (volume.min + volume.max) * 0.5f;

    if (wantsVehicle && !riding) {
      if (hud->SitInCar && hud->SitInCar->canBePressed()) {
        setStick(p, 0, 0);
        if (pressAfterReaction(p, hud->SitInCar.get())) {
          out << "  " << clock(now() - p.startPress) << "  getting into the car\n";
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
          out << "  " << clock(now() - p.startPress) << "  getting out of the car\n";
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
};

Autoplay::Autoplay(Runner& runner, std::ostream& timeline) : run_(runner), out_(timeline) {}

AutoplayReport Autoplay::play(std::optional<int> onlyLevel) {
  auto wallStart = std::chrono::steady_clock::now();
  Impl bot(run_, out_);
  AutoplayReport report;
  Engine& eng = run_.engine();
  if (eng.activeSceneName().empty()) {
    LoadResult r = run_.loadScene("Menu");
    for (auto& e : r.errors) out_ << e << "\n";
  }
  int next = onlyLevel.value_or(1);
  while (true) {
    if (!bot.toLevelSelection()) {
      out_ << "The bot could not reach the level selection from \"" << eng.activeSceneName() << "\".\n";
      break;
    }
    if (!onlyLevel && next > eng.settings().getInt("openlevel")) break;  // every unlocked level is played
    std::string why = bot.startLevel(next);
    if (!why.empty()) {
      LevelOutcome o;
      o.level = next;
      o.result = why;
      if (why == "not unlocked")
        out_ << "Level " << next << " is locked: finish level " << next - 1 << " first (levels 1 to "
             << eng.settings().getInt("openlevel") << " are unlocked).\n";
      else
        out_ << "Level " << next << ": " << why << ".\n";
      report.levels.push_back(o);
      break;
    }
    LevelOutcome o = bot.playLevel(next);
    if (o.result == "nothing to play") {
      out_ << "Level " << next << " holds nothing to play yet; stopping.\n";
      break;
    }
    report.levels.push_back(o);
    if (o.result != "complete" || onlyLevel) break;
    // On from the level-complete popup to the level selection, with the next level selected.
    if (!bot.pressWhenPossible("onNextLevel")) break;
    ++next;
  }
  report.gameSeconds = bot.gameSeconds;
  report.openLevel = eng.settings().getInt("openlevel");
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  out_ << "\n| level | result | game time |\n|---|---|---|\n";
  for (auto& l : report.levels) out_ << "| " << l.level << " | " << l.result << " | " << clock(l.gameSeconds) << " |\n";
  double ratio = report.wallSeconds > 0 ? report.gameSeconds / report.wallSeconds : 0;
  out_ << fmt::format("\nPlayed {:.1f} s of game time in {:.2f} s: {:.0f}x faster than real time. \"openlevel\" is {}.\n",
                      report.gameSeconds, report.wallSeconds, ratio, report.openLevel);
  return report;
}

}  // namespace ls
