// The game flow: each operation's ad request, the outcome sequences with their sounds and popups,
// the rewarded-video skip (also across a scene change), retry, rate-us and the designer's keys.
#include "tests/mission/MissionTestSupport.h"
#include "platform/services/AdService.h"
#include "platform/services/SettingsStore.h"

#include <gtest/gtest.h>

namespace mission::test {
namespace {

class GameFlow : public Level {
 protected:
  ls::AdService& ads() { return run.engine().service<ls::AdService>(); }
  // Calls the operation by its registered name, as a scene binding would. A failed assertion here
  // ends only this helper, so the test that called it carries on.
  void invoke(const std::string& op) {
    ls::InvokeResult r = run.engine().invoke(*gm, op, {});
    ASSERT_TRUE(r.ok) << r.error;
  }
};

// ---- ad placements ----

struct AdRow {
  const char* operation;
  // Placements in the order they are asked. The test reads front() and back(), so a row needs at
  // least one.
  std::vector<int> rewarded;
  // Placement shown when every rewarded one says no.
  int interstitial;
};

class AdPlacements : public GameFlow, public ::testing::WithParamInterface<AdRow> {};

// Runs each row through three states: no video, a video only at the last placement, and videos at
// both ends.
TEST_P(AdPlacements, FirstAvailableRewardedVideoElseTheInterstitial) {
  const AdRow& row = GetParam();
  load();
  // Clears every placement first, so one request's videos don't leak into the next, and marks the
  // log just before the call, so the result holds only that operation's ad lines in order.
  auto request = [&](std::vector<int> available) {
    for (int p = 0; p < ls::AdService::kPlacements; ++p) (void)ads().setRewardedAvailable(p, false);
    for (int p : available) (void)ads().setRewardedAvailable(p, true);
    mark();
    invoke(row.operation);
    return since("ads: ");
  };

  // For StartOK this expects "no" for 2, 3 and 4, then show-interstitial 0.
  Lines none;
  for (int p : row.rewarded) none.push_back("ads: rewarded-available " + std::to_string(p) + " no");
  none.push_back("ads: show-interstitial " + std::to_string(row.interstitial));
  EXPECT_EQ(request({}), none) << "nothing available";

  // Only the last placement has a video: each question is asked, in order, until it answers yes.
  Lines last;
  // Stops one short of the end: {2, 3, 4} gives "no" for 2 and 3, and the lines below add "yes"
  // and the show for 4.
  for (std::size_t i = 0; i + 1 < row.rewarded.size(); ++i)
    last.push_back("ads: rewarded-available " + std::to_string(row.rewarded[i]) + " no");
  last.push_back("ads: rewarded-available " + std::to_string(row.rewarded.back()) + " yes");
  last.push_back("ads: show-rewarded " + std::to_string(row.rewarded.back()));
  EXPECT_EQ(request({row.rewarded.back()}), last) << "last available";

  // The first placement answers yes: no further question, no interstitial.
  int first = row.rewarded.front();
  // The last placement has a video too, so this fails if the order of asking is ever reversed.
  EXPECT_EQ(request({first, row.rewarded.back()}),
            (Lines{"ads: rewarded-available " + std::to_string(first) + " yes", "ads: show-rewarded " + std::to_string(first)}));
}

// The operation names become the test names, so they must stay unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(EachOperation, AdPlacements,
                         ::testing::Values(AdRow{"StartOK", {2, 3, 4}, 0}, AdRow{"OnPause", {2, 3, 4}, 1},
                                           AdRow{"onHome", {2, 3, 4}, 1}, AdRow{"OnResume", {2, 3, 4}, 2},
                                           AdRow{"onSuccess", {2, 3, 4}, 3}, AdRow{"onFail", {2, 3, 4}, 4},
                                           AdRow{"onReload", {2, 3, 4}, 4}, AdRow{"onVideoSkip", {0, 1, 2, 3, 4}, 1}),
                         [](const auto& info) { return std::string(info.param.operation); });

TEST_F(GameFlow, StartLoadsEveryRewardedPlacementAndOtherOperationsAskForNoAd) {
  // Marked before the load, because the rewarded requests are written while the level loads and
  // starts.
  mark();
  load();
  EXPECT_EQ(since("ads: "), (Lines{"ads: load-rewarded 0", "ads: load-rewarded 1", "ads: load-rewarded 2",
                                   "ads: load-rewarded 3", "ads: load-rewarded 4"}));
  for (const char* op : {"onNextLevel", "onHomeSuccess", "ggggg", "onHideObjective", "onRateUs", "OnRateUsLater"}) {
    mark();
    invoke(op);
    EXPECT_EQ(since("ads: "), Lines{}) << op;
  }
}

// ---- outcome ----

TEST_F(GameFlow, OutcomeSoundsAndBothPopupsAfterSuccessThenFailure) {
  loadAndStart();
  // Nothing is marked yet, so this searches the whole log; its latest sound is the start button's
  // click.
  EXPECT_EQ(since("audio: ").back(), "audio: play Click");
  mark();
  lm->TaskCompleted("Kitchen");
  // The second and last objective plays Win in place of TaskSound.
  lm->TaskCompleted("SitInCar");
  EXPECT_EQ(since("audio: "), (Lines{"audio: play TaskSound", "audio: play Win"}));
  run.seconds(1);
  mark();
  lm->Failed();  // an activity fails the level after it succeeded
  EXPECT_EQ(since("audio: "), (Lines{"audio: play Lose"}));
  EXPECT_EQ(since("ads: show-interstitial"), (Lines{"ads: show-interstitial 4"}));
  // Now 2.05 s after the success but only 1.05 s after the failure. Each popup comes about 2 s
  // after its own outcome, so only the first is up; one more second brings the other.
  run.seconds(1.05);
  EXPECT_TRUE(hud->LevelUpPopup->activeSelf());
  EXPECT_FALSE(hud->LevelFailPopup->activeSelf());
  run.seconds(1);
  EXPECT_TRUE(hud->LevelFailPopup->activeSelf());
}

TEST_F(GameFlow, CountdownFailurePlaysNoLoseSound) {
  loadAndStart();
  // Less than one frame of 1/60 s, so the time runs out in the first frame. The second frame shows
  // that the failure is not reported again.
  lm->ObjectiveTimer = 0.01f;
  mark();
  run.frames(2);
  EXPECT_EQ(since("ads: show-interstitial"), (Lines{"ads: show-interstitial 4"}));
  EXPECT_EQ(since("audio: "), Lines{});
}

TEST_F(GameFlow, OneObjectiveLevelSucceedsAtOnceWithoutAdvancingTheList) {
  // Replaced before the first frame, since the level starts in it.
  load([&] { setField(run.find("Level"), "ObjectiveManager", "objectives", R"([{"ObjectiveName": "Only", "ObjectiveTime": 9}])"); });
  mark();
  lm->TaskCompleted("Only");
  EXPECT_EQ(since("audio: "), (Lines{"audio: play Win"}));
  EXPECT_EQ(since("ads: show-interstitial"), (Lines{"ads: show-interstitial 3"}));
  EXPECT_EQ(hud->ObjectiveList->value(), 0);
  EXPECT_TRUE(lm->EventCamera->activeSelf());
}

TEST_F(GameFlow, SuccessUnlocksTheNextLevelAtOnceAndNeverLowersIt) {
  // Both values are set before loading, so the level starts as number 4 and its success opens 5.
  run.engine().settings().setInt("openlevel", 4);
  run.engine().settings().setInt("key", 4);
  loadAndStart();
  EXPECT_EQ(lm->getLevelNumber(), 4);
  gm->onSuccess();
  EXPECT_EQ(run.engine().settings().getInt("openlevel"), 5);
  EXPECT_FALSE(hud->HUD->enabled());
  // Level 2 is replayed with 5 already open; its success must not bring the value down to 3.
  run.engine().settings().setInt("key", 2);
  lm->LevelName = "level";
  gm->onReload();
  run.frames(2);  // the new scene loads at the end of the first frame and starts in the next
  // The old pointers went with their scene. gm and hud still point there, which is why the manager
  // is looked up again below.
  lm = run.get<LevelManager>("Level");
  EXPECT_EQ(lm->getLevelNumber(), 2);
  run.get<GameManager>("GameManager")->onSuccess();
  EXPECT_EQ(run.engine().settings().getInt("openlevel"), 5);
}

// ---- retry, next level, video skip ----

TEST_F(GameFlow, RetryStartsTheLevelSceneOver) {
  loadAndStart();
  lm->TaskCompleted("Kitchen");
  gm->onFail();
  // Long enough for the failure popup, about 2 s after onFail, so that its button can be pressed.
  run.seconds(2.1);
  mark();
  ASSERT_TRUE(run.press("GameManager/PopCanvas/LevelFailPopup/Retry"));
  EXPECT_EQ(since("scene: "), (Lines{"scene: load level"}));
  // The press only asks for the load; the scene is replaced during this frame.
  run.frames(1);
  auto* fresh = run.get<LevelManager>("Level");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->ObjectiveName, "Kitchen");
  EXPECT_EQ(fresh->ObjectiveCompleted, 0);
  EXPECT_FALSE(run.find("GameManager/PopCanvas/LevelFailPopup")->activeSelf());
  // The shared instance must follow the reload to the new scene's manager.
  EXPECT_EQ(GameManager::Instance.get(), run.get<GameManager>("GameManager"));
}

TEST_F(GameFlow, VideoSkipPressedTwiceRunsTheSkipTwiceForOneVideo) {
  run.engine().settings().setInt("openlevel", 2);
  run.engine().settings().setInt("key", 1);
  loadAndStart();
  (void)ads().setRewardedAvailable(0, true);
  gm->onVideoSkip();
  gm->onVideoSkip();
  mark();
  // One finished video answers both waiting skips, and each asks for two scene loads.
  ASSERT_TRUE(ads().completeRewarded());
  EXPECT_EQ(since("scene: "), (Lines{"scene: load Loading", "scene: load levelselecion", "scene: load Loading",
                                     "scene: load levelselecion"}));
  // Moves from 1 to 2, not to 3, although the skip ran twice.
  EXPECT_EQ(run.engine().settings().getInt("key"), 2);
  // The four loads are still requests until a frame runs; the last one decides the scene.
  run.frames(1);
  EXPECT_EQ(run.engine().activeSceneName(), "levelselecion");
}

TEST_F(GameFlow, VideoFinishedAfterTheSceneWasLeftCallsNothing) {
  loadAndStart();
  (void)ads().setRewardedAvailable(2, true);
  // Leaves a video waiting while the player goes to the menu through the pause popup.
  gm->onVideoSkip();
  ASSERT_TRUE(run.press("GameManager/HUD/Pause"));
  ASSERT_TRUE(run.press("GameManager/PopCanvas/PausePopup/Home"));
  ASSERT_EQ(run.engine().activeSceneName(), "Menu");
  EXPECT_FALSE(GameManager::Instance);
  EXPECT_FALSE(HUD_PopupManager::Instance);
  mark();
  // The video itself still completes, but its answer must not reach the manager that left with the
  // scene. The extra frame would expose a late scene load.
  ASSERT_TRUE(ads().completeRewarded());
  run.frames(1);
  EXPECT_EQ(since("scene: "), Lines{});
  EXPECT_EQ(run.engine().activeSceneName(), "Menu");
}

TEST_F(GameFlow, HideObjectiveClosesTheListAndThePopupCanvas) {
  loadAndStart();
  // Both are opened first, otherwise the checks after the call could pass without it doing
  // anything.
  hud->PopCanvas->setEnabled(true);
  hud->ObjectiveList->Show();
  ASSERT_TRUE(hud->ObjectiveList->isExpanded());
  gm->onHideObjective();
  EXPECT_FALSE(hud->ObjectiveList->isExpanded());
  EXPECT_FALSE(hud->PopCanvas->enabled());
}

// ---- rate-us, keys ----

TEST_F(GameFlow, RateUsOpensTheStorePageOfTheBuildSettings) {
  load();
  mark();
  ASSERT_TRUE(run.engine().invoke(*gm, "onRateUs", {}).ok);
  EXPECT_EQ(since("url: "), (Lines{"url: open https://store.example/lifesim-test"}));
  EXPECT_EQ(since("audio: "), (Lines{"audio: play Click"}));
}

TEST_F(GameFlow, DigitKeysFailOrCompleteTheLevelWhenReleased) {
  loadAndStart();
  auto& in = run.engine().input();
  in.setKey("Alpha1", true);
  run.frames(1);
  // Marked after a frame with the key held, so the ad below can only come from the release.
  mark();
  in.setKey("Alpha1", false);
  run.frames(1);
  EXPECT_EQ(since("ads: show-interstitial"), (Lines{"ads: show-interstitial 3"}));
  // Both released in one frame: only the failure.
  in.setKey("Alpha0", true);
  in.setKey("Alpha1", true);
  run.frames(1);
  mark();
  in.setKey("Alpha0", false);
  in.setKey("Alpha1", false);
  run.frames(1);
  // Placement 4 belongs to failure and 3 to success, so a single 4 shows that Alpha0 wins and
  // Alpha1 is ignored.
  EXPECT_EQ(since("ads: show-interstitial"), (Lines{"ads: show-interstitial 4"}));
  EXPECT_EQ(run.engine().screen().targetFrameRate(), 300);
}

}  // namespace
}  // namespace mission::test
