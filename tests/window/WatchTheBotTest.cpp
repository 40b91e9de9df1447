// `lifesim play --autoplay --window`: the bot plays a level in the window through the real
// executable, and the player hears about progress that cannot be kept, as headless.
#include "tests/app/LifesimProcess.h"
#include "tests/platform/SettingsStoreTempDir.h"
#include "tests/window/WindowFixture.h"

#include <fstream>

namespace ls {
namespace {

bool has(const test::ProcessResult& r, const std::string& text) { return r.out.find(text) != std::string::npos; }

TEST(WatchTheBot, PlaysALevelInTheWindowAndSaysWhenProgressCannotBeKept) {
  LS_REQUIRE_DISPLAY();
  test::SettingsStoreTempDir dir;
  const std::string data = (dir.path() / "player").string();

  auto kept = test::runLifesim("play --autoplay --window --level 1 --speed 100 --data-dir " + data);
  EXPECT_EQ(kept.exitCode, 0) << kept.out;
  EXPECT_TRUE(has(kept, "| 1 | complete |")) << kept.out;
  EXPECT_FALSE(has(kept, "cannot be saved")) << kept.out;
  auto stored = test::runLifesim("prefs --data-dir " + data + " get openlevel");
  EXPECT_EQ(stored.out, "2\n");

  // A data folder that is a file: the game plays on and says so, and the lost change fails the run.
  const std::string file = (dir.path() / "not-a-folder").string();
  std::ofstream(file) << "x";
  auto lost = test::runLifesim("play --autoplay --window --level 1 --speed 100 --data-dir " + file);
  EXPECT_EQ(lost.exitCode, 3) << lost.out;
  EXPECT_TRUE(has(lost, "your progress cannot be saved")) << lost.out;
  EXPECT_TRUE(has(lost, "| 1 | complete |")) << lost.out;
  EXPECT_TRUE(has(lost, "could not be saved")) << lost.out;
}

TEST(WatchTheBot, ANewPlayersFolderOpensLevelOneStraightAwayButNotLevelTwo) {
  LS_REQUIRE_DISPLAY();
  test::SettingsStoreTempDir dir;
  const std::string data = (dir.path() / "new-player").string(), shot = (dir.path() / "l.png").string();
  auto one = test::runLifesim("play --level 1 --screenshot " + shot + " --after 1 --size 320x180 --data-dir " + data);
  EXPECT_EQ(one.exitCode, 0) << one.out;
  auto two = test::runLifesim("play --level 2 --screenshot " + shot + " --after 1 --size 320x180 --data-dir " + data);
  EXPECT_EQ(two.exitCode, 1) << two.out;
  EXPECT_TRUE(has(two, "level 2 is not unlocked")) << two.out;
}

TEST(WatchTheBot, RecordingTheBotIsHeadlessOnly) {
  auto r = test::runLifesim("play --autoplay --window --record /tmp/never.rec");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(has(r, "records the bot headless")) << r.out;
}

}  // namespace
}  // namespace ls
