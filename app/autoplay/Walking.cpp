#include "app/autoplay/Bot.h"
#include "platform/core/Input.h"
#include "platform/nav/Navigation.h"
#include "platform/character/ThirdPersonController.h"
#include "platform/ui/Joystick.h"

namespace ls {

using autoplay::flat;

void Autoplay::Impl::setStick(Play& p, float x, float y) {
  if (!p.hud || !p.hud->controlss) return;
  if (p.hud->controlss->getComponent<Joystick>())
    eng.input().feed(InputEvent::drag(p.hud->controlss->path(), "stick", x, y));
}

void Autoplay::Impl::plan(Play& p, Vec3 from, Vec3 goal, bool driving) {
  // The same ground the characters walk on; the car needs more room round it and less above.
  NavAgentShape shape;
  if (driving) {
    shape.radius = 1.4f;
    shape.height = 1.2f;
  }
  NavPath way = eng.service<Navigation>().findPath(from, goal, shape);
  p.path = way.corners;
  // On ground apart from the goal's (the bed it woke up in, a kerb): to that ground's edge nearest
  // the goal, then straight on, stepping down as a person does; planned again soon after.
  if (way.partial) p.path.push_back(goal);
  if (!way.ok() && p.pathError != way.error) say(p, "no way: " + way.error);
  p.pathError = way.error;
  p.waypoint = 0;
  p.planGoal = goal;
  p.plannedAt = way.partial ? now() - 1.5 : now();
}

// Walk toward `goal`; true once there (within `near`).
bool Autoplay::Impl::walkTo(Play& p, Vec3 goal, float near) {
  GameObject* pl = player(p);
  if (!pl) return false;
  Vec3 pos = pl->position();
  if (distance(flat(pos), flat(goal)) < near) {
    setStick(p, 0, 0);
    return true;
  }
  if (p.path.empty() || distance(flat(p.planGoal), flat(goal)) > 0.5f || now() - p.plannedAt > 2) plan(p, pos, goal, false);
  if (p.path.empty()) {
    setStick(p, 0, 0);
    return false;
  }
  while (p.waypoint + 1 < p.path.size() && distance(flat(pos), flat(p.path[p.waypoint])) < 0.3f) ++p.waypoint;
  Vec3 dir = flat(p.path[p.waypoint] - pos).normalized();
  if (distance(flat(pos), flat(p.lastPos)) > 0.05f) {
    p.lastPos = pos;
    p.progressAt = now();
  } else if (now() - p.progressAt > 1.5) {
    // Not getting anywhere (a door that swung into the way): step aside and plan again.
    p.plannedAt = -100;
    p.progressAt = now();
    dir = Vec3(-dir.z, 0, dir.x);
  }
  auto* tpc = pl->getComponent<ThirdPersonController>();
  Vec3 fwd = Vec3::forward(), right = Vec3::right();
  if (tpc && tpc->camera) {
    fwd = flat(tpc->camera->forward()).normalized();
    right = flat(tpc->camera->right()).normalized();
  }
  setStick(p, dot(dir, right), dot(dir, fwd));
  return false;
}

// The spot beside the car's driver door, and then the car itself, as a person walks up to it.
bool Autoplay::Impl::walkUpToCar(Play& p) {
  GameObject* c = car(p);
  if (!c) return false;
  Vec3 side = c->position() - c->right() * 1.8f;
  GameObject* pl = player(p);
  if (distance(flat(pl->position()), flat(side)) > 0.6f && distance(flat(pl->position()), flat(c->position())) > 2.2f) {
    walkTo(p, side, 0.4f);
    return false;
  }
  // Face the car: walking at it turns the body toward it, and the look-ahead finds it.
  p.path = {c->position()};
  p.waypoint = 0;
  p.plannedAt = now();
  p.planGoal = c->position();
  walkTo(p, c->position(), 0.1f);
  return true;
}

}  // namespace ls
