#pragma once
// Scenes for the level activities' tests: the game scene's manager object (GameManager and
// HUD_PopupManager with their canvases) plus the objects a test writes, played by the headless
// runner. The level's outcome is read from the ad requests the game flow makes: a success shows
// interstitial 3, a failure interstitial 4.

#include "app/Runner.h"
#include "mission/GameManager.h"
#include "mission/HUD_PopupManager.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace activities::test {

// The manager object: HUD, walking and driving control canvases, a pause button, and the start
// button under its own canvas (GameManager/PopCanvas/StartOK).
inline const char* kManager = R"(
  {"name": "GameManager", "tag": "GameManager",
   "components": [
     {"type": "GameManager", "hudPopupManager": "GameManager"},
     {"type": "HUD_PopupManager", "HUD": "GameManager/HUD", "PlayerControls": "GameManager/PlayerControls",
      "VehicleCanvas": "GameManager/VehicleCanvas", "PauseButton": "GameManager/PlayerControls/Pause",
      "PopCanvas": "GameManager/PopCanvas", "StartOKButton": "GameManager/PopCanvas/StartOK"}],
   "children": [
     {"name": "HUD", "components": [{"type": "Canvas"}]},
     {"name": "PlayerControls", "components": [{"type": "Canvas"}],
      "children": [{"name": "Pause", "components": [{"type": "Button"}]}]},
     {"name": "VehicleCanvas", "components": [{"type": "Canvas"}]},
     {"name": "PopCanvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "StartOK", "components": [{"type": "Button", "onClick": [
        {"target": "GameManager", "component": "GameManager", "op": "StartOK"}]}]}]}]})";

class Activity : public ::testing::Test {
 protected:
  explicit Activity(ls::RunnerOptions options = {}) : run(std::move(options)) {}

  // Load the manager object and `objects` (a JSON list body: `{...}, {...}`) as one scene.
  void load(const std::string& objects) {
    std::string json = std::string(R"({"objects": [)") + kManager + (objects.empty() ? "" : ",") + objects + "]}";
    ls::LoadResult r = run.loadSceneJson(json);
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
  }

  [[nodiscard]] int count(std::string_view line) {
    const auto& lines = run.engine().log().lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const ls::LogLine& l) { return l.text == line; }));
  }
  [[nodiscard]] int successes() { return count("ads: show-interstitial 3"); }
  [[nodiscard]] int failures() { return count("ads: show-interstitial 4"); }

  // Call a registered operation by name at once, between frames.
  void call(const std::string& path, const std::string& component, const std::string& op) {
    ls::GameObject* g = run.find(path);
    ASSERT_NE(g, nullptr) << path;
    ls::Component* c = g->getComponent(component);
    ASSERT_NE(c, nullptr) << path << " " << component;
    ls::InvokeResult r = run.engine().invoke(*c, op, {});
    ASSERT_TRUE(r.ok) << r.error;
  }

  // Show a registered field as the checks do.
  [[nodiscard]] std::string field(const std::string& path, const std::string& component, const std::string& name) {
    ls::GameObject* g = run.find(path);
    if (!g) return "<no object " + path + ">";
    ls::Component* c = g->getComponent(component);
    if (!c) return "<no " + component + ">";
    const ls::FieldInfo* f = c->type().field(name);
    if (!f) return "<no field " + name + ">";
    return f->type->show(f->address(c));
  }
  [[nodiscard]] int intField(const std::string& path, const std::string& component, const std::string& name) {
    return std::stoi(field(path, component, name));
  }

  // Move a body (with its collider) into a trigger volume at `at` under `tag`, hold it there a few
  // physics steps, and take it back out to `away`.
  void visit(const std::string& path, const std::string& tag, ls::Vec3 at = {}, ls::Vec3 away = {10, 0, 0}) {
    ls::GameObject* visitor = run.find(path);
    ASSERT_NE(visitor, nullptr) << path;
    visitor->setTag(tag);
    visitor->setPosition(at);
    run.frames(3);
    visitor->setPosition(away);
    run.frames(3);
  }

  [[nodiscard]] bool active(const std::string& path) const {
    ls::GameObject* g = run.find(path);
    return g && g->activeInHierarchy();
  }
  [[nodiscard]] bool canvasOn(const std::string& path) const {
    auto* c = run.get<ls::Canvas>(path);
    return c && c->enabled();
  }

  ls::Runner run;
};

}  // namespace activities::test
