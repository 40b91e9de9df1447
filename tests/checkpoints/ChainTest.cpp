// The checkpoint sequencer where a scenario cannot look: the by-name call of a CallAFunction
// checkpoint as its checkpoint leaves, two hand-overs in one long frame, tasks the vehicle cannot
// do, a kind the game does not know, the settings read from scene files, and the objective pop-up.
#include "checkpoints/ControlObjectives.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/core/Input.h"
#include "platform/render/ParticleSystem.h"
#include "tests/checkpoints/ChainTestSupport.h"

#include <gtest/gtest.h>

namespace checkpoints::test {
namespace {

const ls::Vec3 kInCP0{0.5f, 0.5f, 5.5f};

// ---- CallAFunction ----

TEST_F(Chain, CallAFunctionLoadsTheMapInPortraitOnceAsItsCheckpointLeaves) {
  for (bool automatic : {true, false}) {
    SCOPED_TRACE(automatic ? "fired on entering" : "fired by the action button");
    load([&] {
      CheckPointSystem* c = cp(0);
      c->AutoAction = automatic;
      c->checkPointType = CheckPoint::ObjectiveTask;
      c->objectiveTaskType = ObjectiveTaskType::CallAFunction;
      c->funcionname = "changescene";
    });
    EXPECT_EQ(run.engine().screen().orientation(), ls::ScreenOrientation::LandscapeLeft);
    moveTo(player(), kInCP0);
    if (!automatic) {
      ASSERT_TRUE(run.press("GameManager/HUD/Action"));
    }
    // The checkpoint was removed in the frame of the call; the call ran all the same, once.
    EXPECT_EQ(count("scene: load select_map"), 1);
    EXPECT_EQ(run.engine().screen().orientation(), ls::ScreenOrientation::Portrait);
    EXPECT_EQ(run.engine().activeSceneName(), "select_map");
    EXPECT_NE(object("MapSelection"), nullptr);
    EXPECT_EQ(object("Level"), nullptr);
  }
}

// The map selection the game ships, not the fixture's stand-in: it stays in portrait once loaded,
// and its Back button still returns to the menu (which turns the screen back to landscape).
TEST(ShippedMapSelection, ChangesceneLoadsItInPortraitAndItStaysSo) {
  ls::Runner run;  // the project's content
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [{"name": "CP", "components": [{"type": "CheckPointSystem"}]}]})").ok());
  run.frames(1);
  auto* cp = run.get<CheckPointSystem>("CP");
  ASSERT_NE(cp, nullptr);
  ASSERT_TRUE(run.engine().invoke(*cp, "changescene", {}).ok);
  run.seconds(1);
  EXPECT_EQ(run.engine().activeSceneName(), "select_map");
  EXPECT_EQ(run.engine().screen().orientation(), ls::ScreenOrientation::Portrait);
  ASSERT_TRUE(run.press("Canvas/Back"));
  run.frames(2);
  EXPECT_EQ(run.engine().activeSceneName(), "Menu");
  EXPECT_EQ(run.engine().screen().orientation(), ls::ScreenOrientation::LandscapeLeft);
}

// Whatever the name does, the task hands over once and gives back the controls the action button
// took; a name that calls the checkpoint's own action again runs once more, not on and on.
TEST_F(Chain, CallAFunctionHandsOverOnceWhateverItNames) {
  struct Case {
    const char* name;
    int reported;  // TaskOK by name still reports the objective
  };
  for (bool automatic : {true, false})
    for (Case c : {Case{"TaskOK", 1}, Case{"ActivateNextCheckPoint", 0}, Case{"NoSuchOperation", 0},
                   Case{"PerformAction", 0}, Case{"Triggered", 0}}) {
      SCOPED_TRACE(std::string(c.name) + (automatic ? ", fired on entering" : ", fired by the action button"));
      load([&] {
        CheckPointSystem* first = cp(0);
        first->AutoAction = automatic;
        first->checkPointType = CheckPoint::ObjectiveTask;
        first->objectiveTaskType = ObjectiveTaskType::CallAFunction;
        first->funcionname = c.name;
        first->ObjectiveName = "Pick";
      });
      moveTo(player(), kInCP0);
      if (!automatic) {
        EXPECT_FALSE(controlsShown());
        ASSERT_TRUE(run.press("GameManager/HUD/Action"));
      }
      run.frames(2);
      EXPECT_EQ(lm->ObjectiveCompleted, c.reported);
      EXPECT_TRUE(gone("Level/Chain/CP0"));
      EXPECT_TRUE(object("Level/Chain/CP1")->activeSelf());
      EXPECT_FALSE(object("Level/Chain/CP2")->activeSelf());
      EXPECT_EQ(run.engine().activeSceneName(), "chain");
      EXPECT_TRUE(controlsShown());
      EXPECT_FALSE(buttonShown());
      // A name that is no operation is reported where it is set.
      if (std::string_view(c.name) == "NoSuchOperation") {
        EXPECT_EQ(since("schedule: [Level/Chain/CP0/CheckPointSystem] has no operation \"NoSuchOperation\"").size(),
                  1u);
      }
    }
}

// The last checkpoint stays: a task naming its own action runs it once a frame, told once, and the
// frames go on at their pace.
TEST_F(Chain, ALastCheckpointCallingItsOwnActionRunsOnceAFrame) {
  load([&] {
    for (int i : {1, 2, 3}) run.engine().destroy(object("Level/Chain/CP" + std::to_string(i)));
    cp(0)->AutoAction = true;
    cp(0)->checkPointType = CheckPoint::ObjectiveTask;
    cp(0)->objectiveTaskType = ObjectiveTaskType::CallAFunction;
    cp(0)->funcionname = "PerformAction";
  });
  const std::size_t children = object("Level/Chain/CP0")->childCount();
  ASSERT_GE(children, 2u);
  moveTo(player(), kInCP0);
  // Each run removes the checkpoint's child 0: one a frame.
  EXPECT_LT(object("Level/Chain/CP0")->childCount(), children);
  EXPECT_GT(object("Level/Chain/CP0")->childCount() + 3, children);
  EXPECT_EQ(since("schedule: [Level/Chain/CP0/CheckPointSystem] \"PerformAction\" schedules itself again with no "
                  "delay")
                .size(),
            1u);
}

// ---- the chain ----

class LongFrames : public Chain {
 protected:
  LongFrames() : Chain(0.05f) {}  // two or three physics steps a frame
};

TEST_F(LongFrames, TwoHandOversInOneFrameKeepTheChainInStep) {
  load([&] {
    for (int i : {0, 1}) cp(i)->AutoAction = true;
    object("Level/Chain/CP1")->setPosition({0, 0, 5});  // CP1 lies over CP0
  });
  player()->setPosition(kInCP0);
  run.frames(1);
  // CP0 handed over in one step, CP1 (started before the next step, the player already inside)
  // in the next; both left at the end of the frame and the third checkpoint is the current one.
  EXPECT_EQ(count("In Trigger Enter with right player Player"), 2);
  EXPECT_TRUE(gone("Level/Chain/CP0"));
  EXPECT_TRUE(gone("Level/Chain/CP1"));
  ASSERT_NE(object("Level/Chain/CP2"), nullptr);
  EXPECT_TRUE(object("Level/Chain/CP2")->activeSelf());
  EXPECT_EQ(object("Level/Chain/CP2")->siblingIndex(), 0);
  EXPECT_FALSE(object("Level/Chain/CP3")->activeSelf());
}

TEST_F(Chain, TheLastCheckpointActsAndStaysArmed) {
  load([&] {
    // A chain of one: the other checkpoints go before the first frame.
    for (int i : {1, 2, 3}) run.engine().destroy(object("Level/Chain/CP" + std::to_string(i)));
    cp(0)->AutoAction = true;
    cp(0)->checkPointType = CheckPoint::ObjectiveTask;
    cp(0)->ObjectiveName = "Pick";
  });
  ASSERT_EQ(object("Level/Chain")->childCount(), 1u);
  moveTo(player(), kInCP0);
  EXPECT_EQ(lm->ObjectiveCompleted, 1);
  EXPECT_TRUE(gone("Level/Chain/CP0/Marker"));
  ASSERT_FALSE(gone("Level/Chain/CP0"));
  EXPECT_TRUE(object("Level/Chain/CP0")->activeInHierarchy());
  EXPECT_EQ(object("Level/Chain/CP0")->tag(), "CP");
  // Still armed: entering again acts again, on what is child 0 now; the level has moved on to the
  // next objective, so nothing more is counted.
  moveTo(player(), {0, 0, 0});
  EXPECT_FALSE(gone("Level/Chain/CP0/Sign"));
  moveTo(player(), kInCP0);
  EXPECT_EQ(count("In Trigger Enter with right player Player"), 2);
  EXPECT_TRUE(gone("Level/Chain/CP0/Sign"));
  EXPECT_EQ(lm->ObjectiveCompleted, 1);
}

// ---- what the vehicle cannot do ----

TEST_F(Chain, APickOrAnimationTaskFiredByTheVehicleOnlyRemovesItsChild) {
  for (ObjectiveTaskType task : {ObjectiveTaskType::PickORPlace, ObjectiveTaskType::OnlyAnimation}) {
    SCOPED_TRACE(static_cast<int>(task));
    load([&] {
      CheckPointSystem* c = cp(0);
      c->AutoAction = true;
      c->trigger = Trigger::Vehicle;
      c->checkPointType = CheckPoint::ObjectiveTask;
      c->objectiveTaskType = task;
      c->ObjectiveName = "Pick";
      c->ObjectiveCompletionDelay = 0.5f;
      c->PostionToCheckpoint = true;
      c->AfterActionObject = object("Level/Props/CupInHand");
    });
    moveTo(car(), {0.5f, 0, 5.5f});
    run.seconds(2);
    EXPECT_TRUE(gone("Level/Chain/CP0/Marker"));
    EXPECT_EQ(lm->ObjectiveCompleted, 0);
    EXPECT_FALSE(gone("Level/Chain/CP0"));
    EXPECT_FALSE(object("Level/Chain/CP1")->activeSelf());
    EXPECT_FALSE(object("Level/Props/CupInHand")->activeSelf());
    EXPECT_EQ(car()->position(), (ls::Vec3{0.5f, 0, 5.5f}));
    EXPECT_EQ(since("checkpoint: [Level/Chain/CP0] this task needs the walking player, but [Level/Car] fired it").size(),
              1u);
  }
}

TEST_F(Chain, AKindTheGameDoesNotKnowOnlyHidesTheButton) {
  load([&] { cp(0)->checkPointType = static_cast<CheckPoint>(9); });
  moveTo(player(), kInCP0);
  ASSERT_TRUE(run.press("GameManager/HUD/Action"));
  run.seconds(1);
  EXPECT_FALSE(buttonShown());
  EXPECT_FALSE(controlsShown());  // taken away when the button came up; no action gives them back
  EXPECT_FALSE(gone("Level/Chain/CP0"));
  EXPECT_FALSE(object("Level/Chain/CP1")->activeSelf());
  EXPECT_EQ(since("checkpoint: [Level/Chain/CP0] checkPointType 9 is no kind of checkpoint").size(), 1u);
}

TEST_F(Chain, ThePickEffectAppearsAtTheAfterObjectTurnedAsTheBeforeObjectForItsDuration) {
  load([&] {
    CheckPointSystem* c = cp(0);
    c->AutoAction = true;
    c->checkPointType = CheckPoint::ObjectiveTask;
    c->objectiveTaskType = ObjectiveTaskType::PickORPlace;
    c->ObjectiveCompletionDelay = 5;
    c->BeforeActionObject = object("Level/Props/Cup");
    c->AfterActionObject = object("Level/Props/CupInHand");
    c->ActionParticle = object("Templates/Sparkle");
  });
  moveTo(player(), kInCP0);
  run.frames(1);  // ActionDelay 0: the swap comes in the frame after the firing
  ls::GameObject* effect = run.engine().find("Sparkle");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->parent(), nullptr);
  EXPECT_EQ(effect->position(), (ls::Vec3{0, 1.5f, 5}));
  EXPECT_EQ(effect->rotation(), ls::Quat::euler(0, 45, 0));
  EXPECT_TRUE(effect->getComponent<ls::ParticleSystem>()->isPlaying());
  EXPECT_FALSE(object("Templates/Sparkle")->activeInHierarchy());  // the template waits as it was
  run.seconds(1.4);
  EXPECT_NE(run.engine().find("Sparkle"), nullptr);
  run.seconds(0.2);
  EXPECT_EQ(run.engine().find("Sparkle"), nullptr);
}

TEST_F(Chain, TheArrowFollowsTheCurrentCheckpointAndKeepsItsLastDirection) {
  load([&] { cp(0)->AutoAction = true; });
  ls::GameObject* arrow = object("Level/Arrow");
  arrow->setPosition({-5, 0, 5});
  run.frames(1);
  EXPECT_EQ(arrow->forward(), ls::Vec3::right());
  moveTo(player(), kInCP0);  // CP0 hands over to CP1 at (0, 1, 10)
  run.frames(1);
  EXPECT_EQ(arrow->rotation(), ls::Quat::lookRotation({5, 1, 5}));
  // No active object tagged "CP": the arrow stays as it was, wherever it is.
  ls::Quat last = arrow->rotation();
  object("Level/Chain/CP1")->setActive(false);
  arrow->setPosition({30, 0, 0});
  run.frames(2);
  EXPECT_EQ(arrow->rotation(), last);
}

// ---- settings from scene files ----

TEST(CheckpointSettings, EnumerationsReadByNameOrByNumber) {
  struct Case {
    const char* json;  // the settings of one checkpoint
    Trigger trigger;
    TriggerType triggerType;
    CheckPoint kind;
    ObjectiveTaskType task;
  };
  const Case cases[] = {
      {R"("trigger": "Vehicle", "triggerType": "Stay", "checkPointType": "Dialogue", "objectiveTaskType": "CallAFunction")",
       Trigger::Vehicle, TriggerType::Stay, CheckPoint::Dialogue, ObjectiveTaskType::CallAFunction},
      {R"("trigger": 1, "triggerType": 2, "checkPointType": 7, "objectiveTaskType": 1)", Trigger::Vehicle,
       TriggerType::Exit, CheckPoint::waiting, ObjectiveTaskType::PickORPlace},
      {R"("checkPointType": "animation")", Trigger::Player, TriggerType::Enter, CheckPoint::animation,
       ObjectiveTaskType::None},
      {"", Trigger::Player, TriggerType::Enter, CheckPoint::Simple, ObjectiveTaskType::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ls::Runner run;
    std::string scene = std::string(R"({"objects": [{"name": "Lamp"}, {"name": "CP", "components": [{"type": "CheckPointSystem")") +
                        (*c.json ? ", " : "") + c.json + R"(, "Objects": [{"targetObject": "Lamp", "state": true}]}]}]})";
    ASSERT_TRUE(run.loadSceneJson(scene).ok());
    auto* cp = run.get<CheckPointSystem>("CP");
    EXPECT_EQ(cp->trigger, c.trigger);
    EXPECT_EQ(cp->triggerType, c.triggerType);
    EXPECT_EQ(cp->checkPointType, c.kind);
    EXPECT_EQ(cp->objectiveTaskType, c.task);
    EXPECT_FALSE(cp->AutoAction);
    ASSERT_EQ(cp->Objects.size(), 1u);
    EXPECT_EQ(cp->Objects[0].targetObject.get(), run.find("Lamp"));
    EXPECT_TRUE(cp->Objects[0].state);
  }
}

TEST(CheckpointSettings, AMisspeltEnumerationIsRefusedWithItsNamesAndValues) {
  ls::Runner run;
  auto r = run.loadSceneJson(R"({"objects": [{"name": "CP", "components": [{"type": "CheckPointSystem", "triggerType": "Entr"}]}]})");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("/objects/0/components/0/triggerType: expected a value of TriggerType: Enter (0), Stay (1), Exit (2)"),
            std::string::npos)
      << r.errors[0];
}

// ---- the objective pop-up ----

TEST_F(Chain, TheObjectivePopupKeepsItsListOpenUntilClosed) {
  load();
  ls::GameObject* popup = object("GameManager/HUD/ObjectivePopup");
  auto* control = popup->getComponent<ControlObjectives>();
  control->sp = run.engine().resources().sprite("Images/tick");
  ASSERT_TRUE(control->sp);
  popup->setActive(true);
  run.frames(1);
  auto* list = run.get<ls::Dropdown>("GameManager/HUD/ObjectivePopup/List");
  EXPECT_EQ(run.get<ls::Image>("GameManager/HUD/ObjectivePopup/List/Template/Item/Background")->sprite, control->sp);
  EXPECT_TRUE(list->isExpanded());
  list->Hide();
  run.frames(1);
  EXPECT_TRUE(list->isExpanded());
  ASSERT_TRUE(run.press("GameManager/HUD/ObjectivePopup/Close"));
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_FALSE(list->isExpanded());
}

}  // namespace
}  // namespace checkpoints::test
