// The level-selection set-up with sprite lists that do not cover every button, the highlight past
// the last button, and the selection kept across runs of the game.
#include "app/Runner.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Image.h"
#include "platform/services/SettingsStore.h"
#include "progress/levelmanager.h"
#include "tests/platform/SettingsStoreTempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace progress::test {
namespace {

// Four buttons that start with the plain button sprite; one icon and three lock sprites.
constexpr const char* kSelection = R"({"objects": [
  {"name": "Select", "components": [{"type": "levelmanager", "container": "Levels",
    "levelIcons": ["Images/level_icon_1"],
    "lockImage": ["Images/level_lock", "Images/level_lock", "Images/level_lock"]}]},
  {"name": "Levels", "components": [{"type": "Canvas"}], "children": [
    {"name": "B1", "components": [{"type": "Image", "sprite": "Images/level_button"}, {"type": "Animator", "enabled": false}],
     "children": [{"name": "Label"}]},
    {"name": "B2", "components": [{"type": "Image", "sprite": "Images/level_button"}, {"type": "Animator", "enabled": false}],
     "children": [{"name": "Label"}]},
    {"name": "B3", "components": [{"type": "Image", "sprite": "Images/level_button"}, {"type": "Animator", "enabled": false}],
     "children": [{"name": "Label"}]},
    {"name": "B4", "components": [{"type": "Image", "sprite": "Images/level_button"}, {"type": "Animator", "enabled": false}],
     "children": [{"name": "Label"}]}]}]})";

// Tests call `show` first, since the helpers look up objects of the loaded scene. googletest
// builds a new fixture for each test, so settings and log start afresh.
class LevelSelection : public ::testing::Test {
 protected:
  // Both settings are written before the load so that the set-up finds them, and the frame lets it
  // finish before anything is checked. The return type must be void because `ASSERT_TRUE` returns
  // from the function it stands in.
  void show(int openlevel, int key) {
    run.engine().settings().setInt("openlevel", openlevel);
    run.engine().settings().setInt("key", key);
    ASSERT_TRUE(run.loadSceneJson(kSelection).ok());
    run.frames(1);
  }
  // Gives "none" for a missing image or an unset sprite, so a comparison fails with a readable
  // value instead of going through a null pointer.
  std::string sprite(const std::string& button) {
    auto* image = run.get<ls::Image>("Levels/" + button);
    return image && image->sprite ? image->sprite->path : "none";
  }
  bool labelShown(const std::string& button) { return run.find("Levels/" + button + "/Label")->activeSelf(); }
  // Every animator in `kSelection` starts disabled, so an enabled one was switched on by the
  // selection set-up.
  bool highlighted(const std::string& button) { return run.get<ls::Animator>("Levels/" + button)->enabled(); }

  ls::Runner run;
};

TEST_F(LevelSelection, ButtonsPastTheSpriteListsKeepTheirSceneSpriteAndStayLockedOrOpen) {
  // With level 2 unlocked, B1 and B2 are open and B3 and B4 locked. Sprites are taken by button
  // position counted from 0: the single icon covers only B1, and the three lock sprites reach B3
  // at position 2 but not B4 at position 3.
  show(2, 1);
  EXPECT_EQ(sprite("B1"), "Images/level_icon_1");
  EXPECT_TRUE(labelShown("B1"));
  // Level 2 is open but has no icon of its own.
  EXPECT_EQ(sprite("B2"), "Images/level_button");
  EXPECT_TRUE(labelShown("B2"));
  EXPECT_EQ(sprite("B3"), "Images/level_lock");
  EXPECT_FALSE(labelShown("B3"));
  // Level 4 is locked without a lock sprite: it still hides its label and refuses the press.
  EXPECT_EQ(sprite("B4"), "Images/level_button");
  EXPECT_FALSE(labelShown("B4"));
  EXPECT_TRUE(run.engine().log().contains(
      "progress: [Select] lockImage has 3 sprites for 4 level buttons; locked buttons from position 3 on keep "
      "their scene sprite"));
  // Level 4 is above the unlocked level 2, so the press must change neither the stored key nor the
  // scene. The frame is run first so that a scene change asked for by the press would have a
  // chance to show.
  run.get<levelmanager>("Select")->setupLevel(4);
  run.frames(1);
  EXPECT_EQ(run.engine().settings().getInt("key"), 1);
  EXPECT_EQ(run.engine().activeSceneName(), "test");

  // The highlight goes to the button after the selected level: the key is 1, and position 1
  // counted from 0 is B2.
  EXPECT_TRUE(highlighted("B2"));
  EXPECT_FALSE(highlighted("B1"));
  EXPECT_FALSE(highlighted("B3"));
}

TEST_F(LevelSelection, TheLastLevelSelectedHighlightsNothingAndStillSetsEveryButton) {
  // Key 4 points at position 4, one past the last button at position 3, so no animator may be
  // enabled. The unlocked level 5 is also above the button count, which leaves all four open.
  show(5, 4);
  EXPECT_EQ(run.get<levelmanager>("Select")->level, 4);
  for (const char* b : {"B1", "B2", "B3", "B4"}) {
    EXPECT_FALSE(highlighted(b)) << b;
    EXPECT_TRUE(labelShown(b)) << b;
  }
  EXPECT_EQ(sprite("B1"), "Images/level_icon_1");
  // The lock list is still one sprite short, but no button is locked, so the shortage must not be
  // reported.
  EXPECT_FALSE(run.engine().log().contains("lockImage"));
}

TEST_F(LevelSelection, AnUnlockedLevelBelowTheFirstCountsAsLevelOneWithAWarning) {
  // The corrected value is also written back to the settings, so it reads 1 afterwards. Only B1 is
  // then open.
  show(-3, 1);
  EXPECT_EQ(run.engine().settings().getInt("openlevel"), 1);
  EXPECT_TRUE(run.engine().log().contains("progress: \"openlevel\" is -3, below the first level; treating it as 1"));
  EXPECT_TRUE(labelShown("B1"));
  EXPECT_FALSE(labelShown("B2"));
}

// Two runners use the same data directory one after the other. The inner scope destroys the first
// before the second is built, so what the second reads has to come from that directory.
TEST(LevelProgress, TheSelectionAndTheUnlockedLevelOutlastTheRun) {
  ls::test::SettingsStoreTempDir data;
  {
    ls::Runner first({.dataDir = data.path()});
    ASSERT_TRUE(first.loadScene("levelselecion").ok());
    first.frames(1);
    // The unlocked level only rises: 3 is kept when 2 follows, and the second run must read 3
    // back. That also opens the Level3 button pressed next.
    levelmanager::UpdateLevel(3);
    levelmanager::UpdateLevel(2);  // never lowers
    ASSERT_TRUE(first.press("Canvas/Levels/Level3"));
    EXPECT_EQ(first.engine().activeSceneName(), "Loading");
  }
  ls::Runner second({.dataDir = data.path()});
  ASSERT_TRUE(second.loadScene("levelselecion").ok());
  second.frames(1);
  // The press on Level3 stored the selection, so the second run must find a key and not log that
  // it is missing.
  EXPECT_FALSE(second.engine().log().contains("doesnt have key"));
  EXPECT_EQ(second.get<levelmanager>("LevelSelection")->level, 3);
  EXPECT_EQ(second.engine().settings().getInt("openlevel"), 3);
  EXPECT_EQ(second.get<ls::Image>("Canvas/Levels/Level3")->sprite->path, "Images/level_icon_3");
  EXPECT_EQ(second.get<ls::Image>("Canvas/Levels/Level4")->sprite->path, "Images/level_lock");
  // Being locked doesn't prevent the highlight: key 3 points at position 3, which is Level4,
  // though only levels up to 3 are open.
  EXPECT_TRUE(second.get<ls::Animator>("Canvas/Levels/Level4")->enabled());
}

}  // namespace
}  // namespace progress::test
