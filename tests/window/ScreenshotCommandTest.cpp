// `lifesim play --screenshot`: the real executable writes the picture a person would see, the same
// on every run, at the size asked for; without a display it says so and exits 2.
#include "tests/app/LifesimProcess.h"
#include "tests/platform/SettingsStoreTempDir.h"
#include "tests/window/WindowFixture.h"

namespace ls {
namespace {

TEST(ScreenshotCommand, WritesTheSamePictureOnEveryRunAtTheSizeAsked) {
  LS_REQUIRE_DISPLAY();
  test::SettingsStoreTempDir dir;
  const std::string a = (dir.path() / "a.png").string(), b = (dir.path() / "b.png").string();
  for (const std::string& file : {a, b}) {
    auto r = test::runLifesim("play --screenshot " + file + " --after 4 --level 1 --autoplay --size 400x300");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("draw calls"), std::string::npos) << r.out;
  }
  test::Picture pa = test::readPng(a), pb = test::readPng(b);
  ASSERT_EQ(pa.width, 400);
  ASSERT_EQ(pa.height, 300);
  EXPECT_GT(pa.distinctColours(), 32);  // a scene, not a cleared screen
  EXPECT_EQ(pa.rgb, pb.rgb);
}

TEST(ScreenshotCommand, RefusesABadSizeAndAMissingDisplayPlainly) {
  auto bad = test::runLifesim("play --screenshot /tmp/never.png --size 1280by720");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.out.find("--size \"1280by720\" is not WIDTHxHEIGHT"), std::string::npos) << bad.out;
  // With no display named at all, the window is not opened anywhere unseen.
  auto none = test::runCommandLine(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") +
                                   LIFESIM_BINARY + " play");
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.out.find("no display to open a window on"), std::string::npos) << none.out;
}

}  // namespace
}  // namespace ls
