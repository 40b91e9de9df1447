// Build settings: read from content/build-settings.json; every way the file can be wrong gets a
// message naming the file and what was wrong, and the defaults hold.
#include "app/Runner.h"
#include "platform/core/BuildSettings.h"
#include "tests/platform/SettingsStoreTempDir.h"

#include <gtest/gtest.h>

#include <optional>

namespace ls::test {
namespace {

// Starts a runner on a temporary content folder holding one variant of the settings file, then
// checks the address the service gives and what was logged about the file. The table of cases
// below feeds a single parameterized test. Two tests of their own cover a folder standing where
// the file should be and the file in the project's content.
struct Case {
  const char* name;
  std::optional<std::string> file;  // none: no file at all
  const char* address;              // the store page read
  LogLevel level;                   // of the one message expected
  const char* message;              // a part of it; empty: no message at all
};

// Adds nothing to the fixture; it gives the suite its name and its parameter type.
class BuildSettingsFile : public ::testing::TestWithParam<Case> {};

TEST_P(BuildSettingsFile, ReadsOrReportsAndKeepsTheDefault) {
  const Case& c = GetParam();
  SettingsStoreTempDir content;
  // Written before the runner exists, so the file is in place whenever the service reads it. A
  // case without a file leaves the folder without one.
  if (c.file) writeBytes(content.path() / "build-settings.json", *c.file);
  RunnerOptions o;
  o.contentDir = content.path();
  Runner run(o);
  auto& settings = run.engine().service<BuildSettings>();
  EXPECT_EQ(settings.storePageAddress(), c.address);
  std::vector<LogLine> lines;
  // The engine's log is shared, so only the lines with this prefix count.
  for (auto& l : run.engine().log().lines())
    if (l.text.starts_with("build-settings: ")) lines.push_back(l);
  // A good file must leave no line at all. The front line is streamed only if the check fails,
  // which is when there is one to show.
  if (std::string(c.message).empty()) {
    EXPECT_TRUE(lines.empty()) << lines.front().text;
    EXPECT_TRUE(settings.readOk());
    return;
  }
  // Fatal on purpose: the checks below read lines[0], which an empty list does not have.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, c.level);
  // The message must carry the full path in brackets, not just the file's name.
  EXPECT_NE(lines[0].text.find("[" + (content.path() / "build-settings.json").string() + "]"), std::string::npos)
      << lines[0].text;
  EXPECT_NE(lines[0].text.find(c.message), std::string::npos) << lines[0].text;
}

const char* kDefault = BuildSettings::kDefaultStorePageAddress;

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildSettingsFile,
    ::testing::Values(
        Case{"Good", R"({"storePageAddress": "https://store.example/game"})", "https://store.example/game",
             LogLevel::Info, ""},
        Case{"Missing", std::nullopt, kDefault, LogLevel::Error, "cannot be read: no such file; using the default"},
        Case{"Malformed", "{\n  \"storePageAddress\": \n}", kDefault, LogLevel::Error,
             "line 3, column 1: malformed JSON"},
        Case{"NotAnObject", R"(["https://store.example/game"])", kDefault, LogLevel::Error,
             "expected an object of settings at the top, got array"},
        Case{"WrongKind", R"({"storePageAddress": 5})", kDefault, LogLevel::Error,
             "\"storePageAddress\": expected a non-empty text, got number"},
        Case{"Empty", R"({"storePageAddress": ""})", kDefault, LogLevel::Error,
             "\"storePageAddress\": expected a non-empty text, got an empty text"},
        Case{"NumberPastADouble", R"({"storePageAddress": 1e999})", kDefault, LogLevel::Error,
             "number overflow parsing '1e999'; using the default settings"},
        Case{"UnknownSetting", R"({"storePageAdress": "x", "storePageAddress": "https://s.example"})",
             "https://s.example", LogLevel::Warning, "unknown setting \"storePageAdress\" ignored"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildSettings, AFolderInPlaceOfTheFileIsReportedAndTheDefaultsHold) {
  SettingsStoreTempDir content;
  // The path exists but holds no text to read, which gets another message than a missing file.
  std::filesystem::create_directories(content.path() / "build-settings.json");
  Runner run(RunnerOptions{.contentDir = content.path()});
  EXPECT_EQ(run.engine().service<BuildSettings>().storePageAddress(), kDefault);
  EXPECT_TRUE(run.engine().log().contains("build-settings.json] cannot be read: is a folder, not a file; using the default settings"));
}

TEST(BuildSettings, TheShippedFileReadsCleanly) {
  Runner run;  // the project's content/
  auto& settings = run.engine().service<BuildSettings>();
  EXPECT_TRUE(settings.readOk());
  // Pinned to the shipped file's value: a change of address there has to be made here too.
  EXPECT_EQ(settings.storePageAddress(), "https://play.google.com/store/apps/details?id=com.lifesim.game");
  // No line of any level, so a misspelt key in the shipped file fails here as well.
  EXPECT_FALSE(run.engine().log().contains("build-settings: "));
}

}  // namespace
}  // namespace ls::test
