/*
 * Turns inotify events into the relative paths of changed scene and level files. The constructor
 * opens one non-blocking descriptor and adds a watch for each folder that exists, noting its
 * number in dirs_. takeChanges drains the descriptor and looks each event's number up in that map
 * to rebuild a path such as "levels/level1.json".
 */
#include "app/reload/ContentWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace ls::reload {
namespace {

constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM;

bool isSceneFile(const std::string& name) {
  // More than 5 characters, so a bare ".json" is out and "a.json" passes; names with a leading dot
  // are skipped too.
  return name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0 && name[0] != '.';
}

}  // namespace

ContentWatcher::ContentWatcher(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    error_ = std::string("reload: cannot watch the content folder: ") + std::strerror(errno);
    return;
  }
  watchDir("scenes");
  watchDir("levels");
}

ContentWatcher::~ContentWatcher() {
  if (fd_ >= 0) ::close(fd_);
}

void ContentWatcher::watchDir(const std::string& sub) {
  std::filesystem::path dir = contentDir_ / sub;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return;  // a content folder without levels is fine
  int wd = inotify_add_watch(fd_, dir.c_str(), kEvents);
  if (wd < 0) {
    error_ = "reload: [" + dir.string() + "] cannot be watched: " + std::strerror(errno);
    return;
  }
  dirs_[wd] = sub;
}

std::set<std::string> ContentWatcher::takeChanges() {
  std::set<std::string> out;
  if (fd_ < 0) return out;
  alignas(inotify_event) std::array<char, 8192> buf;
  for (;;) {
    ssize_t n = ::read(fd_, buf.data(), buf.size());
    if (n <= 0) break;  // EAGAIN: nothing more now
    for (ssize_t at = 0; at < n;) {
      auto* e = reinterpret_cast<const inotify_event*>(buf.data() + at);
      // Records vary in length, as len counts the name and its padding. Stepping on before the
      // checks below lets them continue without reading the same record again.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      auto dir = dirs_.find(e->wd);
      if (dir == dirs_.end()) continue;
      if (e->mask & IN_IGNORED) {  // the folder itself went away
        dirs_.erase(dir);
        continue;
      }
      std::string name = e->len ? std::string(e->name) : std::string();
      // A set, so the create and close-write events of one save give one path.
      if (isSceneFile(name)) out.insert(dir->second + "/" + name);
    }
  }
  return out;
}

}  // namespace ls::reload
