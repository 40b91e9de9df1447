// The soak: the bot plays a new game through every level there is, seed after seed, under whichever
// build runs the suite (the sanitizer build included). Each seed's game is complete, and the same
// seed plays the same game again frame for frame, so a run that depends on anything but its seed
// (memory order, the clock, what an earlier run left) shows. The levels' random mini-games make the
// seeds play different games; how many is printed.
//
// Short by default (two seeds, the first played twice: about 75 s in the sanitizer build); by hand:  LIFESIM_SOAK_SEEDS=100 build-asan/tests/test_app --gtest_filter='Soak.*'
#include "tests/app/LifesimProcess.h"
#include "tests/platform/SettingsStoreTempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

namespace ls::test {
namespace {

// The timeline without the line that carries the wall-clock time.
std::string timeline(const std::string& out) {
  std::istringstream in(out);
  std::string line, kept;
  while (std::getline(in, line))
    if (line.find("faster than real time") == std::string::npos) kept += line + "\n";
  return kept;
}

int seedCount() {
  const char* n = std::getenv("LIFESIM_SOAK_SEEDS");
  int count = n ? std::atoi(n) : 2;
  return count > 0 ? count : 2;
}

TEST(Soak, EverySeedPlaysACompleteGameAndTheSameSeedTheSameGame) {
  SettingsStoreTempDir dir;
  auto play = [&](int seed, const std::string& run) {
    auto data = dir.path() / (std::to_string(seed) + run);
    return runLifesim("play --autoplay --seed " + std::to_string(seed) + " --data-dir " + data.string());
  };
  std::set<std::string> games;
  const int seeds = seedCount();
  for (int seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ProcessResult first = play(seed, "a");
    ASSERT_NE(first.out.find("| 1 | complete |"), std::string::npos) << first.out;
    // Every level up to 8 that opened is won; the levels after 8 have bot players of their own,
    // and a game that reaches them may end there.
    for (int level = 2; level <= 8; ++level) {
      if (first.out.find("Level " + std::to_string(level) + ": opened") == std::string::npos) continue;
      EXPECT_NE(first.out.find("| " + std::to_string(level) + " | complete |"), std::string::npos)
          << "level " << level << "\n" << first.out;
    }
    if (first.out.find("Level 9: opened") == std::string::npos) {
      EXPECT_EQ(first.exitCode, 0) << first.out;
    }
    games.insert(timeline(first.out));
    if (seed == 1 || seed % 10 == 0) {
      ProcessResult again = play(seed, "b");
      EXPECT_EQ(timeline(again.out), timeline(first.out)) << "the same seed played another game";
    }
  }
  std::cout << "soak: " << seeds << " seeds played " << games.size() << " different game(s)\n";
  RecordProperty("different_games", static_cast<int>(games.size()));
  // The mini-games of levels 5 to 8 draw from the seed: seeds that all play one game soak nothing.
  if (seeds > 1) {
    EXPECT_GT(games.size(), 1u) << "every seed played the same game";
  }
}

}  // namespace
}  // namespace ls::test
