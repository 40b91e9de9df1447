#pragma once
// Plays a recording back: the same seed, settings and first scene, then each recorded frame's
// input fed before the frame and its time step run, the state's hash checked wherever the
// recording holds one. It stops at the first check that differs and names the frame, the input
// of the frames since the last check that agreed, and the objects and fields that differ.

#include "app/replay/Recording.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace ls {
class Engine;
}

namespace ls::replay {

// Files the recording read whose text is not what the content folder holds now.
struct ContentMismatch {
  std::string path;
  bool missing = false;  // the file cannot be read now
};
[[nodiscard]] std::vector<ContentMismatch> checkContent(const Recording& rec, const std::filesystem::path& contentDir);

struct ReplayOutcome {
  bool matched = false;               // every check agreed (and the run reached the end)
  uint64_t framesPlayed = 0;
  int checksPassed = 0;
  std::optional<uint64_t> firstDifferentFrame;
  std::vector<EntryDifference> differences;  // at that frame
  uint64_t finalHash = 0;
};

struct ReplayOptions {
  std::ostream* out = nullptr;  // progress lines ("frame N: state 0123abcd as recorded") and the report
  int printEvery = 0;           // print a line at every check that falls on a multiple (0: none)
  int maxDifferences = 20;      // named in the report at most
};

class Replayer {
 public:
  Replayer(Engine& engine, const Recording& recording, ReplayOptions options = {});

  // Set up the run: the store's starting values, then the first scene. Errors name what failed.
  [[nodiscard]] std::string begin();
  // Run the next recorded frame with `dt` (the recorded one unless a front end says otherwise),
  // feeding its input first; false once every frame has run or a check differed.
  bool step();
  [[nodiscard]] bool done() const { return done_; }
  [[nodiscard]] float nextDt() const;  // the recorded time step of the next frame
  // Feed the next frame's recorded input (what step() does before it runs the frame); for a front
  // end that runs the frame itself, then calls afterFrame().
  void feedNext();
  void afterFrame();

  // begin(), then every frame: the whole replay headless.
  ReplayOutcome run();
  [[nodiscard]] const ReplayOutcome& outcome() const { return outcome_; }

 private:
  bool checkAt(const HashPoint& p);
  void finishRun();
  void report(const HashPoint& p, const StateSnapshot& now);

  Engine& engine_;
  const Recording& rec_;
  ReplayOptions options_;
  EntryHashes recorded_;
  std::size_t nextFrame_ = 0;
  std::size_t nextCheck_ = 0;
  uint64_t lastGoodFrame_ = 0;
  bool done_ = false;
  ReplayOutcome outcome_;
};

}  // namespace ls::replay
