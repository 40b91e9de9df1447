// The HUD: the control hand-over in both player states, the message line's scheduled hides, the
// objective list and the screen fader taken over from an earlier scene.
#include "platform/ui/Joystick.h"
#include "platform/services/ScreenFader.h"
#include "platform/ui/Text.h"
#include "tests/mission/MissionTestSupport.h"

#include <gtest/gtest.h>

namespace mission::test {
namespace {

class Hud : public Level {
 protected:
  ls::Joystick& stick() { return *run.get<ls::Joystick>("GameManager/PlayerControls/Stick"); }
  bool pauseShown() { return hud->PauseButton->gameObject().activeSelf(); }
};

TEST_F(Hud, ControlsGoAwayInEitherStateAndComeBackByState) {
  loadAndStart();
  auto& in = run.engine().input();
  for (PlayerState state : {PlayerState::onFoot, PlayerState::onRide}) {
    SCOPED_TRACE(state == PlayerState::onFoot ? "on foot" : "driving");
    lm->SetPlayerState(state);
    hud->onShowHUD();
    ASSERT_TRUE(stick().setStick(0.6f, 0.8f));
    in.setSimulateMouseWithTouches(false);

    hud->onhideControl();
    EXPECT_FALSE(pauseShown());
    EXPECT_FALSE(hud->PlayerControls->enabled());
    EXPECT_FALSE(hud->VehicleCanvas->enabled());
    EXPECT_TRUE(stick().frozen);
    EXPECT_FALSE(stick().setStick(1, 0));
    EXPECT_TRUE(in.simulateMouseWithTouches());
    EXPECT_TRUE(hud->HUD->enabled());  // the objective list and the countdown stay

    hud->onshowcontrol();
    bool onFoot = state == PlayerState::onFoot;
    EXPECT_TRUE(pauseShown());  // a driver can pause too
    EXPECT_EQ(hud->PlayerControls->enabled(), onFoot);
    EXPECT_EQ(stick().frozen, !onFoot);
    EXPECT_EQ(hud->VehicleCanvas->enabled(), !onFoot);
    // Recentred when it was frozen: it comes back at rest.
    EXPECT_EQ(stick().horizontal(), 0);
    EXPECT_EQ(stick().vertical(), 0);
  }
}

TEST_F(Hud, ShowingTheHudAfterTakingControlsAwayLeavesTheStickFrozen) {
  loadAndStart();
  hud->onhideControl();
  hud->onShowHUD();
  EXPECT_TRUE(hud->PlayerControls->enabled());
  EXPECT_TRUE(stick().frozen);
  EXPECT_FALSE(pauseShown());
}

TEST_F(Hud, EachMessageSchedulesItsOwnHide) {
  load();
  ls::GameObject& line = *run.find("GameManager/HUD/Message");
  hud->ShowMessage("you need to be out of your vehicle", 2);
  EXPECT_TRUE(line.activeSelf());
  EXPECT_EQ(line.getComponent<ls::Text>()->text, "you need to be out of your vehicle");
  run.seconds(1);
  hud->ShowMessage("you need to be in the vehicle", 2);
  run.seconds(0.95);
  EXPECT_TRUE(line.activeSelf());
  // The first message's hide takes the second one away 1 s after it was shown.
  run.seconds(0.1);
  EXPECT_FALSE(line.activeSelf());
  EXPECT_EQ(line.getComponent<ls::Text>()->text, "you need to be in the vehicle");
  hud->ShowMessage("only the text");
  EXPECT_FALSE(line.activeSelf());
  EXPECT_EQ(line.getComponent<ls::Text>()->text, "only the text");
}

TEST_F(Hud, ObjectiveListIsReplacedAndSelected) {
  load();
  EXPECT_EQ(hud->ObjectiveList->options(), (Lines{"Go to the kitchen", "Get into the car"}));
  hud->setObjectiveList({"a", "b", "c"}, 2);
  EXPECT_EQ(hud->ObjectiveList->options(), (Lines{"a", "b", "c"}));
  EXPECT_EQ(hud->ObjectiveList->value(), 2);
  hud->setObjectiveList({}, 0);
  EXPECT_TRUE(hud->ObjectiveList->options().empty());
  EXPECT_EQ(hud->ObjectiveList->value(), 0);
}

TEST_F(Hud, FaderIsMadeFromTheTemplateOnceAndAnExistingOneIsTakenOver) {
  mark();
  load();
  auto fadersNow = [&] { return run.engine().findObjectsOfType<ls::ScreenFader>().size(); };
  EXPECT_EQ(fadersNow(), 1u);
  ls::Ref<ls::ScreenFader> made = hud->fader;
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->gameObject().isChildOf(run.find("Templates")));
  EXPECT_EQ(since("fade: "), (Lines{"fade: out 1"}));

  // A fader kept across the load (as from an earlier scene) is the one the new HUD uses.
  made->gameObject().keepOnLoad();
  run.seconds(2.2);  // its uncoverings (the HUD's, then the opening's) have played
  mark();
  load();
  EXPECT_EQ(fadersNow(), 1u);
  EXPECT_EQ(hud->fader, made);
  EXPECT_EQ(since("fade: "), (Lines{"fade: out 1"}));
}

}  // namespace
}  // namespace mission::test
