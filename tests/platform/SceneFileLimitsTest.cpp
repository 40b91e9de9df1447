// Scene files that once crashed the reader or reached outside the content folder: each is refused
// with the file, the object path and what is wrong, and the scene that was there stays.
#include "app/Runner.h"
#include "platform/core/SceneReader.h"
#include "tests/platform/SettingsStoreTempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace ls::test {
namespace {

// A content folder of its own with a file beside it that no scene may reach.
class SceneLimits : public ::testing::Test {
 protected:
  SceneLimits() {
    std::filesystem::create_directories(content() / "scenes");
    std::filesystem::create_directories(content() / "levels");
    writeBytes(dir.path() / "outside.json", R"({"objects": [{"name": "Outside"}]})");
    writeBytes(content() / "scenes" / "before.json", R"({"objects": [{"name": "Before"}]})");
  }
  std::filesystem::path content() const { return dir.path() / "content"; }
  void scene(const std::string& name, const std::string& text) { writeBytes(content() / "scenes" / (name + ".json"), text); }
  Runner& runner() {
    if (!run) {
      RunnerOptions o;
      o.contentDir = content();
      run = std::make_unique<Runner>(o);
      EXPECT_TRUE(run->loadScene("before").ok());
    }
    return *run;
  }
  // Load `name` and expect it refused with `message`, the scene before it untouched.
  void expectRefused(const std::string& name, const std::string& message) {
    LoadResult r = runner().loadScene(name);
    std::string all;
    for (auto& e : r.errors) all += e + "\n";
    EXPECT_FALSE(r.ok());
    EXPECT_NE(all.find(message), std::string::npos) << all;
    EXPECT_EQ(runner().engine().activeSceneName(), "before");
    EXPECT_NE(runner().find("Before"), nullptr);
    EXPECT_EQ(runner().find("Outside"), nullptr);
  }

  SettingsStoreTempDir dir;
  std::unique_ptr<Runner> run;
};

TEST_F(SceneLimits, AFolderNamedAsASceneOrAnIncludeIsRefused) {
  std::filesystem::create_directories(content() / "scenes" / "folder.json");
  expectRefused("folder", "scenes/folder.json] cannot be read: is a folder, not a file");
  scene("game", R"({"objects": [{"name": "Game", "children": [{"include": "../levels/"}]}]})");
  expectRefused("game", "game.json] /objects/0/children/0: included file \"" + (content() / "levels").string() +
                            "/\" cannot be read: is a folder, not a file");
}

TEST_F(SceneLimits, ObjectsNestedPastTheLimitAreRefusedAtTheFirstTooDeep) {
  // Ten thousand levels once overflowed the stack; the limit itself still reads.
  auto nested = [](std::size_t depth) {
    std::string open, close;
    for (std::size_t i = 0; i < depth; ++i) {
      open += R"({"name": "N", "children": [)";
      close += "]}";
    }
    return R"({"objects": [)" + open + close + "]}";
  };
  scene("deep", nested(10000));
  expectRefused("deep", "objects nest deeper than 64 levels (includes counted)");
  scene("limit", nested(SceneReader::kMaxDepth));
  EXPECT_TRUE(runner().loadScene("limit").ok());
}

TEST_F(SceneLimits, SceneNamesStayInsideTheContentFolder) {
  for (const char* name : {"../../outside", "../outside", "levels/../../outside", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    expectRefused(name, std::string("scene name \"") + name + "\" leaves the content folder");
  }
  // A request from the game goes through the same door, at the end of the frame.
  runner().engine().loadScene("../../outside");
  runner().frames(1);
  EXPECT_EQ(runner().find("Outside"), nullptr);
  EXPECT_TRUE(runner().engine().log().contains("scene name \"../../outside\" leaves the content folder"));
  auto load = runner().engine().loadSceneAsync("../outside");
  EXPECT_TRUE(load->isDone());
  runner().frames(2);
  EXPECT_EQ(runner().find("Outside"), nullptr);
}

TEST_F(SceneLimits, IncludesStayInsideTheContentFolderOrTheFixturesOwnFolder) {
  scene("game", R"({"objects": [{"name": "Game", "children": [{"include": "../../outside.json"}]}]})");
  expectRefused("game", "game.json] /objects/0/children/0: included file \"" + (content() / "../outside.json").lexically_normal().string() +
                            "\" is outside the content folder");
  // A fixture named by its path may include files of its own folder and the content folder, nothing else.
  writeBytes(content() / "levels" / "level.json", R"({"objects": [{"name": "Level"}]})");
  std::filesystem::create_directories(dir.path() / "fixtures");
  writeBytes(dir.path() / "fixtures" / "near.json", R"({"objects": [{"name": "Near"}]})");
  writeBytes(dir.path() / "fixtures" / "ok.json",
             R"({"objects": [{"include": "near.json"}, {"include": "../content/levels/level.json"}]})");
  ASSERT_TRUE(runner().loadScene((dir.path() / "fixtures" / "ok.json").string()).ok());
  EXPECT_NE(runner().find("Near"), nullptr);
  EXPECT_NE(runner().find("Level"), nullptr);
  ASSERT_TRUE(runner().loadScene("before").ok());
  writeBytes(dir.path() / "fixtures" / "far.json", R"({"objects": [{"include": "../outside.json"}]})");
  expectRefused((dir.path() / "fixtures" / "far.json").string(), "is outside the content folder \"" + content().string() +
                                                                     "\" or the scene's own folder");
}

// A link is followed before the check: a linked file or folder inside the content folder that
// leads outside it is refused, one that leads to content is read.
TEST_F(SceneLimits, IncludesThroughLinksAreCheckedWhereTheLinksLead) {
  writeBytes(content() / "levels" / "level.json", R"({"objects": [{"name": "Level"}]})");
  std::filesystem::create_symlink(dir.path() / "outside.json", content() / "levels" / "away.json");
  std::filesystem::create_symlink(dir.path(), content() / "awayfolder");
  std::filesystem::create_symlink(content() / "levels" / "level.json", content() / "levels" / "near.json");
  struct Case {
    const char* include;
    bool read;
  };
  for (const Case& c : {Case{"../levels/away.json", false}, Case{"../awayfolder/outside.json", false},
                        Case{"../levels/near.json", true}, Case{"../levels/level.json", true}}) {
    SCOPED_TRACE(c.include);
    // After another file of the same folder, as a level's files are read.
    scene("game", std::string(R"({"objects": [{"include": "../levels/level.json"}, {"include": ")") + c.include + R"("}]})");
    if (c.read) {
      ASSERT_TRUE(runner().loadScene("game").ok());
      EXPECT_NE(runner().find("Level"), nullptr);
      ASSERT_TRUE(runner().loadScene("before").ok());
    } else {
      expectRefused("game", "is outside the content folder");
    }
  }
}

}  // namespace
}  // namespace ls::test
