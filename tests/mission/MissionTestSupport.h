#pragma once
// The level fixture for mission tests: the scene "level" of a small content folder of its own
// (tests/mission/content; the scenarios under tests/scenarios/mission play the same file by its
// path), which also holds the scenes the game flow loads by name ("Menu", "levelselecion", "Loading"), a few sound clips and
// build settings with a test store address.

#include "app/Runner.h"
#include "mission/AudioManager.h"
#include "mission/GameManager.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace mission::test {

inline ls::RunnerOptions missionContent() {
  return {.contentDir = std::string(LIFESIM_TEST_DATA_DIR) + "/mission/content"};
}

class Level : public ::testing::Test {
 protected:
  // Load the level scene; `before` runs between loading and the first frame (the level starts then).
  template <class F>
  void load(F&& before) {
    ASSERT_TRUE(run.loadScene("level").ok());
    lm = run.get<LevelManager>("Level");
    gm = run.get<GameManager>("GameManager");
    hud = run.get<HUD_PopupManager>("GameManager");
    ASSERT_TRUE(lm && gm && hud);
    auto* audio = run.get<AudioManager>("GameManager/Audio");
    auto& res = run.engine().resources();
    audio->Click = res.clip("Sounds/Click");
    audio->Win = res.clip("Sounds/Win");
    audio->Lose = res.clip("Sounds/Lose");
    audio->popUpSound = res.clip("Sounds/popUpSound");
    audio->TaskSound = res.clip("Sounds/TaskSound");
    before();
    run.frames(1);
  }
  void load() {
    load([] {});
  }
  // Load, play the opening and press the start button.
  void loadAndStart() {
    load();
    run.seconds(7.2);
    ASSERT_TRUE(run.press("GameManager/PopCanvas/StartOK"));
  }

  // Lines of the log written from now on that start with `prefix`.
  void mark() { cursor = run.engine().log().lines().size(); }
  [[nodiscard]] std::vector<std::string> since(std::string_view prefix = "") {
    std::vector<std::string> out;
    auto& lines = run.engine().log().lines();
    for (std::size_t i = cursor; i < lines.size(); ++i)
      if (lines[i].text.starts_with(prefix)) out.push_back(lines[i].text);
    return out;
  }

  ls::Runner run{missionContent()};
  LevelManager* lm = nullptr;
  GameManager* gm = nullptr;
  HUD_PopupManager* hud = nullptr;
  std::size_t cursor = 0;
};

using Lines = std::vector<std::string>;

// Set a registered field from text, as a scenario's `set` does.
inline void setField(ls::GameObject* object, const std::string& component, const std::string& field, const std::string& text) {
  ASSERT_NE(object, nullptr);
  ls::Component* c = object->getComponent(component);
  ASSERT_NE(c, nullptr) << component;
  const ls::FieldInfo* f = c->type().field(field);
  ASSERT_NE(f, nullptr) << field;
  std::string error;
  ASSERT_TRUE(f->type->parse(f->address(c), text, c->engine(), error)) << field << ": " << error;
}

}  // namespace mission::test
