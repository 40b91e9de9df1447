#pragma once
// The checkpoint fixture: the scene "chain" of a small content folder of its own
// (tests/checkpoints/content), which also holds the "select_map" scene a checkpoint loads by name
// and one picture. The scenarios under tests/scenarios/checkpoints play the same file by its path.
//
// The chain: Level/Chain/CP0..CP3, 5 units apart along z, only CP0 active; the walking player
// (Level/Player) at the origin and the car (Level/Car) at x = 20, both with kinematic bodies.

#include "app/Runner.h"
#include "checkpoints/CheckPointSystem.h"
#include "mission/GameManager.h"
#include "mission/LevelManager.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace checkpoints::test {

inline ls::RunnerOptions chainContent(float frameTime = 1.0f / 60.0f) {
  return {.contentDir = std::string(LIFESIM_TEST_DATA_DIR) + "/checkpoints/content", .frameTime = frameTime};
}

using Lines = std::vector<std::string>;

class Chain : public ::testing::Test {
 protected:
  explicit Chain(float frameTime = 1.0f / 60.0f) : run(chainContent(frameTime)) {}

  // Load the chain; `setup` sets the checkpoints before the first frame, in which the level and the
  // first checkpoint start. Then the HUD comes on as after the start press, and the log is marked.
  template <class F>
  void load(F&& setup) {
    ASSERT_TRUE(run.loadScene("chain").ok());
    lm = run.get<LevelManager>("Level");
    ASSERT_NE(lm, nullptr);
    setup();
    run.frames(1);
    run.get<GameManager>("GameManager")->StartOK();
    mark();
  }
  void load() {
    load([] {});
  }

  [[nodiscard]] CheckPointSystem* cp(int i) const { return run.get<CheckPointSystem>("Level/Chain/CP" + std::to_string(i)); }
  [[nodiscard]] ls::GameObject* object(const std::string& path) const { return run.find(path); }
  [[nodiscard]] ls::GameObject* player() const { return run.find("Level/Player"); }
  [[nodiscard]] ls::GameObject* car() const { return run.find("Level/Car"); }
  [[nodiscard]] bool gone(const std::string& path) const { return run.find(path) == nullptr; }
  [[nodiscard]] bool controlsShown() const { return run.get<ls::Canvas>("GameManager/PlayerControls")->enabled(); }
  [[nodiscard]] bool buttonShown() const { return run.find("GameManager/HUD/Action")->activeInHierarchy(); }

  // Move an object and run frames until the physics has seen it (at least one step).
  void moveTo(ls::GameObject* o, ls::Vec3 p) {
    o->setPosition(p);
    run.frames(2);
  }

  // Lines of the log written since the last mark that start with `prefix`.
  void mark() { cursor = run.engine().log().lines().size(); }
  [[nodiscard]] Lines since(std::string_view prefix = "") const {
    Lines out;
    auto& lines = run.engine().log().lines();
    for (std::size_t i = cursor; i < lines.size(); ++i)
      if (lines[i].text.starts_with(prefix)) out.push_back(lines[i].text);
    return out;
  }
  [[nodiscard]] int count(std::string_view text) const {
    int n = 0;
    for (auto& l : since())
      if (l == text) ++n;
    return n;
  }

  mutable ls::Runner run;  // looking (const) reads the engine, which has no const view
  LevelManager* lm = nullptr;
  std::size_t cursor = 0;
};

}  // namespace checkpoints::test
