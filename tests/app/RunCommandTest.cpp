// `lifesim run` as a user meets it: its report lines and its exit codes.
#include "tests/app/LifesimProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Result = ls::test::ProcessResult;
using ls::test::runLifesim;

// Each test writes short scripts into a temporary folder, passes their paths to runLifesim and
// checks the exit code and parts of the printed text. SetUp puts panel.json beside the scripts,
// which name it without a path, and TearDown deletes the folder so that no script or stored value
// reaches the next test. The codes checked are 0 when every check passes, 1 when a check fails and
// 2 when something cannot be run.
class RunCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder;
    // tests within one process reuse the same path.
    dir = std::filesystem::temp_directory_path() / ("lifesim-run-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // command reads it. The tests rely on Label reading "ready" and on Off being an inactive
    // button.
    std::ofstream(dir / "panel.json") << R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}],
      "children": [{"name": "Label", "components": [{"type": "Text", "text": "ready"}]},
                   {"name": "Off", "active": false, "components": [{"type": "Button"}]}]}]})";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Writing the same name again replaces the earlier script. The returned path goes into the
  // command line unquoted.
  std::string script(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  std::filesystem::path dir;
};

TEST_F(RunCommand, AllChecksPassExitsZeroAndCountsChecks) {
  auto s = script("ok.scn", "scene panel.json\nexpect text UI/Label \"ready\"\nframes 1\nexpect active UI/Off false\n");
  Result r = runLifesim("run " + s);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("2 passed, 0 failed"), std::string::npos) << r.out;
}

TEST_F(RunCommand, AFailedCheckNamesTheScriptLineAndWhatWasSeen) {
  auto s = script("fail.scn", "scene panel.json\n# a comment\nexpect text UI/Label \"steady\"\nexpect active UI/Off false\n");
  Result r = runLifesim("run " + s);
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("fail.scn:3: expect text UI/Label steady: saw \"ready\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 passed, 1 failed"), std::string::npos) << r.out;
}

TEST_F(RunCommand, ACommandThatCannotBeCarriedOutStopsTheScriptWithExitTwo) {
  auto s1 = script("press.scn", "scene panel.json\npress UI/Off\nexpect active UI/Off true\n");
  auto s2 = script("next.scn", "scene panel.json\nexpect text UI/Label \"ready\"\n");
  Result r = runLifesim("run " + s1 + " " + s2);
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("press.scn:2: error: a person could not press \"UI/Off\": its object is inactive"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("1 passed, 0 failed"), std::string::npos) << r.out;  // the second script still ran
}

TEST_F(RunCommand, AnUnreadableScriptOrUnknownCommandExitsTwo) {
  EXPECT_EQ(runLifesim("run " + (dir / "missing.scn").string()).exitCode, 2);
  auto s = script("typo.scn", "scene panel.json\nexpekt active UI/Off false\n");
  Result r = runLifesim("run " + s);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("typo.scn:2: error: unknown command \"expekt\""), std::string::npos) << r.out;
}

// What cannot be run is refused with exit 2 before any frame runs, never played as an empty pass.
struct Refusal {
  // Becomes the end of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  const char* options;  // before the script
  const char* script;   // empty: the data folder itself is given as the script
  const char* message;
};

// RunCommand already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RunRefuses : public RunCommand, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RunRefuses, WithExitTwoAndWhy) {
  const Refusal& c = GetParam();
  std::string path = std::string(c.script).empty() ? dir.string() : script("s.scn", c.script);
  Result r = runLifesim(std::string("run ") + c.options + " " + path);
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
}

// At about 1/60 s a frame, 40000000 seconds is some 2.4 billion frames, past both the limit and a
// 32-bit int. The nan cases matter because nan compares false with both ends of a range.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunRefuses,
    ::testing::Values(
        Refusal{"SecondsPastTheFrameLimit", "", "seconds 40000000\nexpect pref x absent\n",
                "s.scn:1: error: seconds 40000000: more than 10000000 frames at a frame time of 0.016666668 s"},
        Refusal{"SecondsPastAFloat", "", "seconds 1e30\n", "s.scn:1: error: seconds 1e30: more than 10000000 frames"},
        Refusal{"SecondsNotANumber", "", "seconds nan\n", "s.scn:1: error: seconds needs a number, got \"nan\""},
        Refusal{"FrameTimeZero", "--dt 0", "frames 1\n", "--dt: expected a number from 0.0001 to 1 seconds, got 0"},
        Refusal{"FrameTimeTiny", "--dt 1e-300", "frames 1\n", "--dt: expected a number from 0.0001 to 1 seconds, got 1e-300"},
        Refusal{"FrameTimeInfinite", "--dt inf", "frames 1\n", "--dt: expected a number from 0.0001 to 1 seconds, got inf"},
        Refusal{"FrameTimeNaN", "--dt nan", "frames 1\n", "--dt: expected a number from 0.0001 to 1 seconds, got nan"},
        Refusal{"FrameTimeText", "--dt abc", "frames 1\n", "--dt: \"abc\" is not a number"},
        Refusal{"AFolderAsTheScript", "", "", "cannot read the script: is a folder, not a file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunCommand, EachScriptGetsAFreshDataDirectoryUnlessOneIsGiven) {
  // The order matters: write runs first, so read would find openlevel if the two shared a data
  // folder.
  auto write = script("write.scn", "prefs set openlevel int 4\nexpect pref openlevel 4\n");
  auto read = script("read.scn", "expect pref openlevel absent\n");
  EXPECT_EQ(runLifesim("run " + write + " " + read).exitCode, 0);
  auto data = (dir / "data").string();
  EXPECT_EQ(runLifesim("run --data-dir " + data + " " + write).exitCode, 0);
  auto readBack = script("readback.scn", "expect pref openlevel 4\n");
  // A separate run finds the 4, so the value was kept in the given folder and not just in memory.
  EXPECT_EQ(runLifesim("run --data-dir " + data + " " + readBack).exitCode, 0);
}

}  // namespace
