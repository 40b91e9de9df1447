// Hot reload in the window while level 1 is played: a saved level file reloads within a second of
// game time with the player kept at the checkpoint; a broken save keeps the old level, shows the
// checker's message over the game until Escape closes it, and F5 tries again.
#include "app/reload/ReloadSettings.h"
#include "checkpoints/CheckPointSystem.h"
#include "mission/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "tests/app/EditableContent.h"
#include "tests/window/WindowFixture.h"
#include "window/reload/ReloadOverlay.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ls {
namespace {

namespace fs = std::filesystem;
using reload::ReloadOutcome;

class ReloadWindow : public ::testing::Test, protected test::EditableContent {
 protected:
  void SetUp() override {
    LS_REQUIRE_DISPLAY();
    ASSERT_TRUE(open("reload-window"));
    reload::reloadSettings() = {};
    w = test::openHiddenWindow(run->engine(), 480, 270);
    ASSERT_TRUE(w);
    w->setClock(std::make_unique<window::FixedClock>(1.0f / 60.0f));
    overlay = w->find<window::ReloadOverlay>();
    ASSERT_TRUE(overlay && overlay->hotReload());
    ASSERT_TRUE(overlay->hotReload()->watching()) << overlay->hotReload()->watchError();

    // Into the level: the start pressed, the first objective done, the player by the bathroom door.
    w->runFrame(false);  // the level starts its opening
    LevelManager* lm = level();
    lm->EndCutscene();
    for (int i = 0; i < 3000 && !run->canPress("GameManager/PopCanvas/StartOKButton"); ++i) w->runFrame(false);
    ASSERT_TRUE(run->press("GameManager/PopCanvas/StartOKButton"));
    lm->TaskCompleted("WakeUp");
    handOverInChain(*lm->gameObject().find("Checkpoints/OutOfBed"));
    player()->setPosition({-0.5f, 0, 1.0f});
    for (int i = 0; i < 150; ++i) w->runFrame(false);
    at = player()->position();
  }
  void TearDown() override {
    w.reset();
    close();
  }

  LevelManager* level() {
    GameObject* root = run->engine().findWithTag("LevelManager");
    return root ? root->getComponent<LevelManager>() : nullptr;
  }
  GameObject* player() { return run->engine().findWithTag("Player"); }
  std::string currentCheckpoint() {
    for (auto* cp : level()->gameObject().getComponentsInChildren<CheckPointSystem>(false))
      if (!cp->gameObject().destroyPending()) return cp->gameObject().name();
    return "";
  }
  void save(const std::string& text) {
    fs::path tmp = levelFile;
    tmp += ".swp";
    std::ofstream(tmp) << text;
    fs::rename(tmp, levelFile);
  }
  // Window frames until a reload has been tried, at most `seconds` of game time; the game time it took.
  double framesUntilReload(double seconds) {
    double start = run->engine().time().time();
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
      double before = run->engine().time().time();
      EXPECT_TRUE(w->runFrame(false));
      if (overlay->lastOutcome()) return before - start;  // the reload ran in this frame's hook
    }
    return -1;
  }
  void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<window::GameWindow> w;
  window::ReloadOverlay* overlay = nullptr;
  Vec3 at;
};

TEST_F(ReloadWindow, ASavedLevelReloadsWithinASecondWithThePlayerAtTheCheckpoint) {
  ASSERT_EQ(currentCheckpoint(), "BathroomDoor");
  Ref<LevelManager> before(level());
  std::string t = levelText;
  t.replace(t.find("Wash your face at the sink"), 26, "Splash water on your face");
  save(t);
  double took = framesUntilReload(1.0);
  ASSERT_GE(took, 0) << "no reload within a second of game time";
  const ReloadOutcome& o = *overlay->lastOutcome();
  EXPECT_EQ(o.result, ReloadOutcome::Result::Reloaded) << o.note;
  EXPECT_TRUE(o.placeKept) << o.note;
  EXPECT_FALSE(before);
  EXPECT_EQ(level()->ObjectiveCompleted, 1);
  EXPECT_EQ(currentCheckpoint(), "BathroomDoor");
  EXPECT_LT(distance(player()->position(), at), 1e-3f);
  EXPECT_FALSE(overlay->open());
  EXPECT_EQ(overlay->text(), "");
  for (int i = 0; i < 90; ++i) w->runFrame(false);
  w->draw();
  ASSERT_TRUE(w->saveScreenshot(dir.parent_path() / "lifesim-reloaded.png", nullptr));
}

TEST_F(ReloadWindow, ABrokenSaveKeepsTheLevelAndShowsTheCheckersMessageUntilClosed) {
  w->draw();
  ASSERT_TRUE(w->saveScreenshot(dir.parent_path() / "lifesim-reload-clean.png", nullptr));
  test::Picture clean = test::readBackBuffer(*w);
  Ref<LevelManager> before(level());
  std::string t = levelText;
  t.replace(t.find("\"ObjectiveTime\": 45"), 19, "\"ObjectiveTime\": \"soon\"");
  save(t);
  ASSERT_GE(framesUntilReload(1.0), 0);
  EXPECT_EQ(overlay->lastOutcome()->result, ReloadOutcome::Result::Refused);
  EXPECT_TRUE(before) << "the old level was replaced";
  ASSERT_TRUE(overlay->open());
  std::string text = overlay->text();
  // The file, the object's path and what was wrong.
  EXPECT_NE(text.find("levels/level1.json: Levels/Level1: "), std::string::npos) << text;
  EXPECT_NE(text.find("ObjectiveTime"), std::string::npos) << text;
  EXPECT_NE(text.find("Escape to close"), std::string::npos) << text;

  // Seen: a dark panel with a red edge over the game, the message in light letters on it.
  w->draw();
  ASSERT_TRUE(w->saveScreenshot(dir.parent_path() / "lifesim-reload-error.png", nullptr));
  test::Picture shown = test::readBackBuffer(*w);
  test::Rgb panel = shown.at(22, 22), edge = shown.at(18, 60);
  EXPECT_LT(panel.r + panel.g + panel.b, 120) << panel;
  EXPECT_GT(edge.r, 150) << edge;
  EXPECT_LT(edge.g, 110) << edge;
  auto letters = [](const test::Picture& p) {
    int n = 0;
    for (int y = 30; y < 110; ++y)
      for (int x = 30; x < 450; ++x) {
        test::Rgb c = p.at(x, y);
        n += c.r > 150 && c.g > 130;  // light letters, not the red edge
      }
    return n;
  };
  EXPECT_GT(letters(shown), 300) << "no message letters on the panel";
  // The panel covers the game beside the letters (the room's walls are light in the clean frame).
  test::Rgb strip = shown.mean(20.0f / 480, 20.0f / 270, 34.0f / 480, 120.0f / 270);
  EXPECT_LT(strip.r + strip.g + strip.b, 120) << strip;
  EXPECT_GT(letters(clean), 1000) << "the clean frame should show the lit room";

  // Escape closes the message and does not reach the game (whose Back key goes to the menu).
  key(SDLK_ESCAPE);
  for (int i = 0; i < 10; ++i) w->runFrame(false);
  EXPECT_FALSE(overlay->open());
  EXPECT_EQ(run->engine().activeSceneName(), "1");
  EXPECT_TRUE(before);

  // F5 tries again by hand: still broken, the message is back.
  key(SDLK_F5);
  w->runFrame(false);
  EXPECT_TRUE(overlay->open());
  EXPECT_TRUE(before);
}

}  // namespace
}  // namespace ls
