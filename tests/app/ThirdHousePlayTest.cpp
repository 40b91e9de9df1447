// The bot plays levels 9 to 12 (the third house) as a person would, in the real executable: the
// bath, the quiz night, the race and the exam with the chase, each won on every seed tried with at
// least a fifth of the countdown of the objective it ended on still to spare; and a new game played
// from the menu through all twelve levels.
#include "tests/app/LifesimProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

using ls::test::runLifesim;

class ThirdHousePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("lifesim-house3-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

// The share of the countdown left when the level-complete popup showed, from the timeline.
double shareLeft(const std::string& out) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(R"(countdown: [0-9.]+ of [0-9.]+ s left \(([0-9]+)%\))"))) return -1;
  return std::stod(m[1]) / 100;
}

TEST_F(ThirdHousePlay, EachLevelIsWonWithAFifthOfItsCountdownToSpareOnEverySeed) {
  // The seed picks the quiz category and the steering mode, among other things.
  for (const char* seed : {"1", "2", "3"}) {
    for (int level = 9; level <= 12; ++level) {
      SCOPED_TRACE(std::string("seed ") + seed + ", level " + std::to_string(level));
      std::filesystem::remove_all(dir);
      std::string data = " --data-dir " + dir.string();
      ASSERT_EQ(runLifesim("prefs set openlevel int " + std::to_string(level) + data).exitCode, 0);
      auto r = runLifesim("play --autoplay --level " + std::to_string(level) + " --seed " + seed + data);
      EXPECT_EQ(r.exitCode, 0) << r.out;
      EXPECT_NE(r.out.find("| " + std::to_string(level) + " | complete |"), std::string::npos) << r.out;
      EXPECT_GE(shareLeft(r.out), 0.2) << r.out;
      auto stored = runLifesim("prefs get openlevel" + data);
      EXPECT_NE(stored.out.find(std::to_string(level + 1)), std::string::npos) << stored.out;
    }
  }
}

TEST_F(ThirdHousePlay, ANewGameIsPlayedThroughAllTwelveLevels) {
  // One seed: a whole game is long under the sanitizer, and the levels are tried one by one above.
  for (const char* seed : {"7"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    std::filesystem::remove_all(dir);
    std::string data = " --data-dir " + dir.string();
    auto r = runLifesim(std::string("play --autoplay --seed ") + seed + data);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (int level = 1; level <= 12; ++level)
      EXPECT_NE(r.out.find("| " + std::to_string(level) + " | complete |"), std::string::npos) << level << "\n" << r.out;
    EXPECT_NE(r.out.find("Level 12 was the last level."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"openlevel\" is 13"), std::string::npos) << r.out;
    auto stored = runLifesim("prefs get openlevel" + data);
    EXPECT_NE(stored.out.find("13"), std::string::npos) << stored.out;
  }
}

TEST_F(ThirdHousePlay, TheTimelineShowsTheQuizAndTheChaseAsTheyGo) {
  std::string data = " --data-dir " + dir.string();
  ASSERT_EQ(runLifesim("prefs set openlevel int 12" + data).exitCode, 0);
  auto quiz = runLifesim("play --autoplay --level 10" + data);
  EXPECT_NE(quiz.out.find("quiz: two players"), std::string::npos) << quiz.out;
  EXPECT_TRUE(std::regex_search(quiz.out, std::regex(R"(quiz: question [1-5] of 5, score [0-9]+, [0-9]+, lives 3, 3)")))
      << quiz.out;
  auto race = runLifesim("play --autoplay --level 11" + data);
  EXPECT_NE(race.out.find("steering with"), std::string::npos) << race.out;
  auto exam = runLifesim("play --autoplay --level 12" + data);
  EXPECT_NE(exam.out.find("quiz: passed, carrying on"), std::string::npos) << exam.out;
  EXPECT_NE(exam.out.find("chase: caught! 0 to go"), std::string::npos) << exam.out;
}

// A line's time stamp ("  00:14.9  ...") in seconds.
double stamp(const std::smatch& m, int minutes, int seconds) { return std::stod(m[minutes]) * 60 + std::stod(m[seconds]); }

TEST_F(ThirdHousePlay, TheTubIsScrubbedAtAPersonsTappingRate) {
  std::string data = " --data-dir " + dir.string();
  ASSERT_EQ(runLifesim("prefs set openlevel int 9" + data).exitCode, 0);
  // Seed 1 scrubs the tub rather than relaxing.
  auto r = runLifesim("play --autoplay --level 9 --seed 1" + data);
  ASSERT_NE(r.out.find("bath: chose \"Scrub the tub\""), std::string::npos) << r.out;
  std::smatch start, end;
  ASSERT_TRUE(std::regex_search(r.out, start, std::regex(R"((\d+):([0-9.]+)  tap race: bar 20% full, Time Left: 15 s)"))) << r.out;
  EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(tap race: bar 5[0-9]% full, Time Left: 1[0-4] s)"))) << r.out;
  ASSERT_TRUE(std::regex_search(r.out, end, std::regex(R"((\d+):([0-9.]+)  tap race: scrubbed clean in (\d+) taps, Time Left: (\d+) s)")))
      << r.out;
  double taps = std::stod(end[3]), seconds = stamp(end, 1, 2) - stamp(start, 1, 2);
  // No faster than a quick person (8 a second) and the first tap a reaction time late; the bar
  // drains, so far fewer than the 27 taps a still bar would need would mean a broken drain.
  EXPECT_LE(taps / (seconds - 0.25), 8.0) << r.out;
  EXPECT_GE(taps, 30) << r.out;
  EXPECT_GE(std::stoi(end[4]), 5) << "time to spare on the race's own clock\n" << r.out;
}

}  // namespace
