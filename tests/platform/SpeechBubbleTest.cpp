// Speech bubbles: a line shows over its character for its time, a new line replaces it, and a
// dialogue's SpeechBubble says its line when shown.
#include "app/Runner.h"
#include "tests/platform/ServiceTestSupport.h"
#include "platform/services/SpeechBubble.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

class Speech : public ::testing::Test {
 protected:
  Runner run{framesOf(0.1f)};
  Engine& eng = run.engine();
  SpeechBubbleService& bubbles = eng.service<SpeechBubbleService>();
  std::string shown() {
    auto line = bubbles.current();
    return line ? line->character->name() + ": " + line->text : "";
  }
};

TEST_F(Speech, ALineShowsForItsTimeAndANewOneReplacesIt) {
  GameObject* mum = eng.createObject("Mum", eng.createObject("House"));
  GameObject* kid = eng.createObject("Kid");
  bubbles.show(*mum, "Wake up, \"sleepy\"", 1);
  EXPECT_TRUE(eng.log().contains(R"(speech: [House/Mum] "Wake up, \"sleepy\"")"));
  run.frames(9);
  EXPECT_EQ(shown(), "Mum: Wake up, \"sleepy\"");
  run.frames(1);
  EXPECT_EQ(shown(), "");
  bubbles.show(*mum, "Breakfast!", 5);
  bubbles.show(*kid, "Coming", 5);
  EXPECT_EQ(shown(), "Kid: Coming");
  eng.destroy(kid);
  run.frames(1);
  EXPECT_EQ(shown(), "");  // gone with its character
}

TEST_F(Speech, ADialogueLineIsSaidWhenItsObjectIsShown) {
  auto r = run.loadSceneJson(R"({"objects": [
    {"name": "Teacher"},
    {"name": "Dialogue", "active": false, "children": [
      {"name": "Line1", "components": [{"type": "SpeechBubble", "character": "Teacher", "text": "Sit down", "duration": 1}]},
      {"name": "Line2", "components": [{"type": "SpeechBubble", "text": "Yes miss", "duration": 1, "delay": 1}]}]}]})");
  ASSERT_TRUE(r.ok()) << r.errors[0];
  EXPECT_EQ(shown(), "");
  run.find("Dialogue")->setActive(true);
  EXPECT_EQ(shown(), "Teacher: Sit down");
  run.frames(10);
  EXPECT_EQ(shown(), "Line2: Yes miss");  // said by its own object, a second later
}

}  // namespace
}  // namespace ls::test
