#pragma once
// Records a run as it is played: attach it to the engine before the first scene loads and it
// writes what every frame received, whoever runs the frames (the bot, the runner, the window).
//
//   std::ofstream file(path, std::ios::binary);
//   replay::Recorder rec(engine, file, {.hashEvery = 60});
//   rec.start("Menu");            // loads the scene, with the store's values and the seed written
//   ... frames ...
//   rec.finish();

#include "app/replay/Recording.h"
#include "platform/core/Engine.h"

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

namespace ls {
class Engine;
}

namespace ls::replay {

struct RecorderOptions {
  int hashEvery = 60;  // frames between two checks of the state's hash
};

class Recorder {
 public:
  Recorder(Engine& engine, std::ostream& out, RecorderOptions options = {});
  ~Recorder();  // detaches; a recording not finished reads as cut off
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Write the header and load the first scene; the load's errors, if any (nothing is recorded then).
  [[nodiscard]] LoadResult start(const std::string& scene);
  // Write the last check and the end record, and detach.
  void finish();

  [[nodiscard]] uint64_t frames() const { return frames_; }
  [[nodiscard]] uint64_t lastHash() const { return lastHash_; }

 private:
  void beforeFrame(float dt);
  void afterFrame();
  void check();
  void contentRead(const std::filesystem::path& file, std::string_view text);
  void detach();

  Engine& engine_;
  RecordingWriter writer_;
  RecorderOptions options_;
  RecordedFrame pending_;
  EntryHashes hashes_;
  std::set<std::string> contentSeen_;
  uint64_t frames_ = 0;
  uint64_t lastHash_ = 0;
  bool attached_ = false;
};

// The path of a content file as a recording names it: relative to the content folder when inside.
[[nodiscard]] std::string contentName(const std::filesystem::path& contentDir, const std::filesystem::path& file);

}  // namespace ls::replay
