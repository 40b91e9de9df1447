#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/nav/Navigation.h"

#include <cmath>

namespace ls {
namespace {
constexpr float kArrived = 1e-4f;  // closer than this is there
}  // namespace

void NavMeshAgent::reflect(TypeBuilder<NavMeshAgent>& t) {
  t.field("speed", &NavMeshAgent::speed)
      .field("angularSpeed", &NavMeshAgent::angularSpeed)
      .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .op("SetDestination", &NavMeshAgent::SetDestination)
      .op("Stop", &NavMeshAgent::Stop)
      // A patrol sees its agent arrive, and an animator gets its walking speed, in the frame the
      // agent walked.
      .updateRank(update_rank::kMovers);
}
LS_REGISTER_COMPONENT(NavMeshAgent);

void NavMeshAgent::SetDestination(Vec3 target) {
  destination_ = target;
  hasPath_ = true;
  pending_ = true;
}

void NavMeshAgent::Stop() {
  hasPath_ = pending_ = false;
  corners_.clear();
  remaining_ = 0;
  velocity_ = Vec3::zero();
}

void NavMeshAgent::makePath() {
  pending_ = false;
  Vec3 pos = gameObject().position();
  NavPath path = engine().service<Navigation>().findPath(pos, destination_);
  error_ = path.error;
  if (!path.ok()) {
    log().warningf("navigation: [{}] cannot walk to ({}, {}, {}): {}", gameObject().path(), destination_.x,
                   destination_.y, destination_.z, path.error);
    Stop();
    return;
  }
  if (path.partial)
    log().warningf("navigation: [{}] cannot reach ({}, {}, {}); walking as near as the ground goes",
                   gameObject().path(), destination_.x, destination_.y, destination_.z);
  corners_ = std::move(path.corners);
  const NavMesh* mesh = engine().service<Navigation>().mesh();
  auto ground = mesh ? mesh->nearest(pos) : std::nullopt;
  lift_ = pos.y - (ground ? ground->y : corners_.front().y);
  // The path starts on the mesh; the agent walks from where it stands.
  corners_.front() = Vec3{pos.x, corners_.front().y, pos.z};
  next_ = 1;
  remaining_ = 0;
  for (std::size_t i = 1; i < corners_.size(); ++i) {
    Vec3 d = corners_[i] - corners_[i - 1];
    remaining_ += std::hypot(d.x, d.z);
  }
}

void NavMeshAgent::onUpdate() {
  if (pending_) makePath();
  if (!hasPath_ || corners_.empty()) {
    velocity_ = Vec3::zero();
    return;
  }
  GameObject& self = gameObject();
  float dt = time().deltaTime();
  if (remaining_ <= stoppingDistance + kArrived || dt <= 0) {
    velocity_ = Vec3::zero();
    if (remaining_ <= kArrived) remaining_ = 0;
    return;
  }
  // Walking goes over the ground plane; the height follows the mesh below.
  Vec3 before = self.position();
  Vec3 at{before.x, 0, before.z};
  float step = std::min((speed > 0 ? speed : 0) * dt, remaining_ - stoppingDistance);
  float left = step;
  Vec3 heading = Vec3::zero();
  while (left > 0 && next_ < corners_.size()) {
    Vec3 to = Vec3{corners_[next_].x, 0, corners_[next_].z} - at;
    float d = to.magnitude();
    if (d > 1e-6f) heading = to / d;
    if (d <= left) {
      at = at + to;
      left -= d;
      ++next_;
    } else {
      at = at + to * (left / d);
      left = 0;
    }
  }
  remaining_ = next_ >= corners_.size() ? 0 : std::max(0.0f, remaining_ - (step - left));
  at.y = before.y - lift_;
  // The corners lie on the ground only where the path turns: the height in between comes from
  // the mesh under the agent, so it goes up and down ramps and steps on the way.
  const NavMesh* mesh = engine().service<Navigation>().mesh();
  if (auto ground = mesh ? mesh->nearest(at) : std::nullopt) at.y = ground->y;
  Vec3 now{at.x, at.y + lift_, at.z};
  self.setPosition(now);
  velocity_ = (now - before) / dt;
  Vec3 flatHeading{heading.x, 0, heading.z};
  if (flatHeading.sqrMagnitude() > 1e-8f) {
    Quat want = Quat::lookRotation(flatHeading.normalized());
    Quat have = self.rotation();
    float angle = angleDegrees(have, want);
    float turn = angularSpeed > 0 ? angularSpeed * dt : 360;
    self.setRotation(angle <= turn ? want : slerp(have, want, turn / angle));
  }
}

}  // namespace ls
