#include "app/check/Checker.h"
#include "checkpoints/CheckPointSystem.h"
#include "mission/ObjectiveManager.h"

namespace ls::app::check {
namespace {

// The members of a checkpoint chain: the chain hands over to its parent's child 1.
bool isChainMember(const GameObject& o) {
  for (const char* type : {"CheckPointSystem", "Transponder", "SimpleCheckpoint", "ObjectiveComplete"})
    if (o.getComponent(type)) return true;
  return false;
}

// ---- checkpoint chains: exactly the first child active at the start ----

void chainsStartWithFirstChild(Checker& ck, const Scene& scene) {
  std::vector<const GameObject*> parents;
  std::set<const GameObject*> seen;
  ck.forEach(scene, [&](const GameObject& o) {
    if (o.parent() && isChainMember(o) && seen.insert(o.parent()).second) parents.push_back(o.parent());
  });
  for (const GameObject* chain : parents) {
    const GameObject* first = chain->child(0);
    if (!first->activeSelf())
      ck.error(scene, *first,
            "the first checkpoint of the chain " + inQuotes(chain->path()) +
                " is inactive: at the start of a level the first child of a chain is the one active checkpoint");
    for (std::size_t i = 1; i < chain->childCount(); ++i) {
      const GameObject* c = chain->child(i);
      if (c->activeSelf())
        ck.error(scene, *c,
              "child " + std::to_string(i) + " of the chain " + inQuotes(chain->path()) +
                  " is active at the start: only the first child " + inQuotes(first->name()) +
                  " may be; set \"active\": false (its predecessor switches it on)");
    }
  }
}

// ---- ObjectiveTask and Dialogue checkpoints act on their child 0 ----

void checkpointsHaveTheirChild(Checker& ck, const Scene& scene) {
  ck.forEach(scene, [&](const GameObject& o) {
    for (const CheckPointSystem* cp : o.getComponents<CheckPointSystem>()) {
      if (o.childCount() > 0) continue;
      if (cp->checkPointType == CheckPoint::ObjectiveTask)
        ck.error(scene, o,
              "ObjectiveTask checkpoint without a child 0: its action removes its first child when it starts; add "
              "one (a marker)");
      else if (cp->checkPointType == CheckPoint::Dialogue)
        ck.error(scene, o,
              "Dialogue checkpoint without a child 0: its action switches its first child off when it starts; add "
              "one (a marker)");
    }
  });
}

// ---- CallAFunction checkpoints that call their own action again ----

// A CallAFunction task calls its operation by name with no delay; these operations run the
// checkpoint's own action again (Triggered only when it acts on its own), which calls the name again.
void callAFunctionDoesNotCallItself(Checker& ck, const Scene& scene) {
  ck.forEach(scene, [&](const GameObject& o) {
    for (const CheckPointSystem* cp : o.getComponents<CheckPointSystem>()) {
      if (cp->checkPointType != CheckPoint::ObjectiveTask || cp->objectiveTaskType != ObjectiveTaskType::CallAFunction)
        continue;
      const std::string& name = cp->funcionname;
      if (name == "PerformAction" || name == "ObjectiveCompletion" || (name == "Triggered" && cp->AutoAction))
        ck.warning(scene, o,
                   "funcionname " + inQuotes(name) +
                       " runs this checkpoint's own action again, which calls it again: it would repeat every frame "
                       "(once it is the last checkpoint, for ever); name the operation the task is for, such as "
                       "\"TaskOK\" or \"changescene\"");
    }
  });
}

}  // namespace

LIFESIM_SCENE_CHECK(10, chainsStartWithFirstChild);
LIFESIM_SCENE_CHECK(20, checkpointsHaveTheirChild);
LIFESIM_SCENE_CHECK(25, callAFunctionDoesNotCallItself);

}  // namespace ls::app::check
