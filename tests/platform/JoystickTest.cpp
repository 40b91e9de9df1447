// The on-screen joystick: drags move the stick within its circle, a frozen stick reads zero and
// ignores drags, and a stick a person could not touch does not follow.
#include "app/Runner.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace ls::test {
namespace {

// GoogleTest builds a new fixture for each test, so every test has its own Runner and scene, and a
// stick left frozen or pushed aside in one cannot affect the next.
class JoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto r = run.loadSceneJson(R"({"objects": [
      {"name": "Controls", "components": [{"type": "Canvas"}], "children": [
        {"name": "Stick", "components": [{"type": "Joystick"}]}]}]})");
    // A fatal failure here keeps the test body from running, so no test goes on to use a stick
    // from a scene that did not load.
    ASSERT_TRUE(r.ok());
    stick = run.get<Joystick>("Controls/Stick");
  }
  void expectAxes(float h, float v) {
    EXPECT_NEAR(stick->horizontal(), h, 1e-5);
    EXPECT_NEAR(stick->vertical(), v, 1e-5);
  }
  Runner run;
  Joystick* stick = nullptr;
};

TEST_F(JoystickTest, TakingTheControlsAwayAndBack) {
  ASSERT_TRUE(stick->setStick(0.5f, -0.5f));
  expectAxes(0.5f, -0.5f);
  // The HUD's hiding of the controls: freeze, then recentre.
  stick->Freeze();
  stick->Recentre();
  // Zero here could come from the freeze alone; the reading after Unfreeze is what shows that
  // Recentre worked and that the refused drag left no trace.
  expectAxes(0, 0);
  EXPECT_FALSE(stick->setStick(1, 0));
  expectAxes(0, 0);
  stick->Unfreeze();
  expectAxes(0, 0);  // the stick came back to its start
  EXPECT_TRUE(stick->setStick(0, 1));
  expectAxes(0, 1);
}

TEST_F(JoystickTest, FrozenWithoutRecentringReadsZeroAndKeepsItsPlace) {
  ASSERT_TRUE(stick->setStick(0.3f, 0.4f));
  stick->Freeze();
  expectAxes(0, 0);
  EXPECT_EQ(stick->direction().magnitude(), 0.0f);
  stick->Unfreeze();
  expectAxes(0.3f, 0.4f);
}

TEST_F(JoystickTest, DragsStayWithinTheCircle) {
  stick->setStick(3, 4);
  // (3, 4) has length 5, so it is scaled by 1/5 onto the unit circle, keeping its direction: (0.6,
  // 0.8).
  expectAxes(0.6f, 0.8f);
  // The stick still stands at (0.6, 0.8), so reading zero shows that one NaN recentres both axes,
  // the valid 1 included.
  stick->setStick(std::numeric_limits<float>::quiet_NaN(), 1);
  expectAxes(0, 0);
  stick->setStick(std::numeric_limits<float>::infinity(), 0);
  expectAxes(0, 0);
}

TEST_F(JoystickTest, OnlyAStickAPersonCouldTouchFollows) {
  struct Case {
    const char* what;
    std::function<void(Runner&)> off, on;
    const char* why;
  };
  // The cases share one scene, so each `on` must undo its `off` before the next begins.
  std::vector<Case> cases{
      {"canvas off", [](Runner& r) { r.get<Canvas>("Controls")->setEnabled(false); },
       [](Runner& r) { r.get<Canvas>("Controls")->setEnabled(true); }, "its canvas \"Controls\" is off"},
      {"object inactive", [](Runner& r) { r.find("Controls/Stick")->setActive(false); },
       [](Runner& r) { r.find("Controls/Stick")->setActive(true); }, "the joystick's object is inactive"},
      {"component disabled", [](Runner& r) { r.get<Joystick>("Controls/Stick")->setEnabled(false); },
       [](Runner& r) { r.get<Joystick>("Controls/Stick")->setEnabled(true); }, "the joystick is disabled"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    stick->setStick(0.5f, 0);
    c.off(run);
    std::string why;
    EXPECT_FALSE(stick->canBeDragged(&why));
    EXPECT_EQ(why, c.why);
    EXPECT_FALSE(stick->setStick(0, 0.5f));
    c.on(run);
    // 0.25 differs from the refused 0.5, so the reading below can only come from this drag.
    EXPECT_TRUE(stick->setStick(0, 0.25f));
    expectAxes(0, 0.25f);
  }
}

TEST_F(JoystickTest, HidingTheStickLetsItSpringBack) {
  stick->setStick(0.5f, 0.5f);
  // No frame runs between the two switches, so the spring back may not depend on one.
  run.find("Controls/Stick")->setActive(false);
  run.find("Controls/Stick")->setActive(true);
  expectAxes(0, 0);
}

}  // namespace
}  // namespace ls::test
