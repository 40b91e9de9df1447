/*
 * Compares the objectives each level lists with the names that its checkpoints, vehicles and
 * buttons report. It first gathers the levels, then walks the scene again to collect reports, each
 * tied to the nearest level above its object. Three passes then read those two lists: reports no
 * level lists, objectives nothing reports, and checkpoint chains that report out of list order.
 * The levels must be complete before the reports are collected, because a report keeps a pointer
 * into their vector.
 */
#include "app/check/Checker.h"
#include "checkpoints/CheckPointSystem.h"
#include "mission/Kart_EnterExitCar.h"
#include "mission/LevelManager.h"
#include "mission/ObjectiveManager.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <map>

namespace ls::app::check {
namespace {

// ---- objectives and the names reported to the level ----

void objectivesReported(Checker& ck, const Scene& scene) {
  struct Level {
    const GameObject* root = nullptr;
    const ObjectiveManager* manager = nullptr;
    std::vector<std::string> names;  // the objectives in order; an absent name reads as ""
    bool hasCheckpoints = false;
    std::vector<std::string> endedBy;  // components that end the level themselves
  };
  std::vector<Level> levels;
  // Holds an index, not a pointer, because the vector may move its elements while levels are still
  // being added.
  std::map<const GameObject*, std::size_t> levelAt;  // level root -> index in `levels`
  ck.forEach(scene, [&](const GameObject& o) {
    const auto* lm = o.getComponent<LevelManager>();
    if (!lm) return;
    Level level;
    level.root = &o;
    level.manager = lm->objectiveManager ? lm->objectiveManager.get() : nullptr;
    if (!level.manager) {
      ck.error(scene, o,
            "LevelManager without an objectiveManager: set it to the level's ObjectiveManager (\".\" when it sits on "
            "the level root)");
      // Leaves only this object's visit. The level is not recorded, so objects below it resolve to
      // an outer level, or to none.
      return;
    }
    level.names = objectiveNames(*level.manager);
    levelAt[&o] = levels.size();
    levels.push_back(std::move(level));
  });
  if (levels.empty()) return;
  // The search starts at the object itself, so a component on the level root belongs to that
  // level. With nested levels the innermost recorded one wins.
  auto levelOf = [&](const GameObject& o) -> Level* {
    for (const GameObject* p = &o; p; p = p->parent())
      if (auto it = levelAt.find(p); it != levelAt.end()) return &levels[it->second];
    return nullptr;
  };

  enum class From { checkpoint, vehicle, button };
  struct Report {
    std::string name;
    const GameObject* from;
    Level* level;  // nullptr: reported to whichever level plays (a shared vehicle)
    // Decides which passes apply: vehicle reports are exempt from the unknown-name error, and only
    // checkpoint reports take part in the chain order.
    From kind;
  };
  std::vector<Report> reports;
  std::vector<std::string> vehicleNames;
  ck.forEach(scene, [&](const GameObject& o) {
    Level* level = levelOf(o);
    for (auto& comp : o.components()) {
      const std::string& type = comp->type().name;
      if (level && levelEnders().count(type)) level->endedBy.push_back(type);
    }
    for (const CheckPointSystem* cp : o.getComponents<CheckPointSystem>()) {
      // Set even for a checkpoint that reports no name, since it only tells a level still without
      // checkpoints from one whose checkpoints miss an objective.
      if (level) level->hasCheckpoints = true;
      if (const std::string* name = reportedName(*cp)) {
        reports.push_back({*name, &o, level, From::checkpoint});
      } else if (cp->checkPointType == CheckPoint::ObjectiveTask && cp->trigger == Trigger::Vehicle &&
                 (cp->objectiveTaskType == ObjectiveTaskType::PickORPlace ||
                  cp->objectiveTaskType == ObjectiveTaskType::OnlyAnimation)) {
        ck.warning(scene, o,
                "this ObjectiveTask checkpoint is fired by the vehicle, so it never reports " +
                    inQuotes(cp->ObjectiveName) + ": a PickORPlace or OnlyAnimation task needs the walking player");
      }
    }
    for (const Kart_EnterExitCar* car : o.getComponents<Kart_EnterExitCar>())
      for (const std::string* name : {&car->sitInObjectiveName, &car->GetOutObjectiveName}) {
        reports.push_back({*name, &o, level, From::vehicle});
        vehicleNames.push_back(*name);
      }
    for (const Button* b : o.getComponents<Button>())
      for (const ButtonBinding& bind : b->onClick) {
        const std::string* arg = bind.arg.as<std::string>();
        // A click counts as a report only when it calls TaskCompleted on a LevelManager with a
        // text argument and a target that is set.
        if (bind.op != "TaskCompleted" || bind.component != "LevelManager" || !arg || !bind.target) continue;
        // The level is that of the binding's target, not of the button, so a button in a menu
        // outside the level is still checked against the level it reports to.
        reports.push_back({*arg, &o, levelOf(*bind.target.get()), From::button});
      }
  });

  // A name that its level does not list is ignored by LevelManager.
  for (const Report& r : reports) {
    if (r.kind == From::vehicle) continue;  // a level makes getting in or out an objective only if it likes
    if (r.level) {
      const auto& names = r.level->names;
      if (std::find(names.begin(), names.end(), r.name) != names.end()) continue;
      ck.error(scene, *r.from,
            "reports " + inQuotes(r.name) + ", which no objective of its level " + inQuotes(r.level->root->path()) +
                " is named" + (names.empty() ? " (it has none)" : " (its objectives: " + joinQuoted(names) + ")"));
    } else {
      // With no level of its own, the report is accepted as soon as one level of the scene lists
      // the name.
      bool anywhere = std::any_of(levels.begin(), levels.end(), [&](const Level& l) {
        return std::find(l.names.begin(), l.names.end(), r.name) != l.names.end();
      });
      if (!anywhere)
        ck.error(scene, *r.from, "reports " + inQuotes(r.name) + ", which no objective of any level of this scene is named");
    }
  }

  // Each objective needs something in its level, or shared by all levels, that reports its name.
  for (Level& level : levels) {
    std::vector<std::string> unreported;
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < level.names.size(); ++i) {
      bool reported = std::any_of(reports.begin(), reports.end(), [&](const Report& r) {
        // Comparing addresses is enough to match levels, as each report points at the element of
        // the vector itself.
        return (r.level == &level || r.level == nullptr) && r.name == level.names[i];
      });
      if (!reported) {
        unreported.push_back(level.names[i]);
        indices.push_back(i);
      }
    }
    if (unreported.empty()) continue;
    const GameObject& at = level.manager->gameObject();
    // A level without checkpoints is taken as unfinished: one warning names all its unreported
    // objectives, instead of an error for each.
    if (!level.hasCheckpoints) {
      ck.warning(scene, at,
              "level " + inQuotes(level.root->name()) + " has no checkpoints yet: nothing reports its objective" +
                  (unreported.size() > 1 ? "s " : " ") + joinQuoted(unreported));
      continue;
    }
    std::string vehicle = vehicleNames.empty() ? "no vehicle reports it"
                                               : "the vehicle reports only " + joinQuoted(vehicleNames);
    for (std::size_t k = 0; k < unreported.size(); ++k) {
      std::string message = "objective " + std::to_string(indices[k]) + " " + inQuotes(unreported[k]) +
                            " is reported by nothing in level " + inQuotes(level.root->name()) +
                            ": no checkpoint reports that name and " + vehicle;
      // A mini-game that ends the level is how a mission's last step is usually played: nothing
      // reports that objective because the level is over when it is done.
      const bool last = indices[k] + 1 == level.names.size();
      // With three objectives, index 2 is the last (2 + 1 == 3) and is passed over, while index 0
      // or 1 still gets the warning below.
      if (!level.endedBy.empty() && last) continue;
      if (!level.endedBy.empty())
        ck.warning(scene, at, message + "; the level's " + level.endedBy.front() + " may end it instead");
      else
        ck.error(scene, at, message);
    }
  }

  // Objectives count only in list order, so a chain that reports a later one first stalls there.
  std::map<const GameObject*, std::vector<const Report*>> byChain;
  // Checkpoints under the same direct parent form one chain. The stored pointers stay valid
  // because no report is added after this point.
  for (const Report& r : reports)
    if (r.kind == From::checkpoint && r.level && r.from->parent()) byChain[r.from->parent()].push_back(&r);
  for (auto& [chain, list] : byChain) {
    // Sibling order stands for the order in which the player meets the checkpoints.
    std::sort(list.begin(), list.end(),
              [](const Report* a, const Report* b) { return a->from->siblingIndex() < b->from->siblingIndex(); });
    std::size_t next = 0;  // the first objective the next report may complete
    for (const Report* r : list) {
      const auto& names = r->level->names;
      // Example: the level lists A, B, C and the chain reports B, A, C. B is found at 1, so next
      // becomes 2; A is not found from there on and is warned about; next stays 2, so C still
      // matches. The min keeps the start inside the list when siblings that are level roots
      // themselves bring lists of different lengths.
      auto it = std::find(names.begin() + static_cast<std::ptrdiff_t>(std::min(next, names.size())), names.end(), r->name);
      if (it != names.end()) {
        next = static_cast<std::size_t>(it - names.begin()) + 1;
        continue;
      }
      // A name missing from the whole list already got its error in the first pass, so only names
      // listed before next are warned about here.
      if (std::find(names.begin(), names.end(), r->name) != names.end())
        ck.warning(scene, *r->from,
                "reports " + inQuotes(r->name) + " after a checkpoint earlier in the chain reported a later objective: " +
                    "objectives are completed only in their list order, so this report would be ignored");
    }
  }
}

}  // namespace

LIFESIM_SCENE_CHECK(40, objectivesReported);

}  // namespace ls::app::check
