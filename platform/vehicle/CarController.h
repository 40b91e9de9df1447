#pragma once
// The drivable car of the vehicle package: simple arcade driving on the car's Rigidbody (which the
// car needs, with a solid collider, to meet walls and floors through the physics world).
//
// Each physics step it reads the controls, then changes the body's velocity along the car: the
// throttle accelerates up to maxSpeed; a negative throttle brakes while the car rolls forward and
// then reverses up to maxReverseSpeed; the brake and, without throttle, rolling resistance slow it;
// the tyres take away sideways sliding; steering turns the car about the world's up axis, fully
// from fullTurnSpeed on and less below it (a standing car does not turn). Gravity, walls and floors
// are the physics world's: a car driven into a wall stops there.
//
// Controls: the "Vertical" and "Horizontal" input axes (keyboard) added to the on-screen pedals and
// wheel (throttleInput, steerInput, brakeInput, written by a touch HUD or a bot); with tilt
// steering (VehicleSettings) the "Tilt" axis replaces steerInput. With canControl off the car
// takes no input and brakes fully; with the engine off the throttle does nothing.

#include "platform/core/Component.h"

namespace ls {

class Rigidbody;

class CarController final : public Component {
 public:
  static void reflect(TypeBuilder<CarController>& t);

  // control
  bool canControl = true;     // takes input; without it the car brakes
  bool engineRunning = true;  // without it the throttle does nothing
  float throttleInput = 0;    // on-screen pedal, -1 to 1
  float steerInput = 0;       // on-screen buttons or wheel, -1 (left) to 1 (right)
  float brakeInput = 0;       // on-screen brake, 0 to 1

  // handling
  float maxSpeed = 20;           // forward, units per second
  float maxReverseSpeed = 5;     // units per second
  float acceleration = 8;        // at full throttle, units per second squared
  float brakeDeceleration = 16;  // at full brake
  float coastDeceleration = 1;   // rolling without throttle
  float turnRate = 70;           // degrees of yaw per second at full lock
  float fullTurnSpeed = 4;       // speed from which the car turns at the full rate
  float lateralGrip = 25;        // sideways speed the tyres take away, per second
  float maxSteerAngle = 35;      // front wheels at full lock, degrees

  // state, updated each physics step (the HUD, the dashboard and checks read it)
  float speed = 0;       // of the body along the car's forward axis, units per second (reverse < 0)
  float steerAngle = 0;  // of the front wheels, degrees
  float throttle = 0;    // applied, -1 to 1
  float brake = 0;       // applied, 0 to 1

  // operations
  void StartEngine();  // Start the engine (the "StartEngine" message).

  // hooks
  void onStart() override;        // finds the body (an error names the car when it has none)
  void onPhysicsStep() override;  // reads the controls and drives
  // drag "throttle", "steer" or "brake": the on-screen pedal or wheel, clamped to its range
  void onInputEvent(const InputEvent& e) override;

  [[nodiscard]] Rigidbody* rigidbody() const;

 private:
  void readControls();
};

}  // namespace ls
