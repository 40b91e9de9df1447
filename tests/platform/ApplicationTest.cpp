// The application: opening an address writes its line and, only when switched on, hands the
// address to the desktop's handler as one argument, never through a shell; quitting raises the
// front ends' flag.
#include "app/Runner.h"
#include "platform/services/Application.h"
#include "tests/platform/ServiceTestSupport.h"
#include "tests/platform/SettingsStoreTempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace ls::test {
namespace {

// A stand-in xdg-open on PATH that writes the arguments it got, one per line.
class UrlHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    writeBytes(dir_.path() / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                             (dir_.path() / "got.part").string() + "\"\nmv \"" +
                                             (dir_.path() / "got.part").string() + "\" \"" + got().string() + "\"\n");
    std::filesystem::permissions(dir_.path() / "xdg-open", std::filesystem::perms::owner_all);
    setenv("PATH", (dir_.path().string() + ":" + oldPath_).c_str(), 1);
    unsetenv("LIFESIM_OPEN_URLS");
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("LIFESIM_OPEN_URLS");
  }
  std::filesystem::path got() const { return dir_.path() / "got"; }
  // Wait a little for the handler to write what it got; empty when it never ran.
  std::string handlerGot(std::chrono::milliseconds patience) {
    auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
      if (std::filesystem::exists(got())) return readBytes(got());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
  SettingsStoreTempDir dir_;
  std::string oldPath_;
  Runner run;
  Application& app = run.engine().service<Application>();
};

TEST_F(UrlHandler, WithoutTheSwitchTheAddressIsOnlyWritten) {
  app.openURL("https://example.com/game");
  EXPECT_EQ(linesStartingWith(run.engine().log(), "url: "), (std::vector<std::string>{"url: open https://example.com/game"}));
  EXPECT_EQ(handlerGot(std::chrono::milliseconds(300)), "");
}

TEST_F(UrlHandler, TheHandlerGetsTheAddressAsOneArgumentUntouchedByAShell) {
  setenv("LIFESIM_OPEN_URLS", "1", 1);
  std::string address = "https://example.com/a b?x=$(touch pwned)&y=`id`;echo 'z'|cat";
  app.openURL(address);
  EXPECT_EQ(handlerGot(std::chrono::seconds(10)), address + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "pwned"));
  EXPECT_TRUE(run.engine().log().contains("url: open " + address));
  run.frames(1);  // the finished handler is reaped at the frame's end
}

TEST_F(UrlHandler, OnlyWebAddressesReachTheHandler) {
  setenv("LIFESIM_OPEN_URLS", "1", 1);
  app.openURL("--help");
  app.openURL("file:///etc/passwd");
  EXPECT_EQ(handlerGot(std::chrono::milliseconds(300)), "");
  EXPECT_TRUE(run.engine().log().contains("url: [--help] not opened: the desktop opens http and https addresses only"));
  EXPECT_TRUE(run.engine().log().contains("url: open file:///etc/passwd"));
}

TEST_F(UrlHandler, EmptyOrMultiLineAddressesAreRefused) {
  app.openURL("");
  app.openURL("https://a.example\nurl: open https://b.example");
  EXPECT_TRUE(linesStartingWith(run.engine().log(), "url: open").empty());
  EXPECT_TRUE(run.engine().log().contains("url: [] cannot open an empty address"));
  EXPECT_TRUE(run.engine().log().contains("cannot open an address with control characters"));
}

TEST(Application, QuitWritesItsLineAndRaisesTheFlag) {
  Runner run;
  auto& app = run.engine().service<Application>();
  EXPECT_FALSE(app.quitRequested());
  app.quit();
  EXPECT_TRUE(app.quitRequested());
  EXPECT_EQ(linesStartingWith(run.engine().log(), "app: "), (std::vector<std::string>{"app: quit"}));
}

}  // namespace
}  // namespace ls::test
