#pragma once
// The bot that plays the game as a person would: it presses only buttons a person could press at
// that moment, walks with the on-screen joystick and drives with the vehicle's on-screen pedals and
// steering (it never sets a position), follows the current checkpoint that the direction arrow
// points at, and finds its way around walls on the navigation mesh the characters walk on
// (platform/nav/Navigation.h). As it plays it prints a readable timeline.

#include "app/Runner.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace ls {

struct LevelOutcome {
  int level = 0;
  std::string result;    // "complete", "failed", "not unlocked", "stuck", "no level"
  double gameSeconds = 0;  // from the start press to the outcome
};

struct AutoplayReport {
  std::vector<LevelOutcome> levels;
  double gameSeconds = 0;  // all the game time played
  double wallSeconds = 0;
  int openLevel = 0;       // "openlevel" at the end
  [[nodiscard]] bool allComplete() const;
};

class Autoplay {
 public:
  Autoplay(Runner& runner, std::ostream& timeline);
  // Play from the menu: one level, or every unlocked level in order (unlocking as it goes) until
  // a level whose root holds nothing to play.
  AutoplayReport play(std::optional<int> onlyLevel);

  // The bot's insides (app/autoplay/Bot.h), named here so that its mini-game players can use them.
  struct Impl;

 private:
  Runner& run_;
  std::ostream& out_;
};

namespace app {

struct PlayOptions {
  int level = 0;  // 0: every unlocked level in order
  bool autoplay = false;
  std::string dataDir;  // empty: the usual one
  bool newGame = false;  // a fresh temporary data folder instead, removed at the end
  std::string content;  // empty: the project's content/
  uint64_t seed = 1;
  bool verbose = false;
};

// `lifesim play`: start at the menu with the progress in the data folder; exit code 0 when every
// level played was completed, 1 when one was not, 3 when progress could not be saved.
int play(const PlayOptions& options);

// What `lifesim play` tells the player about their progress, in the window as headless: once at
// the start when the store cannot save, and at the end how many changes were lost (then the
// command exits 3; tellLostProgress returns false when nothing was lost).
void tellIfProgressCannotBeSaved(SettingsStore& store);
bool tellLostProgress(SettingsStore& store);

}  // namespace app
}  // namespace ls
