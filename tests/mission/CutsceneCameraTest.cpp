// The cut-scene cameras: each kind of start cut-scene motion, the camera rig handed back, the
// event camera's orbit and the effect camera.
#include "app/Runner.h"
#include "mission/EventCamera.h"
#include "mission/LevelStartCutscene.h"
#include "mission/cutSceneCameraEffect.h"
#include "platform/anim/Animator.h"
#include "platform/services/CameraEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A cut-scene camera at `from` with a target at `target`, a child one unit ahead, the walking rig
// and (when asked) a player. One frame is 1/60 s, so Speed 60 moves a tenth of the way per frame.
std::string cutsceneScene(const std::string& kind, const std::string& from, const std::string& extra, bool player) {
  return R"({"objects": [
    {"name": "Rig"},
    {"name": "Goal", "position": [0, 0, 10]},)" +
         std::string(player ? R"({"name": "Hero", "tag": "Player", "position": [3, 0, 0]},)" : "") + R"(
    {"name": "Cam", "position": )" + from + R"(, "components": [
      {"type": "Animator", "enabled": false},
      {"type": "LevelStartCutscene", "cutSceneType": ")" + kind + R"(", "Target": "Goal", "Speed": 60,
       "camerasToOff": "Rig")" + extra + R"(}],
     "children": [{"name": "Ahead", "position": [0, 0, 1]}]}]})";
}

struct Motion {
  const char* kind;
  const char* from;
  const char* extra;  // more fields of the component
  int frames;
  ls::Vec3 expected;
};

TEST(StartCutscene, EachKindMovesTheCameraItsWay) {
  const float deg9 = 9 * ls::kDeg2Rad;
  const Motion motions[] = {
      {"none", "[0, 0, 0]", "", 5, {0, 0, 0}},
      // A tenth of the remaining way per frame, resting once within 5 units: 10 * (1 - 0.9^7).
      {"lerpFwd", "[0, 0, 0]", R"(, "StopDistance": 5)", 30, {0, 0, 10 * (1 - std::pow(0.9f, 7.0f))}},
      {"lerpFwd", "[0, 0, 6]", R"(, "StopDistance": 5)", 5, {0, 0, 6}},
      // Toward its own child, which moves along: a tenth of a unit per frame.
      {"lerpBwd", "[0, 0, 0]", "", 10, {0, 0, 1}},
      // Turning from +x toward +z by a tenth of the 90 degrees, at the same length.
      {"slerp", "[10, 0, 0]", "", 1, {10 * std::cos(deg9), 0, 10 * std::sin(deg9)}},
      // Speed 60 turns 10 degrees a frame: 9 frames turn it clockwise from south of the goal to west.
      {"rotateAround", "[0, 0, 0]", "", 9, {-10, 0, 10}},
      {"Animated", "[1, 2, 3]", "", 5, {1, 2, 3}},
  };
  for (const Motion& m : motions) {
    SCOPED_TRACE(std::string(m.kind) + " from " + m.from);
    ls::Runner run;
    ASSERT_TRUE(run.loadSceneJson(cutsceneScene(m.kind, m.from, m.extra, false)).ok());
    run.frames(m.frames);
    ls::Vec3 p = run.find("Cam")->position();
    EXPECT_NEAR(p.x, m.expected.x, 1e-3f);
    EXPECT_NEAR(p.y, m.expected.y, 1e-3f);
    EXPECT_NEAR(p.z, m.expected.z, 1e-3f);
    // Only the animated kind hands the motion to the animation controller.
    EXPECT_EQ(run.get<ls::Animator>("Cam")->enabled(), std::string(m.kind) == "Animated");
  }
}

TEST(StartCutscene, RotateAroundTurnsTheCameraWithItsPosition) {
  ls::Runner run;
  ASSERT_TRUE(run.loadSceneJson(cutsceneScene("rotateAround", "[0, 0, 0]", "", false)).ok());
  run.frames(9);
  EXPECT_EQ(run.find("Cam")->rotation(), ls::Quat::euler(0, 90, 0));
}

TEST(StartCutscene, PlayerTargetIsTakenOnlyWhenThereIsOne) {
  for (bool player : {true, false}) {
    ls::Runner run;
    ASSERT_TRUE(run.loadSceneJson(cutsceneScene("lerpFwd", "[0, 0, 0]", R"(, "UsePlayerTarget": true)", player)).ok());
    run.frames(1);
    EXPECT_EQ(run.get<LevelStartCutscene>("Cam")->Target.get(), run.find(player ? "Hero" : "Goal"));
  }
}

TEST(StartCutscene, WalkingRigIsOffWhileTheCameraRuns) {
  ls::Runner run;
  ASSERT_TRUE(run.loadSceneJson(cutsceneScene("none", "[0, 0, 0]", "", false)).ok());
  EXPECT_TRUE(run.find("Rig")->activeSelf());
  run.frames(1);
  EXPECT_FALSE(run.find("Rig")->activeSelf());
  run.find("Cam")->setActive(false);
  EXPECT_TRUE(run.find("Rig")->activeSelf());
}

TEST(EventCameraOrbit, TurnsByItsSpeedEachFrameAndLooksAtTheCentre) {
  ls::Runner run;
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [
    {"name": "Car", "position": [0, 0, 0]},
    {"name": "Spot", "position": [0, 5, -10]},
    {"name": "Cam", "components": [{"type": "EventCamera", "StartPoint": "Spot", "Target": "Car",
                                    "Offset": [0, 1, 0], "RotateSpeed": 10}]}]})")
                  .ok());
  run.frames(9);  // 90 degrees, clockwise seen from above: from south of the car to its west
  ls::Vec3 p = run.find("Cam")->position();
  EXPECT_EQ(p, ls::Vec3(-10, 5, 0));
  EXPECT_EQ(run.find("Cam")->forward(), (ls::Vec3(0, 1, 0) - p).normalized());
  // The step is per frame: at time scale 0 the orbit stands.
  run.engine().time().setTimeScale(0);
  run.frames(3);
  EXPECT_EQ(run.find("Cam")->position(), p);
}

TEST(EffectCamera, SwitchesTheDrunkEffectOnAndGivesTheMainCameraBack) {
  ls::Runner run;
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [
    {"name": "Main", "active": false},
    {"name": "Cut", "components": [{"type": "cutSceneCameraEffect", "mainCam": "Main"}]}]})")
                  .ok());
  run.frames(1);
  auto& effects = run.engine().service<ls::CameraEffects>();
  EXPECT_TRUE(effects.drunk());
  EXPECT_FALSE(run.find("Main")->activeSelf());
  run.find("Cut")->setActive(false);
  EXPECT_TRUE(run.find("Main")->activeSelf());
  EXPECT_TRUE(effects.drunk());  // the effect is not switched off here
}

}  // namespace
