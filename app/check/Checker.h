#pragma once
// The content checker's insides, shared by its groups of checks. Each group is a file of this
// folder that registers its checks with LIFESIM_SCENE_CHECK (run on every scene the reader
// accepted) or LIFESIM_CONTENT_CHECK (run once, over all scenes); the order number keeps the
// findings in a fixed order whatever the link order: by scene, then by check.

#include "app/ContentCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneReader.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CheckPointSystem;
class ObjectiveManager;

namespace ls::app::check {

namespace fs = std::filesystem;

struct Scene {
  std::string name;  // "1", "levelselecion", ...
  fs::path file;
  std::unique_ptr<SceneReader> reader;
  std::vector<std::unique_ptr<GameObject>> roots;
  bool ok = false;
};

class Checker {
 public:
  Checker(fs::path contentDir, CheckReport& report) : contentDir_(std::move(contentDir)), report_(report) {}

  void run(Engine& engine);

  // reporting
  [[nodiscard]] std::string relative(const fs::path& file) const;
  void add(Finding::Severity severity, const Scene& scene, const GameObject& at, std::string message);
  void error(const Scene& scene, const GameObject& at, std::string message) {
    add(Finding::Severity::error, scene, at, std::move(message));
  }
  void warning(const Scene& scene, const GameObject& at, std::string message) {
    add(Finding::Severity::warning, scene, at, std::move(message));
  }

  void forEach(const Scene& scene, const std::function<void(const GameObject&)>& fn) const;

  [[nodiscard]] const fs::path& contentDir() const { return contentDir_; }
  [[nodiscard]] CheckReport& report() { return report_; }
  [[nodiscard]] const std::vector<Scene>& scenes() const { return scenes_; }
  [[nodiscard]] const Scene* scene(std::string_view name) const;
  // Tags of objects kept across scene loads: every scene sees them.
  [[nodiscard]] const std::set<std::string>& keptTags() const { return keptTags_; }

 private:
  void readerProblems(const Scene& scene);

  fs::path contentDir_;
  CheckReport& report_;
  std::vector<Scene> scenes_;
  std::set<std::string> keptTags_;
};

using SceneCheck = void (*)(Checker&, const Scene&);
using ContentCheck = void (*)(Checker&);
bool registerSceneCheck(int order, SceneCheck check);
bool registerContentCheck(int order, ContentCheck check);

// ---- shared by the groups ----

void forEachObject(const GameObject& o, const std::function<void(const GameObject&)>& fn);
std::string inQuotes(std::string_view s);
std::string joinQuoted(const std::vector<std::string>& names);  // "a", "b" and "c"
// A field's value as the checks compare it ("true", "Player", "null" for an empty reference).
std::string shownField(const Component& c, std::string_view field);
std::string textField(const Component& c, std::string_view field);
// The objective names in list order, read through the registered field (the list is private);
// an absent name reads as "".
std::vector<std::string> objectiveNames(const ObjectiveManager& m);
// The name a checkpoint reports to LevelManager.TaskCompleted when its action is done, if any.
const std::string* reportedName(const CheckPointSystem& cp);
// Components that end their level themselves with GameManager.onSuccess (the quiz round and the
// level activities' mini-games): a level holding one may leave objectives unreported.
const std::set<std::string_view>& levelEnders();

}  // namespace ls::app::check

#define LIFESIM_CHECK_CAT2(a, b) a##b
#define LIFESIM_CHECK_CAT(a, b) LIFESIM_CHECK_CAT2(a, b)
#define LIFESIM_SCENE_CHECK(order, fn) \
  static const bool LIFESIM_CHECK_CAT(sceneCheckRegistered_, __COUNTER__) = ::ls::app::check::registerSceneCheck(order, fn)
#define LIFESIM_CONTENT_CHECK(order, fn) \
  static const bool LIFESIM_CHECK_CAT(contentCheckRegistered_, __COUNTER__) = \
      ::ls::app::check::registerContentCheck(order, fn)
