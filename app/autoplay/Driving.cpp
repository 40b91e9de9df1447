#include "app/autoplay/Bot.h"
#include "platform/core/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleSettings.h"

#include <algorithm>

namespace ls {

using autoplay::flat;

void Autoplay::Impl::setPedals(Play& p, float throttle, float steer, float brake) {
  GameObject* c = car(p);
  CarController* cc = c ? c->getComponent<CarController>() : nullptr;
  if (!cc) return;
  // The pedals are on the driving controls; while those are away a person cannot touch them.
  bool canTouch = p.hud && p.hud->VehicleCanvas && p.hud->VehicleCanvas->enabled() &&
                  p.hud->VehicleCanvas->gameObject().activeInHierarchy();
  std::string path = c->path();
  Input& in = eng.input();
  in.feed(InputEvent::drag(path, "throttle", canTouch ? throttle : 0));
  in.feed(InputEvent::drag(path, "steer", canTouch ? steer : 0));
  in.feed(InputEvent::drag(path, "brake", canTouch ? brake : 0));
  // With tilt steering chosen the player leans the phone instead of touching the steering.
  if (eng.service<VehicleSettings>().useTiltSteering) in.feed(InputEvent::axis("Tilt", canTouch ? steer : 0));
}

// Drive toward `goal`; true once the car stands inside `stopIn`.
bool Autoplay::Impl::driveTo(Play& p, Vec3 goal, const Bounds& stopIn) {
  GameObject* c = car(p);
  auto* cc = c ? c->getComponent<CarController>() : nullptr;
  if (!cc) return false;
  Vec3 pos = c->position();
  bool arrived = autoplay::insideXZ(stopIn, pos, 0.3f);
  if (arrived) {
    setPedals(p, 0, 0, 1);
    return std::fabs(cc->speed) < 0.05f;
  }
  if (p.path.empty() || distance(flat(p.planGoal), flat(goal)) > 0.5f || now() - p.plannedAt > 3) plan(p, pos, goal, true);
  if (p.path.empty()) p.path = {goal};
  while (p.waypoint + 1 < p.path.size() && distance(flat(pos), flat(p.path[p.waypoint])) < 3.0f) ++p.waypoint;
  Vec3 to = p.path[p.waypoint] - pos;
  float angle = autoplay::signedYaw(c->forward(), to);
  float dist = distance(flat(pos), flat(goal));
  if (now() < p.reverseUntil) {
    setPedals(p, -0.7f, angle > 0 ? -1.0f : 1.0f, 0);
    return false;
  }
  if (std::fabs(cc->speed) > 0.5f || distance(flat(pos), flat(p.lastPos)) > 0.1f) {
    p.lastPos = pos;
    p.progressAt = now();
  } else if (now() - p.progressAt > 1.5) {
    p.reverseUntil = now() + 1.2;  // backed into a corner: reverse and try again
    p.progressAt = now() + 1.2;
    p.plannedAt = -100;
  }
  float steer = std::clamp(angle / 30.0f, -1.0f, 1.0f);
  float throttle = std::fabs(angle) > 70 ? 0.35f : std::clamp(dist / 15.0f, 0.3f, 0.8f);
  float brake = 0;
  float wanted = std::clamp(dist * 0.8f, 2.0f, 12.0f);
  if (cc->speed > wanted) {
    throttle = 0;
    brake = 0.6f;
  }
  setPedals(p, throttle, steer, brake);
  return false;
}

}  // namespace ls
