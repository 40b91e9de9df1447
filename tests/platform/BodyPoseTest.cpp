// The visible body follows the game: limbs swing with the walk state and each action has its arm
// pose; a car's wheels roll with its speed and the front ones turn with its steering.
#include "app/Runner.h"
#include "platform/anim/Animator.h"
#include "platform/render/BodyPose.h"
#include "platform/vehicle/CarController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ls {
namespace {

const char* kBody = R"({"objects": [
  {"name": "Person", "components": [{"type": "Animator", "controller": {
     "parameters": [{"name": "Forward", "type": "Float"}],
     "layers": [
       {"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle"}, {"name": "Walk", "length": 1}],
        "transitions": [{"from": "Idle", "to": "Walk", "duration": 0,
                         "conditions": [{"parameter": "Forward", "mode": "Greater", "threshold": 0.1}]}]},
       {"name": "Actions", "defaultState": "Empty", "states": [{"name": "Empty"}, {"name": "Stretch", "length": 2, "loop": false}]}]}}],
   "children": [{"name": "Look", "components": [{"type": "BodyPose"}], "children": [
     {"name": "ArmL"}, {"name": "ArmR"}, {"name": "LegL"}, {"name": "LegR"}]}]}
]})";

// Get how far the limb is raised forward from hanging down, in degrees (-180..180).
float raise(Runner& run, const char* limb) {
  Vec3 down = run.find(std::string("Person/Look/") + limb)->localRotation() * Vec3(0, -1, 0);
  return std::atan2(down.z, -down.y) * kRad2Deg;
}

TEST(BodyPose, LimbsSwingAgainstEachOtherWhileWalkingAndRestWhenStanding) {
  Runner run;
  ASSERT_TRUE(run.loadSceneJson(kBody).ok());
  run.frames(5);
  EXPECT_NEAR(raise(run, "ArmL"), 0, 1e-3f);
  EXPECT_NEAR(raise(run, "LegR"), 0, 1e-3f);
  run.get<Animator>("Person")->SetFloat("Forward", 1);
  run.seconds(0.25);  // a quarter of the stride: the swing at its widest
  const float armL = raise(run, "ArmL"), armR = raise(run, "ArmR"), legL = raise(run, "LegL");
  EXPECT_GT(std::abs(armL), 15);
  EXPECT_NEAR(armR, -armL, 1e-3f);
  EXPECT_NEAR(legL, -armL, 1e-3f);
}

TEST(BodyPose, AnActionRaisesTheArmsAndLetsThemDownAfter) {
  Runner run;
  ASSERT_TRUE(run.loadSceneJson(kBody).ok());
  run.frames(1);
  run.get<Animator>("Person")->Play("Stretch", 1, 0);
  run.seconds(1);  // half way: arms over the head
  EXPECT_GT(raise(run, "ArmL"), 150);
  EXPECT_GT(raise(run, "ArmR"), 150);
  run.seconds(1.5);  // the state has ended
  EXPECT_NEAR(raise(run, "ArmL"), 0, 1);
}

// The limbs are looked up again once the body changes: a renamed limb is left alone and the
// child that now has the name swings.
TEST(BodyPose, SwingsTheLimbThatHasTheNameNow) {
  Runner run;
  ASSERT_TRUE(run.loadSceneJson(kBody).ok());
  run.frames(1);
  run.get<Animator>("Person")->SetFloat("Forward", 1);
  run.seconds(0.25);
  GameObject* old = run.find("Person/Look/ArmL");
  old->setName("Sleeve");
  run.find("Person/Look/LegL")->setName("ArmL");  // nothing else changes
  const Quat left = old->localRotation();
  run.seconds(0.5);  // the other side of the stride
  EXPECT_EQ(old->localRotation(), left);
  EXPECT_GT(std::abs(raise(run, "ArmL")), 15);
}

TEST(BodyPose, EveryActionOfThePlayerHasAPoseThatMoves) {
  for (const char* action : {"Stretch", "Wash", "PickUp", "PutDown", "Sweep", "Buy", "GiveGift", "SomethingNew"}) {
    Vec2 start = BodyPose::actionArms(action, 0.02f), mid = BodyPose::actionArms(action, 0.5f);
    EXPECT_GT(std::abs(mid.x - start.x) + std::abs(mid.y - start.y), 5) << action;
  }
}

TEST(WheelSpin, RollsWithTheCarsSpeedAndSteersTheFrontWheels) {
  Runner run;
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [
    {"name": "Car", "components": [{"type": "CarController", "canControl": false}], "children": [
      {"name": "Front", "components": [{"type": "WheelSpin", "radius": 0.5, "steers": true}], "children": [{"name": "Tyre"}]},
      {"name": "Rear", "components": [{"type": "WheelSpin", "radius": 0.5}], "children": [{"name": "Tyre"}]}]}
  ]})").ok());
  auto* car = run.get<CarController>("Car");
  run.frames(1);
  // A car held at 1 m/s for one second rolls a 0.5 m wheel by 2 radians.
  for (int i = 0; i < 60; ++i) {
    car->speed = 1;
    car->steerAngle = 20;
    run.frames(1);
  }
  EXPECT_NEAR(run.get<WheelSpin>("Car/Front")->rolled(), 2 * kRad2Deg, 3);
  EXPECT_NEAR(run.find("Car/Front")->localEulerAngles().y, 20, 1e-3f);
  EXPECT_NEAR(run.find("Car/Rear")->localEulerAngles().y, 0, 1e-3f);
}

}  // namespace
}  // namespace ls
