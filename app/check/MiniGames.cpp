// What makes a placed mini-game a silent dead end: a name it looks up that the scene lacks, a
// workout nothing starts or that can never make 100 points, a bathing menu nothing brings back, a
// mini-game without its game flow in a level with no other way to end, and a walker off the
// walkable ground. All are warnings: the level loads and plays, but a player is stuck in it.
#include "activities/OnclickBoutton.h"
#include "activities/changeenv.h"
#include "activities/forcePT.h"
#include "app/check/Checker.h"
#include "checkpoints/CheckPointSystem.h"
#include "checkpoints/Transponder.h"
#include "mission/LevelManager.h"
#include "mission/ObjectiveManager.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"

#include <fmt/format.h>

#include <cmath>
#include <map>

namespace ls::app::check {
namespace {

// ---- names the dust spots look up ----

void dustSpotsFindThePlayer(Checker& ck, const Scene& scene) {
  const GameObject* spot = nullptr;
  bool model = false, controller = false;
  ck.forEach(scene, [&](const GameObject& o) {
    if (!spot && o.getComponent("garbagDistance")) spot = &o;
    if (o.name() == "Dad Rigged Prefab") model = true;
    if (o.name() == "ThirdPersonController" && o.getComponent<Animator>()) controller = true;
  });
  if (!spot) return;
  if (!model)
    ck.warning(scene, *spot,
               "garbagDistance looks for the player model by the name \"Dad Rigged Prefab\" and the scene has no such "
               "object: the spots are never swept; name the player's model object so (a child of the player)");
  if (!controller)
    ck.warning(scene, *spot,
               "garbagDistance sets \"cleaning\" on the Animator of the object named \"ThirdPersonController\" and the "
               "scene has no such object with an Animator: add one under the player");
}

// ---- the workout ----

bool bindsTo(const Scene& scene, const Checker& ck, const Component& target, std::string_view op) {
  bool found = false;
  ck.forEach(scene, [&](const GameObject& o) {
    for (const Button* b : o.getComponents<Button>())
      for (const ButtonBinding& bind : b->onClick)
        if (bind.op == op && bind.target.get() == &target.gameObject() && bind.component == "forcePT") found = true;
  });
  return found;
}

void workoutsCanBeWon(Checker& ck, const Scene& scene) {
  ck.forEach(scene, [&](const GameObject& o) {
    const auto* f = o.getComponent<forcePT>();
    if (!f) return;
    if (!bindsTo(scene, ck, *f, "btnchkinvoke"))
      ck.warning(scene, o,
                 "nothing starts the workout's first exercise cycle: bind a button's click to forcePT.btnchkinvoke "
                 "on this object");
    if (f->scorevalue > 100 || f->scorevalue % 10 != 0)
      ck.warning(scene, o,
                 fmt::format("the workout starts at {} points and goes up in steps of 10, so it never makes exactly "
                             "100 and is never won: start it at 0 or another multiple of 10 up to 100",
                             f->scorevalue));
  });
}

// ---- the bathing menu ----

void bathingMenuComesBack(Checker& ck, const Scene& scene) {
  std::vector<const OnclickBoutton*> baths;
  std::map<const GameObject*, bool> shownAgain;
  ck.forEach(scene, [&](const GameObject& o) {
    if (const auto* b = o.getComponent<OnclickBoutton>()) baths.push_back(b);
    if (const auto* c = o.getComponent<changeenv>(); c && c->env2) shownAgain[c->env2.get()] = true;
    if (const auto* t = o.getComponent<Transponder>(); t && t->NewEnv) shownAgain[t->NewEnv.get()] = true;
    if (const auto* cp = o.getComponent<CheckPointSystem>())
      for (const SetActiveObjects& s : cp->Objects)
        if (s.state && s.targetObject) shownAgain[s.targetObject.get()] = true;
  });
  for (const OnclickBoutton* b : baths) {
    if (!b->BtnMenuPanel || shownAgain.count(b->BtnMenuPanel.get())) continue;
    ck.warning(scene, b->gameObject(),
               "each pick hides the bathing menu " + inQuotes(b->BtnMenuPanel->path()) +
                   " and nothing in the scene shows it again (a changeenv's env2, a Transponder's NewEnv or a "
                   "SetActive checkpoint), so the bath stops after the first item");
  }
}

// ---- mini-games that end their level ----

// The field through which each level-ending mini-game reaches the game flow (others use the
// class-wide GameManager and always reach it).
const std::map<std::string_view, std::string_view>& gameFlowFields() {
  static const std::map<std::string_view, std::string_view> fields = {
      {"shapesQuiz", "GM"},         {"forcePT", "GM"},          {"Lvl7scr", "gamemanager"},
      {"collisionchase", "levelupp"}, {"Lvl4scr", "gamemanager"}, {"Lvl6scr", "gamemanager"}};
  return fields;
}

void miniGamesReachTheGameFlow(Checker& ck, const Scene& scene) {
  ck.forEach(scene, [&](const GameObject& o) {
    for (const auto& [type, field] : gameFlowFields()) {
      const Component* c = o.getComponent(type);
      if (!c || shownField(*c, field) != "null") continue;
      // A level whose every objective a checkpoint reports ends without it.
      const GameObject* root = &o;
      while (root && !root->getComponent<LevelManager>()) root = root->parent();
      if (!root) continue;
      const auto* lm = root->getComponent<LevelManager>();
      if (!lm->objectiveManager) continue;
      std::vector<std::string> unreported = objectiveNames(*lm->objectiveManager);
      forEachObject(*root, [&](const GameObject& x) {
        if (const auto* cp = x.getComponent<CheckPointSystem>())
          if (const std::string* name = reportedName(*cp)) std::erase(unreported, *name);
      });
      std::erase(unreported, "SitInCar");
      std::erase(unreported, "GetOutofCar");
      if (unreported.empty()) continue;
      ck.warning(scene, o,
                 std::string(type) + "." + std::string(field) +
                     " is empty, so the mini-game can neither win nor lose its level, and nothing else reports "
                     "objective " + inQuotes(unreported.front()) + ": set it to the object tagged \"GameManager\"");
    }
  });
}

// ---- walkers on the ground ----

bool shownInFile(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (!p->activeSelf()) return false;
  return true;
}

// The static solids a walker of `level` (nullptr: none) meets: those shown as the scene is written
// and those of its own level.
std::vector<WorldShape> solidsFor(const Checker& ck, const Scene& scene, const GameObject* level) {
  std::vector<WorldShape> out;
  ck.forEach(scene, [&](const GameObject& o) {
    bool ofLevel = false;
    for (const GameObject* p = &o; p && level; p = p->parent()) ofLevel = ofLevel || p == level;
    if (!ofLevel && !shownInFile(o)) return;
    for (const GameObject* p = &o; p; p = p->parent())
      if (p->compareTag("Door") || p->getComponent<NavMeshAgent>()) return;
    for (const Collider* c : o.getComponents<Collider>())
      if (c->enabled() && !c->isTrigger && !o.getComponentInParent<Rigidbody>(true)) out.push_back(c->worldShape());
  });
  return out;
}

void walkersStandOnTheGround(Checker& ck, const Scene& scene) {
  constexpr float kBelow = 0.5f, kAbove = 0.4f;  // how far the ground may lie below or above the feet
  ck.forEach(scene, [&](const GameObject& o) {
    if (!o.getComponent<NavMeshAgent>()) return;
    const GameObject* level = &o;
    while (level && !level->getComponent<LevelManager>()) level = level->parent();
    Vec3 feet = o.position();
    bool ground = false;
    std::string inside;
    for (const WorldShape& s : solidsFor(ck, scene, level)) {
      Bounds b = s.bounds();
      bool over = feet.x >= b.min.x && feet.x <= b.max.x && feet.z >= b.min.z && feet.z <= b.max.z;
      if (!over) continue;
      if (b.max.y >= feet.y - kBelow && b.max.y <= feet.y + kAbove) ground = true;
      if (b.min.y < feet.y + 1 && b.max.y > feet.y + kAbove) inside = fmt::format("({:.1f}, {:.1f}, {:.1f})", b.min.x, b.min.y, b.min.z);
    }
    Vec3 p = feet;
    if (!inside.empty())
      ck.warning(scene, o,
                 fmt::format("the walker stands inside a solid (its box starts at {}) at ({:.2f}, {:.2f}, {:.2f}): off "
                             "the walkable ground, it never sets off; move it into the open",
                             inside, p.x, p.y, p.z));
    else if (!ground)
      ck.warning(scene, o,
                 fmt::format("no walkable ground under the walker at ({:.2f}, {:.2f}, {:.2f}): off the navigation mesh "
                             "it never sets off; stand it on a floor",
                             p.x, p.y, p.z));
  });
}

}  // namespace

LIFESIM_SCENE_CHECK(50, dustSpotsFindThePlayer);
LIFESIM_SCENE_CHECK(51, workoutsCanBeWon);
LIFESIM_SCENE_CHECK(52, bathingMenuComesBack);
LIFESIM_SCENE_CHECK(53, miniGamesReachTheGameFlow);
LIFESIM_SCENE_CHECK(54, walkersStandOnTheGround);

}  // namespace ls::app::check
