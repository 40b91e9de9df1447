#pragma once
// Watches the content folder's scene and level files with inotify, so that a designer's save
// reaches the running game. Polled between frames; never blocks. Editors save in several steps
// (write a copy, rename it over the file), so a caller waits for the changes to settle.

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace ls::reload {

class ContentWatcher {
 public:
  // Watch contentDir/scenes and contentDir/levels; `error()` says why when that fails.
  explicit ContentWatcher(std::filesystem::path contentDir);
  ~ContentWatcher();
  ContentWatcher(const ContentWatcher&) = delete;
  ContentWatcher& operator=(const ContentWatcher&) = delete;

  [[nodiscard]] bool watching() const { return fd_ >= 0 && !dirs_.empty(); }
  [[nodiscard]] const std::string& error() const { return error_; }
  // Take the .json files written, moved in or removed since the last call ("levels/level1.json").
  [[nodiscard]] std::set<std::string> takeChanges();

 private:
  void watchDir(const std::string& sub);

  std::filesystem::path contentDir_;
  int fd_ = -1;
  std::map<int, std::string> dirs_;  // watch descriptor -> folder relative to the content folder
  std::string error_;
};

}  // namespace ls::reload
