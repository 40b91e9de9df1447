#include "platform/render/BodyPose.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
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

void BodyPose::lookUp() {
  const std::string* names[4] = {&leftArm, &rightArm, &leftLeg, &rightLeg};
  const uint64_t version = engine().hierarchyVersion();
  bool same = lookedUp_ == version;
  for (int i = 0; i < 4 && same; ++i) same = limbNames_[i] == *names[i];
  if (same) return;
  lookedUp_ = version;
  animator_ = gameObject().getComponentInParent<Animator>();
  for (int i = 0; i < 4; ++i) {
    limbNames_[i] = *names[i];
    limbs_[i] = gameObject().find(limbNames_[i]);
  }
}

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
  lookUp();
  Animator* a = animator_.get();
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
    const std::string& state = a->currentState(actions);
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
  auto pose = [&](int limb, float degrees) {
    if (GameObject* o = limbs_[limb].get()) o->setLocalEulerAngles({-degrees, 0, 0});
  };
  pose(0, armL);
  pose(1, armR);
  pose(2, -legs);
  pose(3, legs);
}

void WheelSpin::reflect(TypeBuilder<WheelSpin>& t) { t.field("radius", &WheelSpin::radius).field("steers", &WheelSpin::steers); }
LS_REGISTER_COMPONENT(WheelSpin);

void WheelSpin::onUpdate() {
  if (const uint64_t version = engine().hierarchyVersion(); carFound_ != version) {
    carFound_ = version;
    car_ = gameObject().getComponentInParent<CarController>();
  }
  CarController* car = car_.get();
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
