// Cleaning and timed-progress tasks: dust spots by the player's distance and the door that opens
// at the sixth, the tap race's per-frame countdown, its drain and its outcome (a bar filled in the
// frame the countdown is spent still wins), and the press-to-fill's twentieth press.
#include "activities/bedRoomDoorScript.h"
#include "activities/levelthingsworking.h"
#include "activities/progressexample.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/activities/ActivityTestSupport.h"

namespace activities::test {
namespace {

// ---- cleaning ----

std::string cleaningScene(int spots) {
  // The player starts 10 away from the first spot, outside the cleaning range, so the first frame
  // leaves every spot untouched. Each spot is given only its own dust object, which starts hidden.
  std::string s = R"(
    {"name": "Dad Rigged Prefab", "position": [0, 0, -10]},
    {"name": "ThirdPersonController", "components": [{"type": "Animator", "controller": {
       "parameters": [{"name": "cleaning", "type": "Bool"}], "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]}}]},
    {"name": "Door", "components": [
       {"type": "Animator", "controller": {"parameters": [{"name": "open", "type": "Bool"}],
                                           "layers": [{"name": "Base", "states": [{"name": "Shut"}]}]}},
       {"type": "bedRoomDoorScript"}]},
    {"name": "Spots", "children": [)";
  // Spots stand 10 apart along x, so a player on one of them is out of range of its neighbours and
  // a single move cleans a single spot.
  for (int i = 0; i < spots; ++i) {
    if (i) s += ",";
    s += R"({"name": "S)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i * 10) +
         R"(, 0, 0], "components": [{"type": "garbagDistance", "dust": "./Dust"}], "children": [{"name": "Dust", "active": false}]})";
  }
  return s + "]}";
}

class Cleaning : public Activity {
 protected:
  void start(int spots) {
    load(cleaningScene(spots));
    run.frames(1);
    player = run.find("Dad Rigged Prefab");
  }
  // Runs one frame after the move, so the spots have seen the new distance by the time the test
  // checks them.
  void standAt(ls::Vec3 p) {
    player->setPosition(p);
    run.frames(1);
  }
  bool cleaning() { return run.get<ls::Animator>("ThirdPersonController")->GetBool("cleaning"); }
  bool doorOpen() { return run.get<ls::Animator>("Door")->GetBool("open"); }
  ls::GameObject* player = nullptr;
};

class DustSpots : public Cleaning, public ::testing::WithParamInterface<int> {};

TEST_P(DustSpots, TheDoorOpensAtTheSixthCleanedSpot) {
  const int spots = GetParam();
  start(spots);
  // The count is static and outlives a test's scene. Other tests leave it lower, so this also
  // checks that loading a new scene starts it at 6 again.
  EXPECT_EQ(bedRoomDoorScript::dustCount, 6);
  for (int i = 0; i < spots; ++i) {
    EXPECT_FALSE(doorOpen()) << "before spot " << i;
    // Standing right on a spot cleans it within one frame; the player needn't first pass through
    // the range where the dust shows.
    standAt({static_cast<float>(i * 10), 0, 0});
    EXPECT_FALSE(active("Spots/S" + std::to_string(i)));
  }
  // Moves the player 20 away from the nearest spot, so the extra frames give the door time to
  // react without changing the count.
  standAt({-20, 0, 0});
  run.frames(5);
  EXPECT_EQ(bedRoomDoorScript::dustCount, 6 - spots);
  EXPECT_EQ(doorOpen(), spots == 6);
  // Once open it stays open, whatever the count does later.
  if (spots == 6) {
    // A count that is no longer 0 must not shut the door again.
    bedRoomDoorScript::dustCount = -1;
    run.frames(2);
    EXPECT_TRUE(doorOpen());
  }
}

// Six spots bring the count exactly to 0. Five leave it at 1, the nearest case in which the door
// must stay shut.
INSTANTIATE_TEST_SUITE_P(Counts, DustSpots, ::testing::Values(6, 5),
                         [](const auto& info) { return std::to_string(info.param) + "Spots"; });

TEST_F(Cleaning, ASpotCleansByThePlayersDistance) {
  start(1);
  // Tests the limit itself: at exactly 2.0 cleaning hasn't started, so the range excludes its end.
  standAt({2.0f, 0, 0});
  EXPECT_FALSE(cleaning()) << "2.0 away is too far";
  EXPECT_FALSE(active("Spots/S0/Dust"));

  standAt({1.0f, 0, 0});
  EXPECT_TRUE(cleaning());
  EXPECT_TRUE(active("Spots/S0/Dust"));

  // Leaving the range changes nothing; only coming close enough to finish the spot turns the
  // cleaning off again.
  standAt({3.0f, 0, 0});
  EXPECT_TRUE(cleaning()) << "walking away leaves the cleaning as it was";
  EXPECT_TRUE(active("Spots/S0/Dust"));

  // Close contact finishes the spot: the dust and the spot itself are hidden, the cleaning
  // animation stops and the count drops from 6 to 5.
  standAt({0.2f, 0, 0});
  EXPECT_FALSE(cleaning());
  EXPECT_FALSE(active("Spots/S0/Dust"));
  EXPECT_FALSE(active("Spots/S0"));
  EXPECT_EQ(bedRoomDoorScript::dustCount, 5);

  // The same distance started the cleaning earlier in this test, so only the spot being finished
  // can explain why nothing happens now.
  standAt({1.0f, 0, 0});
  EXPECT_FALSE(cleaning()) << "a cleaned spot does nothing more";
  EXPECT_EQ(bedRoomDoorScript::dustCount, 5);
}

// ---- tap race ----

const char* kRace = R"(
  {"name": "EventCam", "active": false},
  {"name": "Race", "components": [{"type": "progressexample", "mask": "./Canvas/Bar", "timerTxt": "./Canvas/Time",
                                   "anim": "./Hand", "eventCam": "EventCam"}],
   "children": [
     {"name": "Hand", "components": [{"type": "Animator", "controller": {
        "parameters": [{"name": "tap", "type": "Trigger"}], "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]}}]},
     {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
       {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.2}]},
       {"name": "Time", "components": [{"type": "Text"}]}]}]})";

class TapRace : public Activity {
 protected:
  // The frame time is a constructor argument so that the countdown test can run the same scene at
  // several frame rates; the other race tests use 60 frames a second.
  explicit TapRace(float frameTime = 1.0f / 60.0f) : Activity({.frameTime = frameTime}) {}
  void start() {
    load(kRace);
    run.frames(1);
    race = run.get<progressexample>("Race");
    bar = run.get<ls::Image>("Race/Canvas/Bar");
  }
  float timer() { return std::stof(field("Race", "progressexample", "timer")); }
  std::string text() { return run.get<ls::Text>("Race/Canvas/Time")->text; }
  // Runs to the first frame where the timer is at or below 0. From 15 at 0.01 a frame that takes
  // about 1500 frames, so the limit of 2000 leaves room for float rounding.
  void untilSpent() {
    ASSERT_GT(timer(), 14.0f) << "the race has started";
    for (int f = 0; f < 2000 && timer() > 0; ++f) run.frames(1);
    ASSERT_LE(timer(), 0.0f);
    EXPECT_GE(run.engine().time().frameCount(), 1500u) << "0.01 a frame";
  }
  progressexample* race = nullptr;
  ls::Image* bar = nullptr;
};

class CountdownText : public TapRace, public ::testing::WithParamInterface<float> {
 protected:
  CountdownText() : TapRace(GetParam()) {}
};

// The same hundred frames last 3.3 s at 30 frames a second but only 0.83 s at 120. A countdown by
// elapsed time would therefore show different texts, while this one falls by 100 * 0.01 = 1 at
// each rate.
TEST_P(CountdownText, FallsByOneEveryHundredFramesWhateverTheFrameRate) {
  start();
  EXPECT_EQ(text(), "Time Left: 15 s");
  run.frames(100);
  EXPECT_EQ(text(), "Time Left: 14 s");
  run.frames(100);
  EXPECT_EQ(text(), "Time Left: 13 s");
}

// Adding 0.5 before the cast rounds to the nearest whole number, so float error in 1 / frameTime
// can't turn 30 into 29 in the test name.
INSTANTIATE_TEST_SUITE_P(FrameTimes, CountdownText, ::testing::Values(1.0f / 30, 1.0f / 60, 1.0f / 120),
                         [](const auto& info) { return std::to_string(static_cast<int>(1 / info.param + 0.5f)) + "fps"; });

TEST_F(TapRace, UntappedTheBarDrainsToZeroAndTheSpentCountdownFailsOnce) {
  start();
  // A frame drains its length / 100 plus 0.001, here about 0.00117. The bar starts at 0.2 and so
  // is empty after some 172 frames, long before the countdown ends.
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.2f - (1.0f / 60 / 100 + 0.001f)) << "one frame's drain";
  untilSpent();
  EXPECT_EQ(bar->fillAmount(), 0.0f) << "held at 0";
  EXPECT_EQ(failures(), 0);
  run.frames(1);
  EXPECT_EQ(failures(), 1) << "reported the frame after the countdown is spent";
  float frozen = timer();
  // A hundred more frames would take a running timer down by 1. It must stay where it was, since
  // the result is already reported.
  run.frames(100);
  EXPECT_EQ(failures(), 1);
  EXPECT_EQ(successes(), 0);
  EXPECT_EQ(timer(), frozen);
  EXPECT_EQ(text(), "Time Left: 0 s");
}

TEST_F(TapRace, ABarFilledInTheFrameTheCountdownEndsWins) {
  start();
  untilSpent();
  // 33 taps: 0 + 0.99, less one frame's drain, is still above 0.98.
  for (int tap = 0; tap < 33; ++tap) race->progressBarMaskValue();
  EXPECT_TRUE(run.get<ls::Animator>("Race/Hand")->GetBool("tap"));
  run.frames(1);
  EXPECT_EQ(successes(), 1);
  EXPECT_TRUE(active("EventCam"));
  // A spent countdown without a win fails one frame later, so 200 frames are ample to show that
  // the win has cancelled that failure.
  run.frames(200);
  EXPECT_EQ(failures(), 0) << "the race is decided";
  EXPECT_EQ(successes(), 1);
  // The drain goes on after the win: 200 frames take off about 0.23, leaving the bar near 0.75.
  // The win must not depend on the bar staying full.
  EXPECT_LT(bar->fillAmount(), 0.98f) << "the bar drains on";
}

// ---- press-to-fill ----

const char* kFill = R"(
  {"name": "Task", "components": [{"type": "levelthingsworking", "workinganim": "./Working",
                                   "playtask": "./Canvas/Play", "slide": "./Canvas/Progress"}],
   "children": [
     {"name": "Working"},
     {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
       {"name": "Play", "components": [{"type": "Button", "onClick": [
         {"target": "Task", "component": "levelthingsworking", "op": "starttask"}]}]},
       {"name": "Progress", "components": [{"type": "Slider"}]}]}]})";

class PressToFill : public Activity, public ::testing::WithParamInterface<int> {};

TEST_P(PressToFill, TheTwentiethPressCompletesTheTask) {
  const int presses = GetParam();
  load(kFill);
  run.frames(1);
  auto* hud = run.get<HUD_PopupManager>("GameManager");
  for (int i = 0; i < presses; ++i) {
    // Turns the controls on before each press, so finding them off afterwards proves that this
    // very press hid them.
    hud->onshowcontrol();
    ASSERT_TRUE(run.press("Task/Canvas/Play")) << "press " << i + 1;
    // The twentieth press is left out because it completes the task and brings the controls back,
    // which is checked after the loop.
    if (i + 1 < 20) {
      EXPECT_FALSE(canvasOn("GameManager/PlayerControls")) << "each press keeps the controls away";
    }
  }
  const bool done = presses >= 20;
  EXPECT_EQ(active("Task/Canvas/Play"), !done);
  EXPECT_EQ(active("Task/Canvas/Progress"), !done);
  EXPECT_EQ(active("Task/Working"), !done);
  EXPECT_EQ(canvasOn("GameManager/PlayerControls"), done);
  // Each press adds 0.05, so 19 presses give 0.95 and 20 give 1. The tolerance is needed because
  // repeated float additions of 0.05 aren't exact.
  EXPECT_NEAR(run.get<ls::Slider>("Task/Canvas/Progress")->value(), presses * 0.05f, 1e-5f);
  // Twenty float additions end slightly above 1, while the slider holds at 1. The log line shows
  // both values and must appear only when the task completes.
  EXPECT_EQ(count("press-to-fill: [Task] progress 1.0000001 slider 1"), done ? 1 : 0);
  EXPECT_EQ(successes() + failures(), 0) << "the task reports nothing to the level";
}

INSTANTIATE_TEST_SUITE_P(Presses, PressToFill, ::testing::Values(19, 20),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace activities::test
