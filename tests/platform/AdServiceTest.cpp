// The ad service: fixed lines for each request, no rewarded video unless a test makes one ready,
// and the watched event reaching only subscribers that are still alive.
#include "app/Runner.h"
#include "platform/services/AdService.h"
#include "tests/platform/ServiceTestSupport.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

using Lines = std::vector<std::string>;

class Ads : public ::testing::Test {
 protected:
  Runner run;
  Engine& eng = run.engine();
  AdService& ads = eng.service<AdService>();
  Lines adLines() { return linesStartingWith(eng.log(), "ads: "); }
};

TEST_F(Ads, EachRequestWritesItsLineAndNoVideoIsReadyUntilMadeSo) {
  for (int p = 0; p < AdService::kPlacements; ++p) EXPECT_FALSE(ads.isRewardedAvailable(p));
  ads.loadRewarded(1);
  ads.showInterstitial(3);
  ASSERT_TRUE(ads.setRewardedAvailable(2, true));
  EXPECT_TRUE(ads.isRewardedAvailable(2));
  EXPECT_FALSE(ads.isRewardedAvailable(3));
  ads.showRewarded(2);
  EXPECT_EQ(adLines(), (Lines{"ads: rewarded-available 0 no", "ads: rewarded-available 1 no",
                              "ads: rewarded-available 2 no", "ads: rewarded-available 3 no",
                              "ads: rewarded-available 4 no", "ads: load-rewarded 1", "ads: show-interstitial 3",
                              "ads: rewarded-available 2 yes", "ads: rewarded-available 3 no",
                              "ads: show-rewarded 2"}));
  EXPECT_EQ(ads.rewardedOnScreen(), 2);
}

TEST_F(Ads, PlacementsOutsideZeroToFourAreRefused) {
  for (int p : {-1, 5}) {
    SCOPED_TRACE(p);
    eng.log().clear();
    ads.loadRewarded(p);
    EXPECT_FALSE(ads.isRewardedAvailable(p));
    ads.showRewarded(p);
    ads.showInterstitial(p);
    EXPECT_FALSE(ads.setRewardedAvailable(p, true));
    Lines errors;
    for (auto& l : eng.log().lines()) {
      EXPECT_EQ(l.level, LogLevel::Error) << l.text;
      errors.push_back(l.text);
    }
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_EQ(errors[0], "ads: [placement " + std::to_string(p) + "] load-rewarded refused: placements are 0 to 4");
  }
  EXPECT_FALSE(ads.rewardedOnScreen());
}

// Counts the watched videos it hears of.
class Watcher : public Component {
 public:
  int heard = 0;
  void subscribe() {
    engine().service<AdService>().rewardedWatched.add(*this, [this](int) { ++heard; });
  }
};

TEST_F(Ads, AWatchedVideoReachesEachLiveSubscription) {
  auto* w = eng.createObject("GameManager")->addComponent<Watcher>();
  w->subscribe();
  w->subscribe();  // each press of the skip button adds one
  ads.setRewardedAvailable(0, true);
  ads.showRewarded(0);
  EXPECT_TRUE(ads.completeRewarded());
  EXPECT_EQ(w->heard, 2);
  EXPECT_EQ(adLines().back(), "ads: rewarded-watched 0");
  EXPECT_FALSE(ads.rewardedOnScreen());
}

TEST_F(Ads, ASubscriberLeftWithItsSceneIsNeverCalled) {
  // The flag lives outside the component, so a call into the removed one would show.
  static int calls;
  calls = 0;
  auto* w = eng.createObject("GameManager")->addComponent<Watcher>();
  ads.rewardedWatched.add(*w, [](int) { ++calls; });
  ads.setRewardedAvailable(1, true);
  ads.showRewarded(1);  // the video plays on while the next scene loads
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [{"name": "Menu"}]})").ok());
  ASSERT_EQ(run.find("GameManager"), nullptr);
  EXPECT_TRUE(ads.completeRewarded());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ads.rewardedWatched.size(), 0u);
}

TEST_F(Ads, NothingCompletesWithoutARewardedVideoOnScreen) {
  auto* w = eng.createObject("GameManager")->addComponent<Watcher>();
  w->subscribe();
  EXPECT_FALSE(ads.completeRewarded());
  ads.showRewarded(4);  // not ready: nothing shows
  EXPECT_FALSE(ads.rewardedOnScreen());
  EXPECT_FALSE(ads.completeRewarded());
  ads.setRewardedAvailable(4, true);
  ads.showRewarded(4);
  EXPECT_TRUE(ads.completeRewarded());
  EXPECT_FALSE(ads.completeRewarded());  // one video, one report
  EXPECT_EQ(w->heard, 1);
  EXPECT_TRUE(eng.log().contains("ads: no rewarded video is on screen to complete"));
}

}  // namespace
}  // namespace ls::test
