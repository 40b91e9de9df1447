// The fitness routine: the button cycle's timing, points in steps of 10 with the award re-armed by
// exercise presses, the win at exactly 100 reported once, the close-all action of pressed buttons,
// and presses that play nothing.
#include "activities/forcePT.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/activities/ActivityTestSupport.h"

namespace activities::test {
namespace {

// The exercise buttons start closed, so a button found open was opened by the routine. The
// parameter sets the starting score, which lets a test begin just below 100.
std::string fitnessScene(int scorevalue) {
  const char* character = R"({"type": "Animator", "controller": {
      "parameters": [{"name": "situps", "type": "Trigger"}, {"name": "push", "type": "Trigger"},
                     {"name": "circle", "type": "Trigger"}, {"name": "Belly", "type": "Trigger"}],
      "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]}})";
  std::string button = R"({"name": "B%", "components": [{"type": "Button", "interactable": false, "onClick": [
      {"target": "Fitness", "component": "forcePT", "op": "OP"}]}]})";
  // Fills in the button template: "%" becomes the index and "OP" the method name. The search is
  // case-sensitive, so it passes over the lower-case "op" key.
  auto make = [&](int i, const char* op) {
    std::string b = button;
    b.replace(b.find('%'), 1, std::to_string(i));
    b.replace(b.find("OP"), 2, op);
    return b;
  };
  return std::string(R"(
    {"name": "Controls"},
    {"name": "Fitness", "components": [{"type": "forcePT", "anim": ["./Dad", "./Mom"],
       "btns": ["./Canvas/Buttons/B0", "./Canvas/Buttons/B1", "./Canvas/Buttons/B2", "./Canvas/Buttons/B3"],
       "score": "./Canvas/Score", "GM": "GameManager", "btnsss": "./Canvas/Buttons", "controlss": "Controls",
       "scorevalue": )") + std::to_string(scorevalue) + R"(}],
     "children": [
       {"name": "Dad", "components": [)" + character + R"(]},
       {"name": "Mom", "components": [)" + character + R"(]},
       {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
         {"name": "Score", "components": [{"type": "Text"}]},
         {"name": "Start", "components": [{"type": "Button", "onClick": [
           {"target": "Fitness", "component": "forcePT", "op": "btnchkinvoke"}]}]},
         {"name": "Buttons", "children": [)" + make(0, "situpss") + "," + make(1, "pushups") + "," +
         make(2, "circless") + "," + make(3, "bellys") + R"(]}]}]})";
}

// In the same order as buttons B0 to B3, so one index picks both a button and the trigger its
// press should set.
const char* kExercise[] = {"situps", "push", "circle", "Belly"};

class Fitness : public Activity {
 protected:
  void start(int scorevalue = 0) {
    load(fitnessScene(scorevalue));
    run.frames(1);
    fit = run.get<forcePT>("Fitness");
    // The cycle is started by this press and not by loading the scene, so all times in the tests
    // count from here.
    ASSERT_TRUE(run.press("Fitness/Canvas/Start"));
  }
  std::string path(int i) { return "Fitness/Canvas/Buttons/B" + std::to_string(i); }
  // Gives the lowest open index, or -1 when all four are closed.
  int openButton() {
    for (int i = 0; i < 4; ++i)
      if (run.get<ls::Button>(path(i))->interactable) return i;
    return -1;
  }
  // Run frames until a button opens (at most `limit`); -1 when none did.
  int untilOpen(int limit = 600) {
    // Checks before running a frame, so a button that is already open is returned at once. The
    // default limit is 10 s at 60 frames a second, longer than a full cycle of 4 s closed and 2 s
    // open.
    for (int f = 0; f < limit; ++f) {
      if (int open = openButton(); open >= 0) return open;
      run.frames(1);
    }
    return -1;
  }
  void untilClosed() {
    for (int f = 0; f < 600 && openButton() >= 0; ++f) run.frames(1);
  }
  std::string score() { return run.get<ls::Text>("Fitness/Canvas/Score")->text; }
  bool exercised(const char* character, int exercise) {
    // The scene's controller has no transition that could use up a trigger, so it can still be
    // read as set after the press.
    return run.get<ls::Animator>(std::string("Fitness/") + character)->GetBool(kExercise[exercise]);
  }
  forcePT* fit = nullptr;
};

TEST_F(Fitness, CyclesCloseFourSecondsThenOpenOneButtonForTwo) {
  start();
  // The first button is due at 1 + 4 = 5 s. The checks stand on both sides of each change: 4.9 and
  // 5.1 s for the opening, 6.9 and 7.1 s for the closing.
  run.seconds(4.9);
  EXPECT_EQ(openButton(), -1) << "1 s before the first cycle, then 4 s closed";
  run.seconds(0.2);
  int open = openButton();
  ASSERT_GE(open, 0);
  EXPECT_FALSE(active("Controls")) << "the control panel is kept hidden";
  run.seconds(1.8);
  EXPECT_EQ(openButton(), open);
  // The "case" line is logged when the button closes, not when it opens, so its count is still 0
  // here.
  EXPECT_EQ(count("case" + std::to_string(open)), 0);
  run.seconds(0.2);
  EXPECT_EQ(openButton(), -1);
  EXPECT_EQ(count("case" + std::to_string(open)), 1);
  run.frames(1);
  EXPECT_FALSE(fit->IsActiveNot) << "the next cycle has begun";
  run.seconds(3.8);
  EXPECT_EQ(openButton(), -1);
  // The second opening is due at 7 + 4 = 11 s and the clock is now just past 10.9 s, so 20 frames,
  // a third of a second, are enough to reach it.
  EXPECT_GE(untilOpen(20), 0) << "and opens 4 s after the last one closed";
}

TEST_F(Fitness, PointsComeInStepsOfTenAndExactly100WinsOnce) {
  start();
  std::vector<std::string> shown;
  // Records a score only when it differs from the last one recorded, so the list ends up holding
  // each step once and a skipped or irregular step shows in the comparison below.
  auto note = [&] {
    if (shown.empty() || shown.back() != score()) shown.push_back(score());
  };
  bool reached = false;
  // The award that makes 100 comes in a frame's update after the success check: the win is
  // reported by the next frame.
  auto checkWin = [&] {
    if (reached || fit->scorevalue != 100) return;
    reached = true;
    EXPECT_EQ(successes(), 0);
    run.frames(1);
    EXPECT_EQ(successes(), 1);
  };
  // The first award needs no press and each press makes room for one more, so nine presses lead to
  // 100. The 20 windows only keep the loop from running forever.
  for (int window = 0; window < 20 && !reached; ++window) {
    int open = untilOpen();
    ASSERT_GE(open, 0);
    // Gives the open button a frame to make its award, since a press that comes before any award
    // plays no exercise.
    run.frames(1);
    note();
    checkWin();
    // One press per window: the exercise plays (an award came before it) and re-arms the next.
    if (!reached && run.canPress(path(open))) {
      ASSERT_TRUE(run.press(path(open)));
      EXPECT_TRUE(exercised("Dad", open) && exercised("Mom", open)) << "window " << window;
      note();
      checkWin();
    }
    untilClosed();
  }
  ASSERT_TRUE(reached);
  std::vector<std::string> steps;
  for (int s = 10; s <= 100; s += 10) steps.push_back(std::to_string(s));
  EXPECT_EQ(shown, steps);
  run.seconds(10);
  EXPECT_EQ(successes(), 1) << "reported once while the score stays at 100";
  EXPECT_EQ(count("Mission Clear"), 1);
  EXPECT_EQ(count("200"), 1);
  EXPECT_EQ(score(), "100");
  EXPECT_FALSE(active("Fitness/Canvas/Buttons"));
}

struct StartScore {
  int scorevalue;
  int wins;
};

class SceneScore : public Fitness, public ::testing::WithParamInterface<StartScore> {};

// From 90 one award gives exactly 100 and wins. From 95 it gives 105, which steps over 100, and a
// score above the mark must not count as a win.
TEST_P(SceneScore, OnlyExactly100Wins) {
  start(GetParam().scorevalue);
  ASSERT_GE(untilOpen(), 0);
  run.frames(2);
  EXPECT_EQ(fit->scorevalue, GetParam().scorevalue + 10);
  untilClosed();
  // No button is pressed between the windows, so the award isn't re-armed and the score stays the
  // same through the second one.
  ASSERT_GE(untilOpen(), 0);
  run.frames(2);
  EXPECT_EQ(successes(), GetParam().wins);
}

INSTANTIATE_TEST_SUITE_P(Values, SceneScore, ::testing::Values(StartScore{90, 1}, StartScore{95, 0}),
                         [](const auto& info) { return "From" + std::to_string(info.param.scorevalue); });

TEST_F(Fitness, APressWithNoAwardSinceTheLastPlaysNothing) {
  start();
  // Calls the method directly, without running a frame, while the buttons are still closed, so no
  // award can have come before it.
  fit->situpss();
  EXPECT_FALSE(exercised("Dad", 0));
  EXPECT_FALSE(fit->a);
  fit->a = true;
  fit->situpss();
  EXPECT_TRUE(exercised("Dad", 0));
  EXPECT_FALSE(fit->a) << "the press re-arms the award";
}

TEST_F(Fitness, APressedButtonClosesAllFourOnItsNextPress) {
  start();
  int open = untilOpen();
  ASSERT_GE(open, 0);
  run.frames(1);
  EXPECT_EQ(score(), "10");
  ASSERT_TRUE(run.press(path(open)));
  EXPECT_EQ(openButton(), open) << "the close-all added by a press acts from the next press";
  EXPECT_EQ(score(), "20");
  // This press plays the exercise and re-arms the award, but it also closes the buttons. The next
  // 10 points can't come until another button opens, which takes the score from 20 to 30.
  ASSERT_TRUE(run.press(path(open)));
  EXPECT_EQ(openButton(), -1) << "all four closed";
  run.seconds(1);
  EXPECT_EQ(score(), "20") << "the re-armed award waits for the next window";
  ASSERT_GE(untilOpen(), 0);
  run.frames(1);
  EXPECT_EQ(score(), "30");
}

}  // namespace
}  // namespace activities::test
