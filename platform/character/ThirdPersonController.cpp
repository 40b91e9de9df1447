/*
 * Turns the controls into a world-space direction once per physics step, and derives the rest from
 * that one vector: the velocity or shift of the object, the turn of its body and the animation
 * values. The order matters, since the turn parameter is measured against the rotation held before
 * this step's turning.
 */
#include "platform/character/ThirdPersonController.h"

#include "platform/anim/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/Joystick.h"
#include "platform/physics/Physics.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

namespace ls {
namespace {

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

void ThirdPersonController::reflect(TypeBuilder<ThirdPersonController>& t) {
  t.field("joystick", &ThirdPersonController::joystick)
      .field("camera", &ThirdPersonController::camera)
      .field("walkSpeed", &ThirdPersonController::walkSpeed)
      .field("turnSpeed", &ThirdPersonController::turnSpeed)
      .field("forwardParameter", &ThirdPersonController::forwardParameter)
      .field("turnParameter", &ThirdPersonController::turnParameter)
      .field("groundParameter", &ThirdPersonController::groundParameter)
      .field("move", &ThirdPersonController::move)
      .field("onGround", &ThirdPersonController::onGround);
}
LS_REGISTER_COMPONENT(ThirdPersonController);

Vec2 ThirdPersonController::readControls() const {
  Vec2 axes{input().getAxis("Horizontal"), input().getAxis("Vertical")};
  if (GameObject* js = joystick.get()) {
    // A stick that no drag could reach (hidden, on a canvas switched off, frozen) means the
    // controls are away: the keys do nothing either.
    if (!js->activeInHierarchy()) return {};
    if (Joystick* stick = js->getComponent<Joystick>()) {
      if (!stick->canBeDragged()) return {};
      axes = axes + stick->direction();
    } else if (Canvas* canvas = canvasOf(*js); canvas && !canvas->isActiveAndEnabled()) {
      return {};
    }
  }
  axes = {std::clamp(axes.x, -1.0f, 1.0f), std::clamp(axes.y, -1.0f, 1.0f)};
  // Keeps diagonals from being faster: (1, 1) has length 1.41 and becomes (0.71, 0.71), while a
  // half-pushed stick keeps its smaller amount.
  float len = axes.magnitude();
  return len > 1 ? axes * (1 / len) : axes;
}

void ThirdPersonController::onPhysicsStep() {
  float dt = time().deltaTime();
  GameObject& self = gameObject();
  Vec2 in = readControls();

  Vec3 ahead = Vec3::forward(), side = Vec3::right();
  if (GameObject* cam = camera.get()) {
    Vec3 f = flat(cam->forward());
    // The flattened forward is then almost zero and gives no direction; the camera's up vector
    // lies level instead and points to the top of the picture.
    if (f.sqrMagnitude() < 1e-6f) f = flat(cam->up());  // looking straight down
    if (f.sqrMagnitude() > 1e-6f) {
      ahead = f.normalized();
      side = cross(Vec3::up(), ahead);
    }
  }
  move = ahead * in.y + side * in.x;
  if (move.sqrMagnitude() > 1) move = move.normalized();

  if (Rigidbody* body = getComponent<Rigidbody>(); body && body->inWorld()) {
    // Velocity is per second, so dt is applied only in the branch that shifts the transform
    // itself.
    body->velocity = {move.x * walkSpeed, body->velocity.y, move.z * walkSpeed};
  } else {
    self.translate(move * (walkSpeed * dt));
  }

  float turn = 0;
  // Without movement there is no direction to face, so the body keeps its rotation and turn stays
  // 0.
  if (move.sqrMagnitude() > 1e-6f) {
    Quat current = self.rotation();
    Vec3 local = current.inverse() * move;
    // In the body's own space straight ahead gives 0, a quarter turn to the right 0.5, and
    // straight behind 1 or -1.
    turn = std::atan2(local.x, local.z) / kPi;
    Quat target = Quat::lookRotation(move);
    float angle = angleDegrees(current, target);
    float step = turnSpeed * dt;
    // At 540 degrees per second and a dt of 0.02 the step is 10.8 degrees; with 90 to go, slerp
    // covers 0.12 of the way. Taking the target when the angle is within the step also avoids
    // dividing by an angle of 0.
    self.setRotation(angle <= step ? target : slerp(current, target, step / angle));
  }

  // Feet: a short ray down from just above them (it starts inside the body's own capsule, which
  // it therefore does not see).
  auto hit = engine().service<Physics>().raycast(self.position() + Vec3::up() * 0.1f, -Vec3::up(), 0.2f);
  // The ray starts 0.1 above the origin and is 0.2 long, so ground counts down to 0.1 below the
  // feet.
  onGround = hit.has_value();

  // Only the parameters its controller declares: a character without a turning blend stays quiet.
  if (Animator* animator = getComponent<Animator>()) {
    if (animator->hasParameter(forwardParameter)) animator->SetFloat(forwardParameter, move.magnitude());
    if (animator->hasParameter(turnParameter)) animator->SetFloat(turnParameter, turn);
    if (animator->hasParameter(groundParameter)) animator->SetBool(groundParameter, onGround);
  }
}

}  // namespace ls
