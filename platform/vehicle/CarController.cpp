/*
 * Drives the car by rewriting its body's velocity in each physics step. Drag events only store
 * pedal and wheel values; readControls merges them with the input axes into throttle, brake and
 * steerAngle. onPhysicsStep splits the velocity into forward, sideways and remaining parts,
 * changes the first two, turns the car, and joins the parts along the new axes.
 */
#include "platform/vehicle/CarController.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleSettings.h"

#include <algorithm>
#include <cmath>

namespace ls {

void CarController::reflect(TypeBuilder<CarController>& t) {
  t.field("canControl", &CarController::canControl)
      .field("engineRunning", &CarController::engineRunning)
      .field("throttleInput", &CarController::throttleInput)
      .field("steerInput", &CarController::steerInput)
      .field("brakeInput", &CarController::brakeInput)
      .field("maxSpeed", &CarController::maxSpeed)
      .field("maxReverseSpeed", &CarController::maxReverseSpeed)
      .field("acceleration", &CarController::acceleration)
      .field("brakeDeceleration", &CarController::brakeDeceleration)
      .field("coastDeceleration", &CarController::coastDeceleration)
      .field("turnRate", &CarController::turnRate)
      .field("fullTurnSpeed", &CarController::fullTurnSpeed)
      .field("lateralGrip", &CarController::lateralGrip)
      .field("maxSteerAngle", &CarController::maxSteerAngle)
      .field("speed", &CarController::speed)
      .field("steerAngle", &CarController::steerAngle)
      .field("throttle", &CarController::throttle)
      .field("brake", &CarController::brake)
      .op("StartEngine", &CarController::StartEngine);
}
LS_REGISTER_COMPONENT(CarController);

void CarController::StartEngine() { engineRunning = true; }

// A stored value holds until the next drag of the same control, so letting go has to arrive as a
// drag to 0. A value that is not finite counts as 0, since NaN would pass through std::clamp and
// reach the velocity.
void CarController::onInputEvent(const InputEvent& e) {
  if (e.kind != InputEvent::Kind::Drag) return;
  if (e.control == "throttle")
    throttleInput = std::clamp(std::isfinite(e.x) ? e.x : 0.0f, -1.0f, 1.0f);
  else if (e.control == "steer")
    steerInput = std::clamp(std::isfinite(e.x) ? e.x : 0.0f, -1.0f, 1.0f);
  else if (e.control == "brake")
    brakeInput = std::clamp(std::isfinite(e.x) ? e.x : 0.0f, 0.0f, 1.0f);
}

Rigidbody* CarController::rigidbody() const { return getComponent<Rigidbody>(); }

void CarController::onStart() {
  if (!rigidbody())
    log().errorf("vehicle: [{}] CarController needs a Rigidbody on the same object to drive", gameObject().path());
}

void CarController::readControls() {
  // The stored inputs are left alone, so a pedal still held acts again as soon as canControl
  // returns.
  if (!canControl) {
    throttle = 0;
    brake = 1;
    steerAngle = 0;
    return;
  }
  const VehicleSettings& settings = engine().service<VehicleSettings>();
  // Tilt replaces only the stored steering; the keyboard axis is still added below.
  float steer = settings.useTiltSteering ? input().getAxis("Tilt") : steerInput;
  // Pedal and keys add up before the clamp: 1 and 1 give 1, while 1 and -1 cancel to 0.
  throttle = std::clamp(throttleInput + input().getAxis("Vertical"), -1.0f, 1.0f);
  steer = std::clamp(steer + input().getAxis("Horizontal"), -1.0f, 1.0f);
  brake = std::clamp(brakeInput, 0.0f, 1.0f);
  steerAngle = steer * maxSteerAngle;
}

void CarController::onPhysicsStep() {
  Rigidbody* body = rigidbody();
  if (!body) return;
  float dt = time().deltaTime();
  GameObject& car = gameObject();
  Vec3 forward = car.forward(), right = car.right();
  Vec3 v = body->velocity;
  float along = dot(v, forward), across = dot(v, right);
  Vec3 rest = v - forward * along - right * across;  // mostly falling
  speed = along;

  readControls();
  // Only the drive is cut; with the engine off the car still coasts, brakes and steers.
  float drive = engineRunning ? throttle : 0.0f;
  float braking = brake;
  if (drive > 0) {
    // A car already above maxSpeed, say after a push, skips this, or std::min would cut its speed
    // at once.
    if (along < maxSpeed) along = std::min(along + drive * acceleration * dt, maxSpeed);
  } else if (drive < 0) {
    if (along > 0.5f) {
      // The stronger of the two wins: throttle -0.6 with brake 0.2 brakes at 0.6.
      braking = std::max(braking, -drive);  // backwards while rolling forward: the brake pedal
    } else if (along > -maxReverseSpeed) {
      along = std::max(along + drive * acceleration * dt, -maxReverseSpeed);
    }
  } else {
    along = moveTowards(along, 0, coastDeceleration * dt);
  }
  // Published again so that readers also see braking that came from a negative throttle.
  brake = braking;
  along = moveTowards(along, 0, braking * brakeDeceleration * dt);
  across = moveTowards(across, 0, lateralGrip * dt);

  float lock = maxSteerAngle != 0 ? steerAngle / maxSteerAngle : 0.0f;
  // At speed 2 with fullTurnSpeed 4 this is 0.5. A fullTurnSpeed of 0 would divide by zero, so it
  // gives the full rate.
  float grip = fullTurnSpeed > 0 ? clamp01(std::fabs(along) / fullTurnSpeed) : 1.0f;
  // The sign flips in reverse, as the same lock then swings the car the other way.
  float yaw = lock * turnRate * grip * dt * (along < 0 ? -1.0f : 1.0f);
  if (yaw != 0) {
    car.setRotation(Quat::angleAxis(yaw, Vec3::up()) * car.rotation());
    // The axes are read again so that the velocity turns with the car; with the old ones, each
    // turn would become a sideways slide.
    forward = car.forward();
    right = car.right();
  }
  body->velocity = forward * along + right * across + rest;
}

}  // namespace ls
