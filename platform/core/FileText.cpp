#include "platform/core/FileText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ls {
namespace {

// The common case in few calls: open, size, one read into the text. False when the file could
// not be opened; the caller then finds the words for why.
bool readOpened(const std::filesystem::path& file, std::string& text, std::string& error, bool& opened) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  opened = fd >= 0;
  if (!opened) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = "is a folder, not a file";
    return false;
  }
  // One byte more than the size seen, so that the read telling the end needs no second buffer;
  // a file that grew meanwhile is still read to its end.
  std::size_t used = 0;
  text.resize(ok && S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096);
  for (;;) {
    if (used == text.size()) text.resize(text.size() * 2);
    ssize_t n = ::read(fd, text.data() + used, text.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("read failed: ") + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  text.resize(used);
  ::close(fd);
  return true;
}

}  // namespace

bool readFileText(const std::filesystem::path& file, std::string& text, std::string& error) {
  bool opened = false;
  if (readOpened(file, text, error, opened)) return true;
  if (opened) return false;
  std::error_code ec;
  auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = "no such file";
    return false;
  }
  if (std::filesystem::is_directory(status)) {
    error = "is a folder, not a file";
    return false;
  }
  // C stdio reports a failed read by its return value, where the C++ streams would throw.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  text.clear();
  char buffer[64 * 1024];
  for (;;) {
    std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
    text.append(buffer, n);
    if (n < sizeof buffer) break;
  }
  if (std::ferror(f.get())) {
    error = std::string("read failed: ") + std::strerror(errno);
    return false;
  }
  return true;
}

namespace {
// Past the coarsest file times kept (2 s) and small steps of the clock.
constexpr int64_t kSettledNs = 3'000'000'000;
int64_t nanos(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }
}  // namespace

bool stampFile(const std::filesystem::path& file, FileStamp& out) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
         nanos(st.st_mtim), nanos(st.st_ctim)};
  int64_t now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  out.settled = std::max(out.modified, out.changed) <= now - kSettledNs;
  return true;
}

}  // namespace ls
