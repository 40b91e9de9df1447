#pragma once
// Reading a whole file as text for the readers of outside input (scenes, includes, build settings,
// scripts). A folder, a missing file or a read that fails is told in words, never thrown: the
// standard streams throw from deep inside when asked to read a folder.

#include <cstdint>
#include <filesystem>
#include <string>

namespace ls {

// Read `file` into `text`; false with `error` set ("no such file", "is a folder, not a file",
// "permission denied", ...) when it cannot be read.
[[nodiscard]] bool readFileText(const std::filesystem::path& file, std::string& text, std::string& error);

// What the file system tells of a file without reading it, for telling that a file read before is
// unchanged. A write, a rename over it or a change of its size or times moves its change time
// (ctime) to the time of the change, and nothing sets a change time back; times are only as fine as
// the file system keeps them, though, so two writes close together may leave the same stamp. A
// stamp that was `settled` when taken (the file's last change lay well in the past) therefore
// stands for the bytes read after it for as long as the file keeps that stamp; a file changed more
// recently must be read again.
struct FileStamp {
  uint64_t device = 0, inode = 0;
  int64_t size = 0, modified = 0, changed = 0;  // bytes; nanoseconds since the epoch
  bool settled = false;  // not compared
  friend bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified == b.modified &&
           a.changed == b.changed;
  }
};
// Stamp `file`; false when it cannot be looked at or is no regular file (links are followed).
[[nodiscard]] bool stampFile(const std::filesystem::path& file, FileStamp& out);

}  // namespace ls
