#pragma once
// A copy of the shipped content in a temporary folder that a test may edit, and a runner on it
// with level 1 selected and the game scene loaded: what the hot-reload tests save over.
#include "app/Runner.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

namespace ls::test {

struct EditableContent {
  std::filesystem::path dir;
  std::filesystem::path levelFile;  // content/levels/level1.json of the copy
  std::string levelText;            // as shipped
  std::unique_ptr<Runner> run;

  // Copies the content under a folder named after the running test; false (with a failure) when the
  // game scene does not load.
  bool open(const std::string& tag) {
    namespace fs = std::filesystem;
    dir = fs::temp_directory_path() / ("lifesim-" + tag + "-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(LIFESIM_DEFAULT_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
    levelFile = dir / "content/levels/level1.json";
    std::ifstream in(levelFile);
    levelText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    RunnerOptions ro;
    ro.contentDir = dir / "content";
    run = std::make_unique<Runner>(ro);
    run->engine().settings().setInt("openlevel", 1);
    run->engine().settings().setInt("key", 1);
    LoadResult loaded = run->loadScene("1");
    EXPECT_TRUE(loaded.ok());
    return loaded.ok();
  }

  void close() {
    run.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

}  // namespace ls::test
