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

// Levels 1 to `last` are each played and won; the timeline names the objectives as they are done.
void expectCompleteUpTo(const std::string& out, int last) {
  for (int n = 1; n <= last; ++n) {
    EXPECT_TRUE(out.find("Level " + std::to_string(n) + ": opened") != std::string::npos) << n;
    EXPECT_TRUE(out.find("| " + std::to_string(n) + " | complete |") != std::string::npos) << n;
  }
  EXPECT_TRUE(out.find("objective 1/") != std::string::npos);
  EXPECT_TRUE(out.find("faster than real time") != std::string::npos);
}

// A game played past level 8 has won all there was to win only when no later level is open: the
// levels after 8 are checked with their own bot players.
void expectWonUnlessPastEight(const std::string& out, int exitCode) {
  if (out.find("Level 9: opened") == std::string::npos) {
    EXPECT_EQ(exitCode, 0) << out;
    EXPECT_TRUE(out.find("failed") == std::string::npos) << out;
  }
}

// The mini-games of levels 5 to 8 show their progress as they go, and each level is won with more
// than 10 s of its last objective's countdown left.
void expectMiniGamesWonWithTimeToSpare(const std::string& out) {
  for (const char* progress : {"shapes quiz: the colour of the", "workout: 100 points", "dust: a spot swept, 0 left",
                               "laundry: folded in 20 presses", "cat: teased 5 of 5", "dance: 10 points"})
    EXPECT_TRUE(out.find(progress) != std::string::npos) << progress;
  const std::string popup = "popup LevelUpPopup shown, ";
  int won = 0;
  for (auto at = out.find(popup); at != std::string::npos; at = out.find(popup, at + 1), ++won)
    EXPECT_GT(std::stod(out.substr(at + popup.size())), 10.0) << out.substr(at, 80);
  EXPECT_GE(won, 4);
}

TEST_F(PlayCommand, TheBotPlaysEveryLevelOfANewGameWhateverTheSeed) {
  for (const char* seed : {"1", "7"}) {
    SCOPED_TRACE(seed);
    std::filesystem::remove_all(dir);
    auto r = runLifesim(std::string("play --autoplay --seed ") + seed + dataDir());
    expectCompleteUpTo(r.out, 8);
    expectWonUnlessPastEight(r.out, r.exitCode);
    // The progress is the player's, on disk.
    auto stored = runLifesim("prefs get openlevel" + dataDir());
    EXPECT_EQ(stored.exitCode, 0) << stored.out;
    EXPECT_GE(std::stoi(stored.out), 9) << stored.out;
  }
}

TEST_F(PlayCommand, TheBotWinsLevelsFiveToEightOneByOneOnEverySeed) {
  for (const char* seed : {"1", "3", "2026"}) {
    SCOPED_TRACE(seed);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(runLifesim("prefs set openlevel int 5" + dataDir()).exitCode, 0);
    std::string all;
    for (int n = 5; n <= 8; ++n) {
      auto r = runLifesim("play --autoplay --level " + std::to_string(n) + " --seed " + seed + dataDir());
      EXPECT_EQ(r.exitCode, 0) << r.out;
      EXPECT_TRUE(has(r.out, "| " + std::to_string(n) + " | complete |")) << r.out;
      all += r.out;
    }
    expectMiniGamesWonWithTimeToSpare(all);
    auto stored = runLifesim("prefs get openlevel" + dataDir());
    EXPECT_TRUE(has(stored.out, "9")) << stored.out;
  }
}

TEST_F(PlayCommand, TheMainJobPlaysANewGameAndLeavesNoDataBehind) {
  auto r = runLifesim("");
  expectCompleteUpTo(r.out, 8);
  expectWonUnlessPastEight(r.out, r.exitCode);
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
