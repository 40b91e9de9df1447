// Animation controllers: parameters, playing and cross-fading states on layers, transitions that
// use up their triggers, and the refusal of a controller whose names do not fit together.
#include "platform/anim/Animator.h"
#include "tests/platform/WidgetContent.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

// A cat: walks on a bool, jumps from any state on a trigger and lands back in Idle when the jump
// has run; an upper-body layer for gestures; a door parameter no transition tests.
constexpr const char* kCat = R"({"objects": [{"name": "Cat", "components": [{"type": "Animator", "controller": {
  "parameters": [{"name": "walk", "type": "Bool"}, {"name": "jump", "type": "Trigger"},
                 {"name": "door", "type": "Int", "defaultInt": 2}, {"name": "x", "type": "Float", "defaultFloat": 0.5}],
  "layers": [
    {"name": "Base", "states": [{"name": "Idle"}, {"name": "Walk"}, {"name": "Jump", "length": 0.5, "loop": false}],
     "transitions": [
       {"from": "Idle", "to": "Walk", "duration": 0.25, "conditions": [{"parameter": "walk", "mode": "If"}]},
       {"from": "Walk", "to": "Idle", "duration": 0.25, "conditions": [{"parameter": "walk", "mode": "IfNot"}]},
       {"to": "Jump", "conditions": [{"parameter": "jump", "mode": "If"}]},
       {"from": "Jump", "to": "Idle", "hasExitTime": true, "exitTime": 1}]},
    {"name": "Upper", "defaultState": "Rest", "states": [{"name": "Wave", "length": 3}, {"name": "Rest"}]}]}}]}]})";

// Loads kCat afresh for each test, so each begins in Idle on layer 0 and Rest on layer 1 with the
// parameters at their declared values. Tests that need another controller use plain TEST with
// their own Runner.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto r = run.loadSceneJson(kCat);
    ASSERT_TRUE(r.ok()) << errorsOf(r);
    cat = run.get<Animator>("Cat");
  }
  Runner run;  // 60 frames a second
  Engine& eng = run.engine();
  Animator* cat = nullptr;
};

TEST_F(AnimatorTest, ParametersStartAtTheirDeclaredValuesAndKeepWhatIsSet) {
  EXPECT_FALSE(cat->GetBool("walk"));
  EXPECT_EQ(cat->GetInteger("door"), 2);
  EXPECT_FLOAT_EQ(cat->GetFloat("x"), 0.5f);
  cat->SetInteger("door", 1);
  cat->SetFloat("x", -0.25f);
  EXPECT_EQ(cat->GetInteger("door"), 1);
  EXPECT_FLOAT_EQ(cat->GetFloat("x"), -0.25f);
  // A trigger is a bool that a transition clears: either setter reaches either kind.
  cat->setEnabled(false);  // hold the layers so nothing uses the trigger
  // The setters are crossed on purpose: SetBool on the Trigger here, SetTrigger on the Bool below.
  cat->SetBool("jump", true);
  EXPECT_TRUE(cat->GetBool("jump"));
  cat->ResetTrigger("jump");
  cat->SetTrigger("walk");
  EXPECT_FALSE(cat->GetBool("jump"));
  EXPECT_TRUE(cat->GetBool("walk"));
}

TEST_F(AnimatorTest, AnUndeclaredOrMistypedParameterWarnsOncePerNameAndChangesNothing) {
  // Three rounds with two bad names must leave one line per name, not three, so a script that sets
  // a wrong parameter in every frame does not flood the log.
  for (int i = 0; i < 3; ++i) {
    cat->SetFloat("y", 1);
    cat->SetFloat("door", 7);
  }
  EXPECT_EQ(cat->GetInteger("door"), 2);
  // Reading an undeclared parameter gives 0, and the earlier SetFloat has not created it.
  EXPECT_FLOAT_EQ(cat->GetFloat("y"), 0);
  EXPECT_EQ(countLines(eng.log(), "animator: [Cat] SetFloat: parameter \"y\" does not exist"), 1);
  EXPECT_EQ(countLines(eng.log(), "animator: [Cat] SetFloat: parameter \"door\" is of type Int, not Float"), 1);
}

TEST_F(AnimatorTest, PlaySwitchesOneLayerAtOnce) {
  EXPECT_EQ(cat->currentState(0), "Idle");  // the first state
  EXPECT_EQ(cat->currentState(1), "Rest");  // the declared default
  cat->Play("Wave", 1);
  EXPECT_EQ(cat->currentState(1), "Wave");
  EXPECT_FALSE(cat->isInTransition(1));
  EXPECT_EQ(cat->currentState(0), "Idle");

  run.frames(30);  // half a second into the three-second wave
  // Normalized time is the share of the state's length that has run: 0.5 s of 3 s is about 0.167.
  EXPECT_NEAR(cat->normalizedTime(1), 0.5f / 3, 1e-4);
  // Without a start time, Play leaves a state that is already playing alone; the explicit 0 in the
  // later call is what rewinds it.
  cat->Play("Wave", 1);  // already playing: goes on
  EXPECT_NEAR(cat->normalizedTime(1), 0.5f / 3, 1e-4);
  cat->Play("Wave", 1, 0);  // from its start
  EXPECT_FLOAT_EQ(cat->normalizedTime(1), 0);

  // Base has no Rest, so the search passes over layer 0 and changes layer 1.
  cat->Play("Rest");  // layer -1: the first layer that has it
  EXPECT_EQ(cat->currentState(1), "Rest");
}

TEST_F(AnimatorTest, PlayingAMissingStateOrLayerWarnsAndChangesNothing) {
  cat->Play("Wave", 5);
  cat->Play("Dance", 0);
  // With -1 no single layer is at fault, so the message says that no layer has the state, where
  // Play on layer 0 lists the states of that layer.
  cat->CrossFade("Dance", -1, 0.1f);
  EXPECT_EQ(cat->currentState(0), "Idle");
  EXPECT_EQ(cat->currentState(1), "Rest");
  EXPECT_TRUE(eng.log().contains("animator: [Cat] Play(\"Wave\"): no layer 5 (it has 2)"));
  EXPECT_TRUE(eng.log().contains("animator: [Cat] Play: no state \"Dance\" on layer 0 (states: Idle, Walk, Jump)"));
  EXPECT_TRUE(eng.log().contains("animator: [Cat] CrossFade: no layer has a state \"Dance\""));
}

TEST_F(AnimatorTest, CrossFadeTakesItsFixedTimeWhateverTheStatesLength) {
  // The layer comes before the duration here, the reverse of CrossFadeInFixedTime. The duration is
  // in seconds: 0.1 s is 6 frames, while a tenth of the three-second Wave would be 18.
  cat->CrossFade("Wave", 1, 0.1f);
  // During a fade the state being left stays the current one and the target is the next one; they
  // change over only when the fade ends.
  EXPECT_EQ(cat->currentState(1), "Rest");
  EXPECT_EQ(cat->nextState(1), "Wave");
  run.frames(5);
  EXPECT_TRUE(cat->isInTransition(1));
  run.frames(1);  // 0.1 s of game time
  EXPECT_EQ(cat->currentState(1), "Wave");
  EXPECT_EQ(cat->nextState(1), "");
  // Wave has been running since the fade began, so it takes over already 0.1 s in, not at its
  // start.
  EXPECT_NEAR(cat->normalizedTime(1), 0.1f / 3, 1e-4);

  // The engine's own order of the same call.
  cat->CrossFadeInFixedTime("Rest", 0.5f, 1);
  // Half a second is 30 frames: after 29 Rest is still the incoming state, and the 30th makes it
  // current.
  run.frames(29);
  EXPECT_EQ(cat->nextState(1), "Rest");
  run.frames(1);
  EXPECT_EQ(cat->currentState(1), "Rest");
}

TEST_F(AnimatorTest, PlayDuringACrossFadeEndsItAtTheNewState) {
  cat->CrossFade("Wave", 1, 0.5f);
  run.frames(3);
  // Only 3 of the fade's 30 frames have run. Rest is the state the fade was leaving, so Play has
  // to drop the pending Wave as well as set the state.
  cat->Play("Rest", 1, 0);
  EXPECT_FALSE(cat->isInTransition(1));
  EXPECT_EQ(cat->currentState(1), "Rest");
}

TEST_F(AnimatorTest, ATransitionUsesUpItsTriggerAndTheStateRunsToItsExitTime) {
  cat->SetTrigger("jump");
  EXPECT_TRUE(cat->GetBool("jump"));
  // The transition to Jump names no "from" state and no duration, so one frame is enough to take
  // it from Idle and finish it.
  run.frames(1);
  EXPECT_EQ(cat->currentState(0), "Jump");
  EXPECT_FALSE(cat->GetBool("jump"));  // used up by the transition
  // The frame that switched to Jump adds nothing to its time. Jump's 0.5 s is therefore 30 further
  // frames: 29 leave it short of exit time 1, and the next one reaches it.
  run.frames(29);
  EXPECT_EQ(cat->currentState(0), "Jump");
  run.frames(1);  // the half-second jump has run
  EXPECT_EQ(cat->currentState(0), "Idle");

  // A trigger waits while the layers are held, and fires once they move again.
  cat->setEnabled(false);
  cat->SetTrigger("jump");
  // A disabled animator tests no transitions, so the trigger is neither used up nor lost in these
  // ten frames.
  run.frames(10);
  EXPECT_EQ(cat->currentState(0), "Idle");
  EXPECT_TRUE(cat->GetBool("jump"));
  cat->setEnabled(true);
  run.frames(1);
  EXPECT_EQ(cat->currentState(0), "Jump");
  EXPECT_FALSE(cat->GetBool("jump"));
}

TEST_F(AnimatorTest, ABoolTransitionCrossFadesAndStaysWhileTheBoolHolds) {
  cat->SetBool("walk", true);
  // The first frame only tests the condition and begins the fade; the 0.25 s fade then takes the
  // 15 frames that follow.
  run.frames(1);
  EXPECT_EQ(cat->nextState(0), "Walk");
  run.frames(15);
  EXPECT_EQ(cat->currentState(0), "Walk");
  EXPECT_TRUE(cat->GetBool("walk"));  // a bool is not used up
  // A full second longer shows that Walk is not left by itself: its way back to Idle needs walk to
  // be false.
  run.frames(60);
  EXPECT_EQ(cat->currentState(0), "Walk");
  cat->SetBool("walk", false);
  // One frame to begin the fade back and 15 to run it.
  run.frames(16);
  EXPECT_EQ(cat->currentState(0), "Idle");
}

TEST(AnimatorPose, AStateWithAPoseMovesItsObjectAndItsColliderAcrossTheFade) {
  Runner run;
  auto r = run.loadSceneJson(R"({"objects": [{"name": "Door", "position": [2, 0, 0], "components": [
    {"type": "Animator", "controller": {"parameters": [{"name": "door", "type": "Int"}],
      "layers": [{"name": "Base", "states": [
        {"name": "Closed", "pose": true, "position": [2, 0, 0], "rotation": [0, 0, 0]},
        {"name": "Open", "pose": true, "position": [2, 0, 0], "rotation": [0, 90, 0]}],
       "transitions": [{"from": "Closed", "to": "Open", "duration": 1,
                        "conditions": [{"parameter": "door", "mode": "Equals", "threshold": 1}]}]}]}}]}]})");
  ASSERT_TRUE(r.ok()) << errorsOf(r);
  GameObject* door = run.find("Door");
  // The frames let the Closed pose be applied before the door is looked at; with no rotation it
  // faces +Z.
  run.frames(2);
  EXPECT_EQ(door->forward(), Vec3(0, 0, 1));
  run.get<Animator>("Door")->SetInteger("door", 1);
  run.seconds(0.5);
  // The turn is 90 degrees in 60 frames, 1.5 degrees a frame, so the margin of 3 allows for a
  // frame or two spent on starting the fade.
  EXPECT_NEAR(door->eulerAngles().y, 45, 3);  // halfway through the one-second fade
  // 1.1 s in all takes the door past the end of the fade, where a yaw of 90 degrees faces it along
  // +X.
  run.seconds(0.6);
  EXPECT_EQ(door->forward(), Vec3(1, 0, 0));
}

TEST(AnimatorPose, APoseCanMoveAPartOfTheObject) {
  Runner run;
  auto r = run.loadSceneJson(R"({"objects": [{"name": "Frame", "components": [
    {"type": "Animator", "controller": {"parameters": [{"name": "MainDoor", "type": "Int"}],
      "layers": [{"name": "Base", "states": [{"name": "Shut"},
        {"name": "Open", "pose": true, "target": "Hinge", "position": [-1, 0, 0], "rotation": [0, -90, 0]}],
       "transitions": [{"from": "Shut", "to": "Open", "conditions": [{"parameter": "MainDoor", "mode": "Equals", "threshold": 1}]}]}]}}],
    "children": [{"name": "Hinge", "position": [-1, 0, 0]}]}]})");
  ASSERT_TRUE(r.ok()) << errorsOf(r);
  // Shut has no pose, so the hinge is turned only once Open is entered. That transition has no
  // duration, and two frames are enough for it.
  run.get<Animator>("Frame")->SetInteger("MainDoor", 1);
  run.frames(2);
  // The yaw of -90 degrees turns the hinge to -X, while the object that carries the Animator keeps
  // facing +Z.
  EXPECT_EQ(run.find("Frame/Hinge")->forward(), Vec3(-1, 0, 0));
  EXPECT_EQ(run.find("Frame")->forward(), Vec3(0, 0, 1));
  // A held pose goes to the part that has the target's name now.
  GameObject* hinge = run.engine().createObject("Panel");
  hinge->setParent(run.find("Frame"), false);
  run.frames(1);
  // The old hinge gives up the name first, so that only one part of the frame is called Hinge when
  // the next frame looks for it.
  run.find("Frame/Hinge")->setName("OldHinge");
  hinge->setName("Hinge");
  run.frames(1);
  EXPECT_EQ(hinge->forward(), Vec3(-1, 0, 0));
  // The new part was created without a position, so this value can only have come from the pose.
  EXPECT_EQ(hinge->localPosition(), Vec3(-1, 0, 0));
}

// The values set at run time stay with the original: the copy has door at 2, not 9, and is in
// Idle, not Walk. No frame runs after instantiate, so the copy is set up by the time the call
// returns.
TEST_F(AnimatorTest, ACopyStartsFromTheControllersInitialValues) {
  cat->SetInteger("door", 9);
  cat->Play("Walk", 0);
  GameObject* copy = eng.instantiate(*run.find("Cat"));
  auto* c = copy->getComponent<Animator>();
  EXPECT_EQ(c->GetInteger("door"), 2);
  EXPECT_EQ(c->currentState(0), "Idle");
}

// One controller that must be refused: name ends the test's name, controller is raw JSON set in as
// the value of "controller", and message is a part of the expected error.
struct BadController {
  const char* name;
  const char* controller;
  const char* message;
};

class BadAnimatorController : public ::testing::TestWithParam<BadController> {};

TEST_P(BadAnimatorController, IsRefusedWithTheSceneFile) {
  Runner run;
  // The text stops right after the "controller" key, so each row supplies one complete JSON value
  // and the closing brackets added behind it fit every row.
  auto r = run.loadSceneJson(std::string(R"({"objects": [{"name": "A", "components": [{"type": "Animator", "controller": )") +
                             GetParam().controller + "}]}]}");
  ASSERT_FALSE(r.ok());
  // The search is for a part of the text, so a row can leave out the front of the path, and other
  // errors may stand beside the expected one.
  EXPECT_NE(errorsOf(r).find(GetParam().message), std::string::npos) << errorsOf(r);
}

// Each row breaks one rule and leaves out what it does not need. The rows rely on defaults: in
// BoolTestOnAFloat the parameter has no "type" and is taken as Float, which is why the If test on
// it is refused. The last argument names each test after its row, so the names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BadAnimatorController,
    ::testing::Values(
        BadController{"TransitionToMissingState",
                      R"({"layers": [{"states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": "Run"}]}]})",
                      "/objects/0/components/0/controller/layers/0/transitions/0/to: no state \"Run\" on layer 0 (states: Idle)"},
        BadController{"UndeclaredParameter",
                      R"({"layers": [{"states": [{"name": "Idle"}], "transitions": [{"to": "Idle", "conditions": [{"parameter": "go"}]}]}]})",
                      "transitions/0/conditions/0/parameter: parameter \"go\" is not declared"},
        BadController{"BoolTestOnAFloat",
                      R"({"parameters": [{"name": "x"}], "layers": [{"states": [{"name": "Idle"}],
                          "transitions": [{"to": "Idle", "conditions": [{"parameter": "x", "mode": "If"}]}]}]})",
                      "conditions/0/mode: parameter \"x\" of type Float cannot be tested with If; use Greater or Less"},
        BadController{"ParameterTwice", R"({"parameters": [{"name": "x"}, {"name": "x", "type": "Int"}]})",
                      "controller/parameters/1/name: parameter \"x\" is declared twice"},
        BadController{"StateWithoutLength", R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "length": 0}]}]})",
                      "layers/0/states/0/length: state \"Idle\" needs a length above 0 seconds, got 0"},
        BadController{"MissingDefaultState", R"({"layers": [{"defaultState": "Sit", "states": [{"name": "Idle"}]}]})",
                      "layers/0/defaultState: no state \"Sit\" on layer 0 (states: Idle)"},
        BadController{"LayerWithoutStates", R"({"layers": [{"name": "Base"}]})", "layers/0/states: layer 0 (\"Base\") has no states"},
        BadController{"UnknownParameterType", R"({"parameters": [{"name": "x", "type": "Double"}]})",
                      "parameters/0/type: expected a value of AnimatorParameterType: Float (0), Int (1), Bool (2), Trigger (3)"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ls::test
