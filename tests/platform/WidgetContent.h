#pragma once
// A small content folder for widget and audio tests: one picture and two sounds of known length,
// and a runner that reads its scenes' assets from there. Removed after the test.

#include "app/Runner.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace ls::test {

// Write a PCM WAV file of `seconds` (8-bit mono at 8000 samples a second).
inline void writeWav(const std::filesystem::path& file, float seconds) {
  auto le = [](std::ofstream& o, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  uint32_t data = static_cast<uint32_t>(seconds * 8000);
  std::ofstream o(file, std::ios::binary);
  o << "RIFF";
  le(o, 36 + data, 4);
  o << "WAVEfmt ";
  le(o, 16, 4);
  le(o, 1, 2);     // PCM
  le(o, 1, 2);     // mono
  le(o, 8000, 4);  // samples a second
  le(o, 8000, 4);  // bytes a second
  le(o, 1, 2);
  le(o, 8, 2);
  o << "data";
  le(o, data, 4);
  for (uint32_t i = 0; i < data; ++i) o.put(static_cast<char>(0x80));
}

class WidgetContent {
 public:
  WidgetContent() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "widgets";
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("lifesim-content-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "resources" / "Images");
    std::filesystem::create_directories(dir_ / "resources" / "Sounds");
    // A PNG signature and header is all the loader reads.
    std::ofstream(dir_ / "resources" / "Images" / "cat.png", std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x20\0\0\0\x10", 24);
    std::ofstream(dir_ / "resources" / "Images" / "lock.png", std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x20\0\0\0\x10", 24);
    writeWav(dir_ / "resources" / "Sounds" / "Click.wav", 0.5f);
    writeWav(dir_ / "resources" / "Sounds" / "Win.wav", 2.0f);
  }
  ~WidgetContent() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  WidgetContent(const WidgetContent&) = delete;
  WidgetContent& operator=(const WidgetContent&) = delete;

  [[nodiscard]] RunnerOptions options() const {
    RunnerOptions o;
    o.contentDir = dir_;
    return o;
  }

 private:
  std::filesystem::path dir_;
};

// Join the scene's errors for a failure message.
inline std::string errorsOf(const LoadResult& r) {
  std::string s;
  for (auto& e : r.errors) s += e + "\n";
  return s;
}

// Count the log lines that hold `text`.
inline int countLines(const Log& log, std::string_view text) {
  int n = 0;
  for (auto& l : log.lines())
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace ls::test
