#pragma once
// How the window's hot reload behaves in this run, set by the command line before the window
// opens: off for screenshots, recordings and replays (a reload is an outside change a recording
// could not play back), and the watcher off with `--no-watch` (F5 still reloads).

namespace ls::reload {

struct ReloadSettings {
  bool enabled = true;  // F5 and the watcher
  bool watch = true;    // the inotify watcher of content/
};

[[nodiscard]] inline ReloadSettings& reloadSettings() {
  static ReloadSettings s;
  return s;
}

}  // namespace ls::reload
