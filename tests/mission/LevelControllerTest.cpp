// The level controller: the countdown's two text forms, the description reveal's timing, and the
// opening starting once however the start cut-scene ends.
#include "platform/core/Input.h"
#include "platform/services/ScreenFader.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "tests/mission/MissionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mission::test {
namespace {

class LevelController : public Level {
 protected:
  std::string timeText() const { return hud->TimeText->text; }
};

// Whichever entry the player opened the objective list at, a completed objective shows the one now
// current: from entry 0, 1 or 2, completing objective 0 selects entry 1, then objective 1 entry 2.
TEST_F(LevelController, TheObjectiveListShowsTheCurrentObjectiveWhateverEntryThePlayerPicked) {
  for (int picked : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << "the player picked entry " << picked);
    load([&] {
      setField(run.find("Level"), "ObjectiveManager", "objectives",
               R"([{"ObjectiveName": "A", "ObjectiveTime": 90}, {"ObjectiveName": "B", "ObjectiveTime": 90},
                   {"ObjectiveName": "C", "ObjectiveTime": 90}, {"ObjectiveName": "D", "ObjectiveTime": 90}])");
    });
    run.seconds(7.2);
    ASSERT_TRUE(run.press("GameManager/PopCanvas/StartOK"));
    ls::Dropdown* list = hud->ObjectiveList.get();
    ASSERT_TRUE(list->canBeUsed());
    run.engine().input().feed(ls::InputEvent::choose("GameManager/HUD/ObjectiveList", picked));
    run.frames(1);
    ASSERT_EQ(list->value(), picked);
    lm->TaskCompleted("A");
    EXPECT_EQ(list->value(), 1);
    lm->TaskCompleted("B");
    EXPECT_EQ(list->value(), 2);
  }
}

TEST_F(LevelController, InitialTimeTextHasNoPadding) {
  struct Case {
    const char* time;
    const char* text;
  };
  for (Case c : {Case{"125", "2 : 5"}, Case{"125.9", "2 : 5"}, Case{"600", "10 : 0"}, Case{"3725", "2 : 5"},
                 Case{"0", "0 : 0"}}) {
    load([&] {
      setField(run.find("Level"), "ObjectiveManager", "objectives",
               std::string(R"([{"ObjectiveName": "A", "ObjectiveTime": )") + c.time + "}]");
    });
    EXPECT_EQ(timeText(), c.text) << c.time << " s";
  }
}

TEST_F(LevelController, CountdownTextPadsTheSecondsAndAlwaysPrefixesTheMinutes) {
  struct Case {
    float remaining;
    const char* text;
  };
  loadAndStart();
  // Time stands still, so each frame shows exactly the remaining time set.
  run.engine().time().setTimeScale(0);
  for (Case c : {Case{125.4f, " 02 : 05"}, Case{59.9f, " 00 : 59"}, Case{600, " 010 : 00"}, Case{0.3f, " 00 : 00"},
                 Case{3599.5f, " 059 : 59"}, Case{3660, " 01 : 00"}, Case{1e12f, " 07 : 07"}}) {
    lm->ObjectiveTimer = c.remaining;
    run.frames(1);
    EXPECT_EQ(timeText(), c.text) << c.remaining << " s";
    EXPECT_TRUE(lm->UseTimer);
  }
}

TEST_F(LevelController, DescriptionIsRevealedLetterByLetterAfterTheOpening) {
  load([&] {
    lm->LevelDescription = "é!a";
    hud->LevelDescptionT->text = "untouched";
  });
  // (time of the first frame showing it, text); one frame is 1/60 s.
  std::vector<std::pair<double, std::string>> shown;
  for (int i = 0; i < 240; ++i) {
    if (shown.empty() || shown.back().second != hud->LevelDescptionT->text)
      shown.emplace_back(run.engine().time().time(), hud->LevelDescptionT->text);
    run.frames(1);
  }
  // Opening: 1 s, fade, 0.01 s; then the reveal waits 1.5 s and adds a letter every 0.05 s.
  const std::vector<std::pair<double, std::string>> expected = {
      {0, "untouched"}, {2.51, ""}, {2.56, "é"}, {2.61, "é!"}, {2.66, "é!a"}};
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].second, expected[i].second);
    // The first frame at or after the due time (the level starts in the first frame, 1/60 s in).
    EXPECT_NEAR(shown[i].first, expected[i].first + 1.0 / 60, 1.0 / 60 + 1e-6) << shown[i].second;
  }
  EXPECT_EQ(run.find("GameManager/PopCanvas/LD")->activeSelf(), true);
}

TEST_F(LevelController, SkipEndsTheCutSceneOnceEvenWhenAlsoBoundInTheScene) {
  load([&] {
    lm->UseLevelStartCutscene = true;
    // A designer who also binds the skip button to EndCutscene: one press reaches it twice.
    run.get<ls::Button>("GameManager/CutScene/Skip")->onClick.push_back({run.find("Level"), "LevelManager", "EndCutscene", {}});
  });
  run.seconds(1);
  mark();
  ASSERT_TRUE(run.press("GameManager/CutScene/Skip"));
  run.seconds(6);
  EXPECT_EQ(since("audio: "), (Lines{"audio: play Click"}));
  EXPECT_EQ(since("fade: "), (Lines{"fade: in 1", "fade: out 1"}));
  run.seconds(1.1);
  EXPECT_TRUE(run.find("GameManager/PopCanvas/StartOK")->activeSelf());
  EXPECT_FALSE(run.find("GameManager/PopCanvas/LD")->activeSelf());
}

TEST_F(LevelController, AnObjectiveWithoutATimeFailsInTheFirstFrameItRuns) {
  load([&] {
    setField(run.find("Level"), "ObjectiveManager", "objectives",
             R"([{"ObjectiveName": "A", "ObjectiveTime": 30}, {"ObjectiveName": "B", "ObjectiveTime": 0}])");
  });
  run.seconds(7.2);
  ASSERT_TRUE(run.press("GameManager/PopCanvas/StartOK"));
  lm->TaskCompleted("A");
  EXPECT_EQ(lm->ObjectiveTimer, 0);
  mark();
  run.frames(1);
  EXPECT_EQ(since("ads: show-interstitial"), (Lines{"ads: show-interstitial 4"}));
  EXPECT_EQ(lm->CurrentObjectiveCount, 1);
}

}  // namespace
}  // namespace mission::test
