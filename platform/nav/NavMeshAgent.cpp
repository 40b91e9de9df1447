#include "platform/nav/NavMeshAgent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

namespace ls {
namespace {
constexpr float kArrived = 1e-4f;  // closer than this on the ground is there
}  // namespace

void NavMeshAgent::reflect(TypeBuilder<NavMeshAgent>& t) {
  t.field("speed", &NavMeshAgent::speed).op("SetDestination", &NavMeshAgent::SetDestination);
}
LS_REGISTER_COMPONENT(NavMeshAgent);

void NavMeshAgent::SetDestination(Vec3 target) {
  destination_ = target;
  hasPath_ = true;
  pending_ = true;
}

void NavMeshAgent::onUpdate() {
  pending_ = false;
  if (!hasPath_) return;
  GameObject& self = gameObject();
  Vec3 pos = self.position();
  Vec3 goal{destination_.x, pos.y, destination_.z};
  Vec3 toGoal = goal - pos;
  float dist = toGoal.magnitude();
  if (dist <= kArrived) {
    velocity_ = Vec3::zero();
    remaining_ = 0;
    return;
  }
  Vec3 dir = toGoal / dist;
  float step = (speed > 0 ? speed : 0) * time().deltaTime();
  if (step >= dist) {
    self.setPosition(goal);
    velocity_ = Vec3::zero();
    remaining_ = 0;
  } else {
    self.setPosition(pos + dir * step);
    velocity_ = speed > 0 ? dir * speed : Vec3::zero();
    remaining_ = dist - step;
  }
  self.setRotation(Quat::lookRotation(dir));
}

}  // namespace ls
