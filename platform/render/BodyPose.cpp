#include "platform/render/BodyPose.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/vehicle/CarController.h"

#include <cmath>

namespace ls {

void BodyPose::reflect(TypeBuilder<BodyPose>& t) {
  t.field("leftArm", &BodyPose::leftArm)
      .field("rightArm", &BodyPose::rightArm)
      .field("leftLeg", &BodyPose::leftLeg)
      .field("rightLeg", &BodyPose::rightLeg)
      .field("walkState", &BodyPose::walkState)
      .field("actionLayer", &BodyPose::actionLayer)
      .field("swing", &BodyPose::swing)
      .updateRank(update_rank::kPoses);  // the limbs follow the state the animator took this frame
}
LS_REGISTER_COMPONENT(BodyPose);

Animator* BodyPose::animator() const { return gameObject().getComponentInParent<Animator>(); }

Vec2 BodyPose::actionArms(const std::string& s, float t) {
  const float wave = std::sin(t * 2 * kPi * 3);  // three small strokes over the action
  const float up = std::sin(std::min(t, 1.0f) * kPi);  // up and back down again
  if (s == "Stretch") return {170 * up, 170 * up};
  if (s == "Wash") return {75 + 10 * wave, 75 - 10 * wave};
  if (s == "PickUp" || s == "PutDown") return {60 * up, 60 * up};
  if (s == "Sweep") return {50 + 20 * wave, 40 + 20 * wave};
  if (s == "Buy" || s == "GiveGift") return {10 * up, 85 * up};
  return {0, 70 * up};  // any other action: reach out with the right hand
}

void BodyPose::onUpdate() {
  Animator* a = animator();
  if (!a) return;
  float armL = 0, armR = 0, legs = 0;
  for (int layer = 0; layer < a->layerCount(); ++layer)
    if (a->currentState(layer) == walkState) {
      // One stride is one run of the walk state: arms against legs.
      legs = swing * std::sin(a->normalizedTime(layer) * 2 * kPi);
      armL = legs;
      armR = -legs;
    }
  const int actions = a->layerIndex(actionLayer);
  if (actions >= 0) {
    const std::string state = a->currentState(actions);
    if (!state.empty() && state != "Empty") {
      // A looping action repeats its strokes; one that does not holds its end (arms down).
      bool loops = true;
      for (const auto& st : a->controller().layers[static_cast<std::size_t>(actions)].states)
        if (st.name == state) loops = st.loop;
      const float nt = a->normalizedTime(actions);
      Vec2 arms = actionArms(state, loops ? std::fmod(nt, 1.0f) : std::min(nt, 1.0f));
      armL = arms.x;
      armR = arms.y;
    }
  }
  if (armL == posed_.x && armR == posed_.y && legs == posed_.z) return;
  posed_ = {armL, armR, legs};
  // A forward raise is a negative turn about x (the body faces +z).
  auto pose = [&](const std::string& name, float degrees) {
    if (GameObject* limb = gameObject().find(name)) limb->setLocalEulerAngles({-degrees, 0, 0});
  };
  pose(leftArm, armL);
  pose(rightArm, armR);
  pose(leftLeg, -legs);
  pose(rightLeg, legs);
}

void WheelSpin::reflect(TypeBuilder<WheelSpin>& t) { t.field("radius", &WheelSpin::radius).field("steers", &WheelSpin::steers); }
LS_REGISTER_COMPONENT(WheelSpin);

void WheelSpin::onUpdate() {
  CarController* car = gameObject().getComponentInParent<CarController>();
  if (!car || radius <= 0) return;
  rolled_ = std::fmod(rolled_ + car->speed * time().deltaTime() / radius * kRad2Deg, 360.0f);
  const float steer = steers ? car->steerAngle : 0;
  if (steer == shownSteer_ && rolled_ == shownRoll_) return;  // a parked car's wheels stand
  shownSteer_ = steer;
  shownRoll_ = rolled_;
  gameObject().setLocalEulerAngles({0, steer, 0});
  if (GameObject* tyre = gameObject().child(0)) tyre->setLocalEulerAngles({rolled_, 0, 90});
}

}  // namespace ls
