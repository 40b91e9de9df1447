#include "platform/core/FileText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ls {

bool readFileText(const std::filesystem::path& file, std::string& text, std::string& error) {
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

}  // namespace ls
