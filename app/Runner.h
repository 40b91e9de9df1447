#pragma once
// The headless runner: an engine at a fixed frame time with its own data directory, stepped by
// frames or seconds, with presses that obey the same rule as a person's. Scenario scripts and
// GoogleTest tests both drive the game through it.

#include "platform/core/Engine.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ls {

class Button;

struct RunnerOptions {
  std::filesystem::path contentDir{};               // empty: the project's content/
  std::optional<std::filesystem::path> dataDir{};   // empty: a fresh temporary folder, removed after
  float frameTime = 1.0f / 60.0f;
  uint64_t seed = 1;
  bool verbose = false;                             // echo the game's log as it comes
};

class Runner {
 public:
  explicit Runner(RunnerOptions options = {});
  ~Runner();
  Runner(const Runner&) = delete;

  [[nodiscard]] Engine& engine() { return *engine_; }
  [[nodiscard]] const std::filesystem::path& dataDir() const { return dataDir_; }

  // scenes
  LoadResult loadScene(const std::string& nameOrFile);  // "Menu" or a .json file
  LoadResult loadSceneJson(const std::string& json, const std::string& name = "test");

  // stepping
  void frames(int n);
  void seconds(double s);  // whole frames until `s` seconds of unscaled time have passed; nothing when secondsProblem(s)
  // Tell why `seconds(s)` cannot run (empty when it can): `s` not finite, negative, or needing
  // more than kMaxFrames frames at this frame time.
  [[nodiscard]] std::string secondsProblem(double s) const;
  static constexpr int64_t kMaxFrames = 10'000'000;  // about 46 hours of game at 60 frames a second

  // acting as a person
  // Press the button on `path` in the input phase of the next frame and run that frame; false
  // (with the reason) when a person could not press it now.
  bool press(const std::string& path, std::string* why = nullptr);
  [[nodiscard]] bool canPress(const std::string& path, std::string* why = nullptr) const;

  // watching
  // Call `fn` after every frame the runner runs: the window draws what the bot's frame left.
  void setFrameObserver(std::function<void()> fn) { frameObserver_ = std::move(fn); }

  // looking
  [[nodiscard]] GameObject* find(const std::string& path) const;  // inactive objects included
  template <class T>
  [[nodiscard]] T* get(const std::string& path) const {
    GameObject* g = find(path);
    return g ? g->getComponent<T>() : nullptr;
  }

 private:
  std::filesystem::path dataDir_;
  bool ownsDataDir_ = false;
  std::unique_ptr<Engine> engine_;
  std::function<void()> frameObserver_;
};

}  // namespace ls
