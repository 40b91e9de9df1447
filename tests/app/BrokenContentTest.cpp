// A level file a designer broke: the bot says what the loader said, not only that it is stuck.
#include "tests/app/LifesimProcess.h"
#include "tests/platform/SettingsStoreTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ls::test {
namespace {

TEST(BrokenContent, TheBotPrintsTheLoadersErrorForABrokenLevelFile) {
  SettingsStoreTempDir dir;
  auto content = dir.path() / "content";
  std::filesystem::copy(LIFESIM_DEFAULT_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  writeBytes(content / "levels" / "level1.json", "{\"objects\": [\n");
  ProcessResult r = runLifesim("play --autoplay --level 1 --content " + content.string() + " --data-dir " +
                               (dir.path() / "data").string());
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("Level 1: stuck: the game scene could not be loaded:\n  scene: [" +
                       (content / "levels" / "level1.json").string() + "] line 2, column 1: malformed JSON"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("| 1 | stuck |"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace ls::test
