#pragma once
// Hot reload of the running scene: a designer saves a scene or level file under content/ (or
// presses F5), the content checker runs on the files as they are now, and
//   - with errors, the game goes on with what it had loaded and the checker's messages wait to be
//     shown (file, object path, message) until the overlay is closed or a reload succeeds;
//   - without, the current scene is loaded again and the player is put back where they were in
//     the level (see PlayerPlace.h), else at the level's start.
// Called between frames by the front end (the window's frame hook, a test); the watcher is
// polled then too, and a reload waits until the saves have settled for a moment of game time.

#include "app/ContentCheck.h"
#include "app/reload/ContentWatcher.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ls {
class Engine;
}

namespace ls::reload {

struct ReloadOutcome {
  enum class Result { Reloaded, Refused, Failed } result = Result::Reloaded;
  std::set<std::string> changed;               // the files that set it off (empty for F5)
  std::vector<app::Finding> errors;            // Refused: the checker's errors
  bool placeKept = false;                      // Reloaded: the player is back at their checkpoint
  std::string note;                            // why the place was not kept, or why it failed
};

class HotReload {
 public:
  static constexpr double kSettleSeconds = 0.2;  // quiet time after the last save before reloading

  // `watch` false: only reloadNow() (F5) reloads.
  HotReload(Engine& engine, std::filesystem::path contentDir, bool watch);
  ~HotReload();

  // Call between frames with the frame's unscaled dt: reloads once saves have settled.
  std::optional<ReloadOutcome> update(float dt);
  // Check and reload now (F5).
  ReloadOutcome reloadNow(std::set<std::string> changed = {});

  [[nodiscard]] bool watching() const { return watcher_ && watcher_->watching(); }
  [[nodiscard]] std::string watchError() const { return watcher_ ? watcher_->error() : std::string(); }

  // what the overlay shows: the last refused reload's errors, until closed or a reload succeeds
  [[nodiscard]] bool showingErrors() const { return showing_; }
  [[nodiscard]] const std::vector<app::Finding>& errors() const { return errors_; }
  [[nodiscard]] std::string errorText() const;  // the overlay's text, one finding a line
  void closeErrors() { showing_ = false; }

 private:
  Engine& engine_;
  std::filesystem::path contentDir_;
  std::unique_ptr<ContentWatcher> watcher_;
  std::set<std::string> pending_;
  double quietFor_ = 0;
  std::vector<app::Finding> errors_;
  bool showing_ = false;
};

}  // namespace ls::reload
