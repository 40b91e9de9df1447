// The screens around the game: the loading bar filling while the game scene loads, the store page
// address taken from the build's settings, and the controls hidden when a scene starts.
#include "app/Runner.h"
#include "platform/ui/Image.h"
#include "tests/platform/SettingsStoreTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace progress::test {
namespace {

TEST(LoadingScreen, TheBarFillsOnceAFrameUntilTheGameSceneTakesOver) {
  ls::Runner run;
  ASSERT_TRUE(run.loadScene("Loading").ok());
  std::vector<float> fills;
  for (int frame = 0; frame < 30 && run.engine().activeSceneName() == "Loading"; ++frame) {
    fills.push_back(run.get<ls::Image>("Canvas/BarBack/Bar")->fillAmount());
    run.frames(1);
  }
  ASSERT_EQ(run.engine().activeSceneName(), "1");
  // fills[i] is the bar after i frames: the screen shows for a frame, the load starts at 0 in the
  // second, and from the third frame on the bar shows the file read so far.
  ASSERT_GE(fills.size(), 4u);
  EXPECT_EQ(fills[1], 0);
  EXPECT_EQ(fills[2], 0);
  for (std::size_t i = 3; i < fills.size(); ++i) {
    EXPECT_GT(fills[i], fills[i - 1]) << "after frame " << i;
    EXPECT_LT(fills[i], 1) << "after frame " << i;
  }
  EXPECT_TRUE(run.engine().log().contains("Pro :0"));
}

TEST(StorePage, RateAndShareTakeTheAddressFromTheBuildSettings) {
  ls::test::SettingsStoreTempDir content;
  std::filesystem::create_directories(content.path() / "scenes");
  std::filesystem::copy_file(std::filesystem::path(LIFESIM_DEFAULT_CONTENT_DIR) / "scenes" / "Menu.json",
                             content.path() / "scenes" / "Menu.json");
  // The menu's backdrop is the world's look, which the scene includes.
  std::filesystem::copy(std::filesystem::path(LIFESIM_DEFAULT_CONTENT_DIR) / "scenes" / "look", content.path() / "scenes" / "look",
                        std::filesystem::copy_options::recursive);
  // The menu's buttons show the project's pictures.
  std::filesystem::copy(std::filesystem::path(LIFESIM_DEFAULT_CONTENT_DIR) / "resources", content.path() / "resources",
                        std::filesystem::copy_options::recursive);
  ls::test::writeBytes(content.path() / "build-settings.json", R"({"storePageAddress": "https://store.example/other"})");
  ls::Runner run({.contentDir = content.path()});
  ASSERT_TRUE(run.loadScene("Menu").ok());
  ASSERT_TRUE(run.press("Canvas/RateUs"));
  ASSERT_TRUE(run.press("Canvas/Share"));
  EXPECT_TRUE(run.engine().log().contains("url: open https://store.example/other"));
  EXPECT_TRUE(run.engine().log().contains("extra[android.intent.extra.TEXT]=\"https://store.example/other\""));
}

TEST(HidingControls, PauseJoystickAndTaskBarGoOffWhenTheSceneStarts) {
  ls::Runner run;
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [
      {"name": "Hide", "components": [{"type": "pauseButtonHide",
        "pauseButton": "HUD/Pause", "joyStick": "HUD/Stick", "objectiveTaskBar": "HUD/Tasks"}]},
      {"name": "HUD", "children": [{"name": "Pause"}, {"name": "Stick"}, {"name": "Tasks"}, {"name": "Other"}]}]})")
                  .ok());
  EXPECT_TRUE(run.find("HUD/Pause")->activeSelf());
  run.frames(1);
  for (const char* hidden : {"HUD/Pause", "HUD/Stick", "HUD/Tasks"}) EXPECT_FALSE(run.find(hidden)->activeSelf()) << hidden;
  EXPECT_TRUE(run.find("HUD/Other")->activeSelf());
}

}  // namespace
}  // namespace progress::test
