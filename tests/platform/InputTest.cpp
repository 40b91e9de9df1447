// The one way in: everything fed to the input reaches the observer in order, takes effect when the
// next frame begins, and a widget event lands on its widget only if a person could use it then.
#include "app/Runner.h"
#include "platform/core/Input.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "tests/platform/Spy.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal().clear();
    auto r = run.loadSceneJson(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "components": [{"type": "SpyTarget"},
          {"type": "Button", "onClick": [{"target": "Canvas/Play", "component": "SpyTarget", "op": "Ping"}]}]},
        {"name": "Stick", "components": [{"type": "Joystick"}]},
        {"name": "Volume", "components": [{"type": "Slider", "minValue": 0, "maxValue": 10}]},
        {"name": "List", "components": [{"type": "Dropdown", "options": ["a", "b", "c"]}]}]}]})");
    ASSERT_TRUE(r.ok());
  }
  Input& input() { return run.engine().input(); }
  Runner run;
};

TEST_F(InputTest, TheObserverSeesEveryEventInFeedOrderBeforeItTakesEffect) {
  std::vector<std::string> seen;
  input().setObserver([&](const InputEvent& e) {
    // Nothing has taken effect yet: the key edge only appears once a frame begins.
    EXPECT_FALSE(input().getKeyDown("Space"));
    seen.push_back(describe(e));
  });
  input().setKey("Space", true);
  input().feed(InputEvent::axis("Horizontal", 0.25f));
  input().feed(InputEvent::press("Canvas/Play"));
  input().feed(InputEvent::drag("Canvas/Stick", "stick", 0.5f, -0.5f));
  input().feed(InputEvent::choose("Canvas/List", 2));
  input().setTouchCount(-3);
  EXPECT_EQ(seen, (std::vector<std::string>{"key \"Space\" down", "axis \"Horizontal\" 0.25", "press \"Canvas/Play\"",
                                            "drag \"Canvas/Stick\" stick 0.5 -0.5", "choose \"Canvas/List\" 2",
                                            "touches 0"}));
  EXPECT_TRUE(journal().empty());  // the press waits for the frame
  input().setObserver(nullptr);
  run.frames(1);
  EXPECT_TRUE(input().getKeyDown("Space"));
  EXPECT_FLOAT_EQ(input().getAxis("Horizontal"), 0.25f);
  EXPECT_EQ(journal(), std::vector<std::string>{"Play.Ping"});
  EXPECT_NEAR(run.get<Joystick>("Canvas/Stick")->horizontal(), 0.5f, 1e-5);
  EXPECT_EQ(run.get<Dropdown>("Canvas/List")->value(), 2);
  EXPECT_FALSE(run.get<Dropdown>("Canvas/List")->isExpanded());  // the list closed again
  run.frames(1);
  EXPECT_FALSE(input().getKeyDown("Space"));
  EXPECT_TRUE(input().getKey("Space"));
  EXPECT_EQ(journal().size(), 1u);  // a press is one click, not a held state
}

// The state may change between the feed and the frame: the widget decides when the frame runs.
TEST_F(InputTest, AWidgetEventIsIgnoredWhenAPersonCouldNotUseTheWidgetWhenTheFrameBegins) {
  struct Case {
    const char* what;
    InputEvent event;
  };
  for (const Case& c : {Case{"press", InputEvent::press("Canvas/Play")},
                        Case{"stick", InputEvent::drag("Canvas/Stick", "stick", 1, 0)},
                        Case{"slider", InputEvent::drag("Canvas/Volume", "value", 7)},
                        Case{"dropdown", InputEvent::choose("Canvas/List", 1)}}) {
    SCOPED_TRACE(c.what);
    journal().clear();
    input().feed(c.event);
    run.find("Canvas")->setActive(false);
    run.frames(1);
    run.find("Canvas")->setActive(true);
    run.frames(1);  // the event was dropped, not kept for later
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(run.get<Joystick>("Canvas/Stick")->horizontal(), 0);
    EXPECT_EQ(run.get<Slider>("Canvas/Volume")->value(), 0);
    EXPECT_EQ(run.get<Dropdown>("Canvas/List")->value(), 0);
  }
}

TEST_F(InputTest, WidgetEventsOnNothingOrOnTheWrongControlChangeNothing) {
  input().feed(InputEvent::press("Canvas/Nowhere"));
  input().feed(InputEvent::drag("Canvas/Stick", "value", 5));    // a stick has no "value"
  input().feed(InputEvent::drag("Canvas/Volume", "stick", 1, 1)); // a slider has no "stick"
  input().feed(InputEvent::press("Canvas/Volume"));               // a slider is not pressed
  run.frames(1);
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(run.get<Joystick>("Canvas/Stick")->horizontal(), 0);
  EXPECT_EQ(run.get<Slider>("Canvas/Volume")->value(), 0);
}

}  // namespace
}  // namespace ls::test
