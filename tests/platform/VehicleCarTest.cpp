// The drivable car, its camera, its dashboard and the shared vehicle settings.
#include "app/Runner.h"
#include "platform/vehicle/CarController.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/Dashboard.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/NumberText.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleSettings.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

// A fresh world for each test: a wide floor and one car resting on it, facing along +z. Tests
// write the car's inputs, let time pass with seconds(), and read back the car and its body.
class Vehicle : public ::testing::Test {
 protected:
  Vehicle() {
    GameObject* floor = eng.createObject("Floor");
    // The floor is 1 thick and centred at -0.5, so its top lies at y = 0. The car is 1 high and
    // centred at 0.5, so it starts touching the floor and does not drop.
    floor->setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->size = {400, 1, 400};
    GameObject* g = eng.createObject("Car");
    g->setPosition({0, 0.5f, 0});
    g->addComponent<BoxCollider>()->size = {2, 1, 4};
    body = g->addComponent<Rigidbody>();
    car = g->addComponent<CarController>();
  }
  void seconds(float s) {
    // Adding 0.5 rounds to the nearest number of frames: 1.5 s makes 75, and 0.25 s makes 13,
    // which is really 0.26 s.
    for (int i = 0; i < static_cast<int>(s * 50 + 0.5f); ++i) eng.frame(0.02f);  // one physics step a frame
  }
  [[nodiscard]] float heading() const {  // yaw in degrees, -180 to 180, positive to the right
    float y = car->gameObject().eulerAngles().y;
    // An angle of 350 becomes -10, so a slight left turn compares as a small negative number.
    return y > 180 ? y - 360 : y;
  }
  Runner run;
  Engine& eng = run.engine();
  Rigidbody* body = nullptr;
  CarController* car = nullptr;
};

TEST_F(Vehicle, AcceleratesUpToItsTopSpeedOnTheFloor) {
  car->throttleInput = 1;
  seconds(1);
  EXPECT_NEAR(car->speed, 8, 0.25f);  // 8 units per second squared
  EXPECT_NEAR(body->velocity.z, 8, 0.25f);
  // From rest at 8 units per second squared, one second covers half of 8, which is 4.
  EXPECT_NEAR(car->gameObject().position().z, 4, 0.25f);
  seconds(4);
  EXPECT_NEAR(car->speed, car->maxSpeed, 1e-3f);
  EXPECT_NEAR(car->gameObject().position().y, 0.5f, 1e-3f);  // on the floor all along
  EXPECT_NEAR(heading(), 0, 1e-3f);
}

TEST_F(Vehicle, SteersOnlyWhileRolling) {
  // A positive steer must turn to the right, a negative one to the left. The bounds for half the
  // steering are half those for all of it.
  struct Case {
    const char* what;
    float throttle, steer;
    float minHeading, maxHeading;
  };
  const Case cases[] = {
      {"right", 0.5f, 1, 20, 90},
      {"left", 0.5f, -1, -90, -20},
      {"half right", 0.5f, 0.5f, 10, 45},
      {"standing, wheel turned", 0, 1, -1e-3f, 1e-3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one car, so its place, heading and velocity are put back before each one.
    car->gameObject().setPositionAndRotation({0, 0.5f, 0}, Quat::identity());
    body->velocity = {};
    car->throttleInput = c.throttle;
    car->steerInput = c.steer;
    seconds(1.5f);
    EXPECT_GT(heading(), c.minHeading);
    EXPECT_LT(heading(), c.maxHeading);
    // The standing case is left out: its steer is positive but the car stays at x = 0, so the two
    // sides would differ.
    if (c.throttle > 0) {
      EXPECT_EQ(car->gameObject().position().x > 0, c.steer > 0);  // went the way it turned
    }
    // The dot product with the car's right axis is its sideways speed.
    EXPECT_NEAR(dot(body->velocity, car->gameObject().right()), 0, 0.5f);  // the tyres hold it
  }
}

TEST_F(Vehicle, BrakesToAStopWithoutReversing) {
  car->throttleInput = 1;
  seconds(2);
  // The braking times below are worked out from this speed, so the test ends here if it is off.
  ASSERT_NEAR(car->speed, 16, 0.5f);
  car->throttleInput = 0;
  car->brakeInput = 1;
  // Braking takes off 12.8 in 0.8 s, leaving about 3 of the 16. The 0.4 s after that could take
  // off 6.4, more than is left, so the car must have stopped by then.
  seconds(0.8f);
  EXPECT_GT(car->speed, 0.5f);  // 16 units per second squared with a little rolling resistance
  seconds(0.4f);
  EXPECT_NEAR(body->velocity.magnitude(), 0, 1e-3f);
  // One more second with the brake held shows that braking does not push the car backwards.
  seconds(1);
  EXPECT_NEAR(body->velocity.magnitude(), 0, 1e-3f);
}

TEST_F(Vehicle, BackwardsBrakesFirstThenReverses) {
  car->throttleInput = 1;
  seconds(1);
  car->throttleInput = -1;
  // Thirteen frames of braking at 16 take off about 4.2 of the 8, so the car has not stopped yet.
  seconds(0.25f);
  EXPECT_GT(car->speed, 0);  // still rolling forward, braking
  EXPECT_EQ(car->brake, 1);
  seconds(3);
  EXPECT_NEAR(car->speed, -car->maxReverseSpeed, 1e-3f);
}

TEST_F(Vehicle, WithoutControlItTakesNoInputAndBrakes) {
  car->throttleInput = 1;
  seconds(1);
  // The throttle stays at 1, so coming to a stop shows that the input field is ignored. The axis
  // set further down checks the same for the keyboard.
  car->canControl = false;
  seconds(1);
  EXPECT_NEAR(body->velocity.magnitude(), 0, 1e-3f);
  float z = car->gameObject().position().z;
  eng.input().setAxis("Vertical", 1);
  seconds(1);
  EXPECT_NEAR(car->gameObject().position().z, z, 1e-3f);
}

TEST_F(Vehicle, TheThrottleNeedsTheEngineAndStartEngineStartsIt) {
  car->engineRunning = false;
  // The throttle is set once and stays down, so starting the engine is enough to make the car
  // move.
  car->throttleInput = 1;
  seconds(1);
  EXPECT_NEAR(car->gameObject().position().z, 0, 1e-3f);
  EXPECT_EQ(car->gameObject().sendMessage("StartEngine"), 1);
  EXPECT_TRUE(car->engineRunning);
  seconds(1);
  EXPECT_GT(car->speed, 7);
}

TEST_F(Vehicle, StopsAtAWallAndStaysThere) {
  GameObject* wall = eng.createObject("Wall");
  // The wall is 1 thick and centred at z = 20, so its near face is at 19.5. The car is 4 long,
  // which stops its centre 2 short of that, at 17.5.
  wall->setPosition({0, 1.5f, 20});
  wall->addComponent<BoxCollider>()->size = {10, 3, 1};
  car->throttleInput = 1;
  seconds(5);  // it would be 60 units away by now
  EXPECT_NEAR(car->gameObject().position().z, 17.5f, 0.01f);  // the wall's face minus half the car
  EXPECT_NEAR(car->speed, 0, 0.2f);
  EXPECT_NEAR(heading(), 0, 1e-3f);
  // Another second at full throttle shows that it neither creeps into the wall nor bounces back.
  seconds(1);
  EXPECT_NEAR(car->gameObject().position().z, 17.5f, 0.01f);
}

TEST_F(Vehicle, KeyboardAxesDriveAndTiltSteeringReplacesTheWheel) {
  // These axes keep their value from frame to frame, so the test has to set the steering back to 0
  // itself.
  eng.input().setAxis("Vertical", 0.5f);
  eng.input().setAxis("Horizontal", 1);
  seconds(1);
  EXPECT_GT(car->speed, 3);
  EXPECT_GT(heading(), 5);
  eng.input().setAxis("Horizontal", 0);

  eng.service<VehicleSettings>().useTiltSteering = true;
  car->steerInput = 1;  // the on-screen wheel: not read while tilting
  // Turning is measured from here on: first not at all, with only the wheel turned, then at least
  // 5 degrees to the left from the tilt axis.
  float before = heading();
  seconds(0.5f);
  EXPECT_NEAR(heading(), before, 1e-3f);
  eng.input().setAxis("Tilt", -1);
  seconds(0.5f);
  EXPECT_LT(heading(), before - 5);
}

TEST_F(Vehicle, CameraChangesModesAndFollowsTheCar) {
  GameObject* g = eng.createObject("VehicleCamera");
  auto* cam = g->addComponent<VehicleCamera>();
  cam->setTarget(car);
  EXPECT_EQ(cam->cameraMode, VehicleCameraMode::ThirdPerson);
  // Three changes go once round the modes and end where they began, with the counter back at 0.
  cam->ChangeCamera();
  EXPECT_EQ(cam->cameraMode, VehicleCameraMode::Hood);
  cam->ChangeCamera();
  EXPECT_EQ(cam->cameraMode, VehicleCameraMode::Top);
  cam->ChangeCamera();
  EXPECT_EQ(cam->cameraMode, VehicleCameraMode::ThirdPerson);
  EXPECT_EQ(cam->cameraModeCounter, 0);
  // Set high, the counter wraps and the next change starts from the first mode.
  cam->cameraModeCounter = 10;
  cam->ChangeCamera();
  EXPECT_EQ(cam->cameraMode, VehicleCameraMode::ThirdPerson);
  EXPECT_EQ(cam->cameraModeCounter, 0);

  car->throttleInput = 1;
  seconds(1);
  Vec3 at = car->gameObject().position();
  // The car has driven straight along +z, so "behind it" is simply -z here and the offset needs no
  // rotation.
  EXPECT_EQ(g->position(), at + Vec3(0, cam->height, -cam->distance));
  EXPECT_GT(dot(g->forward(), Vec3::forward()), 0.9f);  // looking at the car ahead

  // Called by name, as a binding would do it. Two changes lead from the third-person view past the
  // hood to the top view, which the position below confirms.
  EXPECT_TRUE(eng.invoke(*cam, "ChangeCamera", {}).ok);
  EXPECT_TRUE(eng.invoke(*cam, "ChangeCamera", {}).ok);
  seconds(0.1f);
  EXPECT_EQ(g->position(), car->gameObject().position() + Vec3(0, cam->topHeight, 0));
}

TEST_F(Vehicle, TheDashboardShowsTheCarItIsHanded) {
  GameObject* g = eng.createObject("Dashboard");
  auto* text = g->addComponent<Text>();
  auto* dash = g->addComponent<Dashboard>();
  dash->speedText = text;
  car->throttleInput = 1;
  seconds(1);
  EXPECT_EQ(text->text, "");  // no car yet
  // The dashboard is handed the car's object, not its controller, and has to find the
  // CarController on it.
  std::vector<Value> args{Value(Ref<GameObject>(&car->gameObject()))};
  ASSERT_TRUE(eng.invoke(*dash, "SetVehicle", args).ok);
  eng.frame(0.02f);
  EXPECT_EQ(dash->vehicle.get(), car);
  // The factor 3.6 turns metres per second into kilometres per hour: a speed of 8 shows as about
  // 28.8.
  EXPECT_NEAR(dash->shownSpeed, car->speed * 3.6f, 1);
  EXPECT_EQ(text->text, formatNumber(dash->shownSpeed));
}

TEST(VehicleSettingsByName, SetAndShowEachSettingAndRefuseBadOnes) {
  Runner run;
  VehicleSettings& s = run.engine().service<VehicleSettings>();
  EXPECT_EQ(s.get("enterExitKey"), "F");
  std::string error;
  EXPECT_TRUE(s.set("enterExitKey", "G", error));
  EXPECT_EQ(s.enterExitKey, "G");
  for (const char* flag : {"keepEnginesAlive", "useTiltSteering", "useSteeringWheel"}) {
    SCOPED_TRACE(flag);
    EXPECT_EQ(s.get(flag), "false");
    EXPECT_TRUE(s.set(flag, "true", error));
    EXPECT_EQ(s.get(flag), "true");
  }
  EXPECT_TRUE(s.keepEnginesAlive && s.useTiltSteering && s.useSteeringWheel);

  // A refused value must leave the setting as it was, so the flag is read again below and is still
  // true. The blank key is checked the same way and stays "G".
  EXPECT_FALSE(s.set("useTiltSteering", "sometimes", error));
  EXPECT_NE(error.find("useTiltSteering needs true or false"), std::string::npos) << error;
  EXPECT_TRUE(s.useTiltSteering);
  EXPECT_FALSE(s.set("turbo", "true", error));
  EXPECT_NE(error.find("no vehicle setting \"turbo\""), std::string::npos) << error;
  EXPECT_FALSE(s.set("enterExitKey", "  ", error));
  EXPECT_EQ(s.enterExitKey, "G");
  // An unknown name gives an empty optional, which callers can tell apart from a setting whose
  // text is empty.
  EXPECT_FALSE(s.get("turbo").has_value());
}

}  // namespace
}  // namespace ls::test
