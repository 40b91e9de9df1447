// Getting into and out of the vehicle, beyond the round trip of the scenario: a sit-in press with
// no vehicle in front, a vehicle already taken, the look-ahead following the vehicle, a second
// "Act", getting out upright, and the keyboard's get-out path.
#include "mission/Kart_EnterExitCar.h"
#include "mission/Kart_EnterExitPlayer.h"
#include "platform/vehicle/CarController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleSettings.h"
#include "tests/mission/MissionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mission::test {
namespace {

class Vehicle : public Level {
 protected:
  Kart_EnterExitPlayer& walker() { return *lm->Player->getComponent<Kart_EnterExitPlayer>(); }  // seated or not
  Kart_EnterExitCar& car() { return *run.get<Kart_EnterExitCar>("Level/Car"); }
  ls::GameObject& player() { return walker().gameObject(); }
  bool routineRuns(std::string_view name) {
    auto all = run.engine().runningRoutines();
    return std::any_of(all.begin(), all.end(), [&](const std::string& r) { return r.ends_with(name); });
  }
  // Seat the player as the level does when it starts in the car: at once, without a fade.
  void seat() {
    walker().startSitIn(run.find("Level/Car"));
    ASSERT_TRUE(car().isPlayerIn);
  }
};

TEST_F(Vehicle, SitInWithNoVehicleInFrontDoesNothing) {
  loadAndStart();
  // A wall in front: a hit, but not a vehicle.
  ls::GameObject* wall = run.engine().createObject("Wall");
  wall->setPosition({0, 0, 1.5f});
  wall->addComponent<ls::BoxCollider>();
  for (bool facingWall : {false, true}) {
    SCOPED_TRACE(facingWall ? "facing a wall" : "facing nothing");
    wall->setActive(facingWall);
    run.frames(1);
    mark();
    ASSERT_TRUE(run.engine().invoke(walker(), "Sitin", {}).ok);
    run.seconds(1.1);
    EXPECT_EQ(since("fade: "), Lines{});
    EXPECT_TRUE(hud->PlayerControls->enabled());
    EXPECT_FALSE(routineRuns("SitCar"));
    EXPECT_TRUE(player().activeSelf());
    EXPECT_EQ(lm->getPlayerState(), PlayerState::onFoot);
  }
}

TEST_F(Vehicle, VehicleAlreadyTakenOffersNoSitIn) {
  loadAndStart();
  car().isPlayerIn = true;
  player().setPosition({0, 0, 37.5f});
  run.frames(2);
  EXPECT_FALSE(hud->SitInCar->gameObject().activeSelf());
  car().isPlayerIn = false;
  run.frames(1);
  EXPECT_TRUE(hud->SitInCar->gameObject().activeSelf());
}

// The look-ahead finds a vehicle that comes into reach with nothing else in the scene changed,
// loses one that leaves it, and sees a wall rather than the vehicle behind it.
TEST_F(Vehicle, TheSitInButtonFollowsTheVehicleInReachAndNotOneBehindAWall) {
  loadAndStart();
  auto shown = [&] { return hud->SitInCar->gameObject().activeSelf(); };
  player().setPosition({0, 0, 37.5f});  // facing the car
  run.frames(2);
  ASSERT_TRUE(shown());
  player().setPosition({0, 0, 0});  // far from it
  run.frames(3);
  EXPECT_FALSE(shown());
  // The car comes to the player in a frame in which nothing else changes.
  const uint64_t settled = run.engine().hierarchyVersion();
  run.frames(1);
  ASSERT_EQ(run.engine().hierarchyVersion(), settled);
  ls::GameObject& carObject = car().gameObject();
  carObject.setPosition(carObject.position() - ls::Vec3{0, 0, 37.5f});
  run.frames(1);
  EXPECT_TRUE(shown());
  ls::GameObject* wall = run.engine().createObject("Wall");
  wall->setPosition(player().position() + player().forward() * 0.3f);
  wall->setLocalScale({6, 6, 0.05f});
  wall->addComponent<ls::BoxCollider>();
  run.frames(1);
  EXPECT_FALSE(shown());
}

TEST_F(Vehicle, SecondActWhileSeatedIsIgnored) {
  load([&] {
    setField(run.find("Level"), "ObjectiveManager", "objectives",
             R"([{"ObjectiveName": "SitInCar", "ObjectiveTime": 60}, {"ObjectiveName": "SitInCar", "ObjectiveTime": 60},
                 {"ObjectiveName": "Kitchen", "ObjectiveTime": 60}])");
  });
  seat();
  EXPECT_EQ(lm->ObjectiveCompleted, 1);
  walker().startSitIn(run.find("Level/Car"));  // during the lock
  run.seconds(1.5);
  walker().startSitIn(run.find("Level/Car"));  // seated
  EXPECT_EQ(lm->ObjectiveCompleted, 1);
  EXPECT_EQ(lm->ObjectiveName, "SitInCar");
}

TEST_F(Vehicle, GettingOutPutsThePlayerUprightBesideTheCarFacingItsHeading) {
  load();
  auto* controller = car().gameObject().getComponent<ls::CarController>();
  controller->engineRunning = false;
  seat();
  EXPECT_TRUE(controller->engineRunning);  // started on getting in
  run.seconds(1.1);
  ls::GameObject& carObject = car().gameObject();
  carObject.getComponent<ls::Rigidbody>()->isKinematic = true;  // stays where it is parked
  carObject.setRotation(ls::Quat::euler(10, 90, 5));            // on a slope
  mark();
  car().GetOutofCar();
  EXPECT_EQ(lm->getPlayerState(), PlayerState::onFoot);
  EXPECT_FALSE(player().activeSelf());
  run.seconds(1.05);
  EXPECT_TRUE(player().activeSelf());
  EXPECT_EQ(player().parent(), nullptr);
  EXPECT_EQ(player().position(), carObject.transformPoint({-1.5f, 0, 0}));
  EXPECT_EQ(player().rotation(), ls::Quat::euler(0, 90, 0));
  run.seconds(3);  // the fades wait for the opening's uncovering
  EXPECT_EQ(since("fade: "), (Lines{"fade: in 1", "fade: out 2"}));
}

TEST_F(Vehicle, GetOutIsRefusedWhileLockedMovingOrAlreadyLeaving) {
  load();
  seat();
  car().GetOutofCar();  // within waitTime of getting in
  EXPECT_EQ(lm->getPlayerState(), PlayerState::onRide);
  run.seconds(1.1);
  car().gameObject().getComponent<ls::Rigidbody>()->velocity = {0, 0, 0.2f};
  car().GetOutofCar();  // moving at 0.1 or faster
  EXPECT_EQ(lm->getPlayerState(), PlayerState::onRide);
  car().gameObject().getComponent<ls::Rigidbody>()->velocity = {};
  car().GetOutofCar();
  EXPECT_EQ(lm->getPlayerState(), PlayerState::onFoot);
  mark();
  lm->SetPlayerState(PlayerState::onRide);
  car().GetOutofCar();  // a get-out has started already
  EXPECT_EQ(lm->getPlayerState(), PlayerState::onRide);
  EXPECT_EQ(since("fade: "), Lines{});
}

TEST_F(Vehicle, KeyboardGetOutSkipsTheFadesAndTheReports) {
  load();
  seat();
  run.seconds(1.1);
  mark();
  auto& in = run.engine().input();
  in.setKey(run.engine().service<ls::VehicleSettings>().enterExitKey, true);
  run.frames(1);
  in.setKey(run.engine().service<ls::VehicleSettings>().enterExitKey, false);
  EXPECT_TRUE(player().activeSelf());
  EXPECT_FALSE(car().isPlayerIn);
  EXPECT_EQ(lm->getPlayerState(), PlayerState::onRide);
  EXPECT_EQ(since("fade: "), Lines{});
  EXPECT_FALSE(hud->PlayerControls->enabled());
}

}  // namespace
}  // namespace mission::test
