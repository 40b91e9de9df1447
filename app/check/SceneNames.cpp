// Scene names that components load by name must stay inside the content folder: the engine
// refuses the rest at run time, and the designer hears of it here first.
#include "app/check/Checker.h"
#include "mission/LevelManager.h"
#include "quiz/PZBGameController.h"
#include "quiz/PZBLoadLevel.h"

namespace ls::app::check {
namespace {

void sceneNamesStayInside(Checker& ck, const Scene& scene) {
  auto named = [&](const GameObject& o, const std::string& field, const std::string& name) {
    if (name.empty()) return;  // the active scene, or nothing to load
    if (std::string problem = Engine::sceneNameProblem(name); !problem.empty())
      ck.error(scene, o, field + ": " + problem);
  };
  ck.forEach(scene, [&](const GameObject& o) {
    for (const LevelManager* lm : o.getComponents<LevelManager>()) named(o, "LevelManager.LevelName", lm->LevelName);
    for (const Puzzlebox::PZBLoadLevel* l : o.getComponents<Puzzlebox::PZBLoadLevel>())
      named(o, "PZBLoadLevel.levelName", l->levelName);
    for (const Puzzlebox::PZBGameController* g : o.getComponents<Puzzlebox::PZBGameController>())
      named(o, "PZBGameController.mainMenuLevelName", g->mainMenuLevelName);
  });
}

}  // namespace

LIFESIM_SCENE_CHECK(80, sceneNamesStayInside);

}  // namespace ls::app::check
