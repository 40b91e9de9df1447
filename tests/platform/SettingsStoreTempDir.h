/*
 * Gives a gtest case its own directory, named from the running test, a tag and the process id,
 * with helpers that read and write whole files as raw bytes. Outside a running test the name falls
 * back to "settings".
 */
#pragma once
// A fresh data directory per test, removed afterwards.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ls::test {

class SettingsStoreTempDir {
 public:
  explicit SettingsStoreTempDir(const std::string& tag = "") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "settings";
    // Parameterised test names contain '/', which would turn one directory name into nested ones.
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() /
            ("lifesim-" + name + tag + "-" + std::to_string(::getpid()));
    // Process ids are reused, so a crashed run may have left this very directory behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~SettingsStoreTempDir() {
    // With an error code, a failed removal cannot throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  SettingsStoreTempDir(const SettingsStoreTempDir&) = delete;
  SettingsStoreTempDir& operator=(const SettingsStoreTempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::filesystem::path file() const { return path_ / "settings.sqlite3"; }

 private:
  std::filesystem::path path_;
};

inline std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace ls::test
