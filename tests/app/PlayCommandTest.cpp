// `lifesim play --autoplay` and the main job as a newcomer meets them: the bot plays the shipped
// levels from the menu through the same buttons and controls a person has, and the progress it
// earns is on disk afterwards.
#include "tests/app/LifesimProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using ls::test::runLifesim;

class PlayCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("lifesim-playcmd-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dataDir() const { return " --data-dir " + dir.string(); }
  static bool has(const std::string& out, const std::string& what) { return out.find(what) != std::string::npos; }
  std::filesystem::path dir;
};

// Levels 1 to 8 are played and won; the mini-games of levels 5 to 8 show their progress as they go.
void expectAllEightComplete(const std::string& out) {
  for (int n = 1; n <= 8; ++n) {
    EXPECT_TRUE(out.find("Level " + std::to_string(n) + ": opened") != std::string::npos) << n;
    EXPECT_TRUE(out.find("| " + std::to_string(n) + " | complete |") != std::string::npos) << n;
  }
  EXPECT_TRUE(out.find("\"openlevel\" is 9") != std::string::npos);
  EXPECT_TRUE(out.find("faster than real time") != std::string::npos);
  EXPECT_TRUE(out.find("failed") == std::string::npos);
  for (const char* progress : {"shapes quiz: the colour of the", "workout: 100 points", "dust: a spot swept, 0 left",
                               "laundry: folded in 20 presses", "cat: teased 5 of 5", "dance: 10 points"})
    EXPECT_TRUE(out.find(progress) != std::string::npos) << progress;
}

// Every level was won, each timed one with more than 10 s of its last objective's countdown left.
void expectTimeToSpare(const std::string& out) {
  const std::string popup = "popup LevelUpPopup shown", left = ", ";
  int won = 0;
  for (auto at = out.find(popup); at != std::string::npos; at = out.find(popup, at + 1), ++won) {
    std::string rest = out.substr(at + popup.size(), out.find('\n', at) - at - popup.size());
    if (rest.empty()) continue;  // a level without a countdown
    EXPECT_GT(std::stod(rest.substr(left.size())), 10.0) << out.substr(at, 80);
  }
  EXPECT_EQ(won, 8);
}

TEST_F(PlayCommand, TheBotPlaysEveryLevelOfANewGameWhateverTheSeed) {
  for (const char* seed : {"1", "7", "2026"}) {
    SCOPED_TRACE(seed);
    std::filesystem::remove_all(dir);
    auto r = runLifesim(std::string("play --autoplay --seed ") + seed + dataDir());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    expectAllEightComplete(r.out);
    expectTimeToSpare(r.out);
    EXPECT_TRUE(has(r.out, "objective 1/")) << r.out;  // the timeline names objectives as they are done
    // The progress is the player's, on disk.
    auto stored = runLifesim("prefs get openlevel" + dataDir());
    EXPECT_EQ(stored.exitCode, 0) << stored.out;
    EXPECT_TRUE(has(stored.out, "9")) << stored.out;
  }
}

TEST_F(PlayCommand, TheMainJobPlaysANewGameAndLeavesNoDataBehind) {
  auto r = runLifesim("");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  expectAllEightComplete(r.out);
  const std::string lead = "progress kept in ";
  auto at = r.out.find(lead);
  ASSERT_NE(at, std::string::npos) << r.out;
  auto folder = r.out.substr(at + lead.size(), r.out.find(" for this run", at) - at - lead.size());
  EXPECT_FALSE(folder.empty());
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

TEST_F(PlayCommand, OneLevelIsPlayedOnlyWhenItIsUnlocked) {
  auto locked = runLifesim("play --autoplay --level 3" + dataDir());
  EXPECT_NE(locked.exitCode, 0);
  EXPECT_TRUE(has(locked.out, "Level 3 is locked: finish level 2 first")) << locked.out;
  EXPECT_FALSE(has(locked.out, "Level 3: opened")) << locked.out;

  ASSERT_EQ(runLifesim("prefs set openlevel int 2" + dataDir()).exitCode, 0);
  auto second = runLifesim("play --autoplay --level 2" + dataDir());
  EXPECT_EQ(second.exitCode, 0) << second.out;
  EXPECT_TRUE(has(second.out, "| 2 | complete |")) << second.out;
  EXPECT_FALSE(has(second.out, "Level 1: opened")) << second.out;
  EXPECT_FALSE(has(second.out, "Level 3: opened")) << second.out;
  EXPECT_TRUE(has(second.out, "\"openlevel\" is 3")) << second.out;
}

TEST_F(PlayCommand, WithoutTheBotItSaysHowToWatchOneAndTouchesNothing) {
  auto r = runLifesim("play" + dataDir());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(has(r.out, "add --autoplay")) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.sqlite3"));
}

}  // namespace
