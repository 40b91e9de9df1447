// The content checker on one small broken content folder per designer mistake, on the project's
// own content, and as `lifesim check` run from the shell.
#include "app/Commands.h"
#include "app/ContentCheck.h"
#include "platform/nav/NavBakeStore.h"
#include "tests/app/LifesimProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using ls::app::Finding;

const std::string kFixtures = std::string(LIFESIM_TEST_DATA_DIR) + "/app/fixtures/check/";

std::string describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) out += "  " + ls::app::formatFinding(f) + "\n";
  return out.empty() ? "  (none)\n" : out;
}

struct Expected {
  Finding::Severity severity;
  std::string file;
  std::string path;
  std::vector<std::string> words;  // each must appear in the message
};

struct Case {
  std::string folder;
  std::vector<Expected> findings;  // all of them, in order
};

// Name the case in gtest's messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.folder; }

constexpr auto E = Finding::Severity::error;
constexpr auto W = Finding::Severity::warning;

class ContentCheckCase : public ::testing::TestWithParam<Case> {};

TEST_P(ContentCheckCase, ReportsExactlyTheMistakeOfItsFixture) {
  const Case& c = GetParam();
  ls::app::CheckReport report = ls::app::checkContent(kFixtures + c.folder);
  const auto& got = report.findings;
  ASSERT_EQ(got.size(), c.findings.size()) << "findings:\n" << describe(got);
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Expected& want = c.findings[i];
    SCOPED_TRACE(ls::app::formatFinding(got[i]));
    EXPECT_EQ(got[i].severity, want.severity);
    EXPECT_EQ(got[i].file, want.file);
    EXPECT_EQ(got[i].path, want.path);
    for (const std::string& w : want.words) EXPECT_NE(got[i].message.find(w), std::string::npos) << "missing: " << w;
  }
  int errors = 0;
  for (const Expected& e : c.findings) errors += e.severity == E ? 1 : 0;
  EXPECT_EQ(report.errorCount(), errors);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ContentCheckCase,
    ::testing::Values(
        // what the scene reader refuses, named by file and object (an included level names its own file)
        Case{"missing-object", {{E, "scenes/Menu.json", "Menu/Camera", {"Target", "missing object", "\"Menu/Statue\""}}}},
        Case{"unknown-type", {{E, "scenes/Menu.json", "Menu/Title", {"unknown component type", "\"Txet\""}}}},
        Case{"unknown-field",
             {{E, "levels/level1.json", "Levels/Level1/Checkpoints/Sink", {"unknown field \"triger\"", "CheckPointSystem", "trigger"}}}},
        Case{"button-op", {{E, "scenes/Menu.json", "Canvas/Play", {"onClick", "menu", "no operation \"PlayGame\""}}}},
        Case{"malformed", {{E, "scenes/Menu.json", "line 3, column 3", {"malformed JSON"}}}},
        Case{"number-out-of-range", {{E, "scenes/Menu.json", "line 3, column 37", {"number out of range: 1e999"}}}},
        // what lies outside the content folder: an include, a scene loaded by name
        Case{"include-outside",
             {{E, "scenes/Menu.json", "Menu", {"included file", "unknown-type/scenes/Menu.json", "is outside the content folder"}}}},
        Case{"scene-name-outside",
             {{E, "scenes/Menu.json", "Quit", {"PZBLoadLevel.levelName", "\"../../outside\" leaves the content folder"}}}},
        // objectives and the names checkpoints report
        Case{"objective-unreported",
             {{E, "levels/level1.json", "Levels/Level1", {"objective 1", "\"B\"", "reported by nothing", "no checkpoint"}}}},
        Case{"level-ender",
             {{W, "levels/level1.json", "Levels/Level1", {"\"B\"", "reported by nothing", "Lvl7scr", "may end it"}}}},
        Case{"vehicle-task",
             {{W, "scenes/1.json", "Level1/Checkpoints/Garage", {"fired by the vehicle", "never reports \"A\""}},
              {E, "scenes/1.json", "Level1", {"objective 0", "\"A\"", "reported by nothing"}}}},
        Case{"checkpoint-name",
             {{E, "scenes/1.json", "Level1/Checkpoints/CP2", {"\"Washface\"", "no objective", "\"WashFace\""}}}},
        // the chain at the start of a level
        Case{"chain-first-inactive", {{E, "scenes/1.json", "Level1/Checkpoints/CP1", {"first checkpoint", "inactive"}}}},
        Case{"chain-second-active",
             {{E, "scenes/1.json", "Level1/Checkpoints/CP2", {"child 1", "active at the start", "only the first child \"CP1\""}}}},
        Case{"task-without-child",
             {{E, "scenes/1.json", "Level1/Checkpoints/Talk", {"Dialogue", "child 0"}},
              {E, "scenes/1.json", "Level1/Checkpoints/Task", {"ObjectiveTask", "child 0"}}}},
        // a CallAFunction task naming its checkpoint's own action would call it again every frame
        Case{"call-itself",
             {{W, "scenes/1.json", "Level1/Checkpoints/Again", {"funcionname \"PerformAction\"", "every frame"}},
              {W, "scenes/1.json", "Level1/Checkpoints/Loop", {"funcionname \"Triggered\"", "every frame"}}}},
        // tags looked up; a look-up under a condition that does not hold (FixedShot) is no finding
        Case{"missing-tag",
             {{E, "scenes/1.json", "Car", {"Kart_EnterExitCar", "tagged \"GameManager\""}},
              {E, "scenes/1.json", "FlyIn", {"LevelStartCutscene", "tagged \"Player\""}},
              {E, "scenes/1.json", "House/GarageVolume", {"GarageDoorController", "LevelManager", "carries one", "1 more"}}}},
        Case{"level-button",
             {{E, "scenes/levelselecion.json", "Canvas/Levels/Level2", {"level 2", "no level root", "only 1"}}}},
        // the quiz and the race: a category whose bonus groups end the round before its limit, a
        // question source that leads nowhere, a finish line nobody can beat the player to
        Case{"quiz-limit",
             {{W, "scenes/quiz.json", "Categories/Single", {"\"Single\"", "question limit 5", "only 2", "lower questionLimit to 2"}}}},
        Case{"dynamic-address",
             {{W, "scenes/quiz.json", "Quiz", {"\"questions/missing.xml\"", "does not resolve", "no file"}},
              {W, "scenes/quiz.json", "Web", {"\"quiz.example.org/q.xml\"", "no http://"}}}},
        Case{"race-no-rival", {{W, "scenes/1.json", "Level1/Finish", {"RaceDestination", "\"Rival\"", "cannot be lost"}}}},
        // placed mini-games that leave the player stuck: names the dust spots look up, a workout
        // nothing starts and that cannot make 100, a bath menu that never comes back, a quiz
        // without its game flow in a level nothing else ends, walkers off the ground
        Case{"minigame-names",
             {{W, "scenes/1.json", "Dust/Spot1", {"\"Dad Rigged Prefab\"", "no such object"}},
              {W, "scenes/1.json", "Dust/Spot1", {"\"ThirdPersonController\"", "Animator"}}}},
        Case{"workout",
             {{W, "scenes/1.json", "Workout", {"nothing starts", "forcePT.btnchkinvoke"}},
              {W, "scenes/1.json", "Workout", {"95 points", "never makes exactly 100"}}}},
        Case{"bath-menu", {{W, "scenes/1.json", "Bath", {"\"Bath/Menu\"", "nothing in the scene shows it again"}}}},
        Case{"minigame-no-flow",
             {{W, "scenes/1.json", "Level1/Quiz", {"shapesQuiz.GM is empty", "objective \"B\"", "tagged \"GameManager\""}}}},
        Case{"walker-off-ground",
             {{W, "scenes/1.json", "InTheAir", {"no walkable ground", "(30.00, 3.00, 0.00)"}},
              {W, "scenes/1.json", "InWall", {"inside a solid", "(1.00, 0.00, 4.00)"}}}},
        // a canvas inside another with no rectangle of its own: its stretched backdrop is a square
        // (one with a rectangle, or holding nothing stretched, is no finding)
        Case{"nested-canvas",
             {{W, "scenes/Menu.json", "Screen/Popup", {"inside the canvas \"Screen\"", "no RectTransform", "\"Shade\"",
                                                       "anchorMin [0, 0]"}}}},
        // warnings alone: a chain out of objective order, a level file nothing includes
        Case{"warnings",
             {{W, "scenes/1.json", "Level1/Checkpoints/CP2", {"\"A\"", "list order"}},
              {W, "levels/spare.json", "", {"no scene includes"}}}}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = info.param.folder;
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

TEST(ContentCheck, TheProjectsContentHasNoErrors) {
  ls::app::CheckReport report = ls::app::checkContent(ls::app::defaultContentDir());
  int sceneFiles = 0;
  for (auto& e : std::filesystem::directory_iterator(ls::app::defaultContentDir() + "/scenes"))
    sceneFiles += e.path().extension() == ".json" ? 1 : 0;
  EXPECT_EQ(report.scenes, sceneFiles);  // every scene was read
  std::vector<Finding> errors;
  for (const Finding& f : report.findings)
    if (f.isError()) errors.push_back(f);
  EXPECT_TRUE(errors.empty()) << describe(errors);
}

TEST(ContentCheck, ShippedNavigationBakesTheGameWouldRefuseAreWarned) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("lifesim-check-bakes-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "navigation");
  std::ofstream(dir / "scenes/Menu.json") << R"({"objects": [{"name": "Menu"}]})";
  auto put = [](const fs::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  };
  // Small bakes: of layouts without ground, which keep only why there is no mesh.
  auto entry = [](float radius) {
    ls::NavAgentShape shape;
    shape.radius = radius;
    return ls::NavBakeEntry{ls::NavBakeKey::of({}, shape, std::nullopt), {{}, 0, "no solid ground to walk on"}};
  };
  ls::NavBakeEntry sound = entry(0.4f), cut = entry(0.5f);
  fs::path store = dir / "navigation";
  put(ls::navBakeFile(store, sound.key.hash()), ls::encodeNavBakeFile({&sound}));
  std::vector<unsigned char> cutBytes = ls::encodeNavBakeFile({&cut});
  cutBytes.resize(cutBytes.size() - 3);
  put(ls::navBakeFile(store, cut.key.hash()), cutBytes);
  put(store / "0000000000000000.navbake", ls::encodeNavBakeFile({&sound}));
  put(store / "0000000000000001.navbake.partial", {1});

  ls::app::CheckReport report = ls::app::checkContent(dir);
  std::vector<std::pair<std::string, std::string>> want{
      {"navigation/0000000000000000.navbake", "entry 1 is a bake of another key, so the game never finds it"},
      {"navigation/0000000000000001.navbake.partial", "left by a bake that was cut off"},
      {ls::navBakeFile("navigation", cut.key.hash()).string(), "refuses this navigation bake (cut short: "},
  };
  ASSERT_EQ(report.findings.size(), want.size()) << describe(report.findings);
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(report.findings[i].file, want[i].first);
    EXPECT_EQ(report.findings[i].severity, W);
    EXPECT_NE(report.findings[i].message.find(want[i].second), std::string::npos) << report.findings[i].message;
    EXPECT_NE(report.findings[i].message.find("run `lifesim bake`"), std::string::npos);
  }
  fs::remove_all(dir);
}

// ---- the command ----

using CommandRun = ls::test::ProcessResult;
using ls::test::runLifesim;

TEST(CheckCommand, ABrokenFolderExitsOneWithEachFindingOnItsLine) {
  CommandRun r = runLifesim("check --content " + kFixtures + "task-without-child");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("task-without-child/scenes/1.json: Level1/Checkpoints/Task: ObjectiveTask checkpoint without a "
                       "child 0"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("2 errors"), std::string::npos) << r.out;
}

TEST(CheckCommand, WarningsAloneExitZero) {
  CommandRun r = runLifesim("check --content " + kFixtures + "warnings");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("levels/spare.json: warning: no scene includes this file"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("no errors, 2 warnings"), std::string::npos) << r.out;
}

}  // namespace
