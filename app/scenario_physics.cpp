// Scenario commands for the physics world and the vehicle package:
//   physics near PATH X Y Z [TOLERANCE]       the object's world position (tolerance 0.01)
//   physics trigger PATH PATH true|false      a trigger pair of their colliders is current
//   physics contact PATH PATH true|false      a solid contact of their colliders is current
//   vehicle set NAME VALUE                    a shared vehicle setting (enterExitKey, ...)
//   vehicle expect NAME VALUE                 check a shared vehicle setting
#include "app/Scenario.h"
#include "platform/physics/Physics.h"
#include "platform/core/NumberText.h"
#include "platform/vehicle/VehicleSettings.h"

#include <cmath>

namespace ls {
namespace {

using Args = std::vector<std::string>;

std::string showVec(Vec3 v) { return formatNumber(v.x) + " " + formatNumber(v.y) + " " + formatNumber(v.z); }

std::string near(ScenarioContext& ctx, const Args& a) {
  if (a.size() != 6 && a.size() != 7) return "usage: physics near PATH X Y Z [TOLERANCE]";
  GameObject* g = ctx.runner().find(a[2]);
  if (!g) return "no object at \"" + a[2] + "\"";
  auto x = parseFloat(a[3]), y = parseFloat(a[4]), z = parseFloat(a[5]);
  if (!x || !y || !z) return "physics near needs three numbers for the position";
  float tolerance = 0.01f;
  if (a.size() == 7) {
    auto t = parseFloat(a[6]);
    if (!t || *t < 0) return "physics near needs a tolerance of 0 or more, got \"" + a[6] + "\"";
    tolerance = *t;
  }
  Vec3 at = g->position();
  ctx.check(distance(at, {*x, *y, *z}) <= tolerance, joinWords(a), showVec(at));
  return {};
}

std::string pair(ScenarioContext& ctx, const Args& a) {
  if (a.size() != 5) return "usage: physics " + a[1] + " PATH PATH true|false";
  GameObject* first = ctx.runner().find(a[2]);
  GameObject* second = ctx.runner().find(a[3]);
  if (!first) return "no object at \"" + a[2] + "\"";
  if (!second) return "no object at \"" + a[3] + "\"";
  auto want = parseBool(a[4]);
  if (!want) return "physics " + a[1] + " needs true or false, got \"" + a[4] + "\"";
  const Physics& world = ctx.engine().service<Physics>();
  bool seen = false;
  for (Collider* c1 : first->getComponents<Collider>())
    for (Collider* c2 : second->getComponents<Collider>())
      seen = seen || (a[1] == "trigger" ? world.inTrigger(*c1, *c2) : world.inContact(*c1, *c2));
  ctx.check(seen == *want, joinWords(a), seen ? "true" : "false");
  return {};
}

const ScenarioCommandRegistration physicsCommand("physics", [](ScenarioContext& ctx, const Args& a) -> std::string {
  if (a.size() >= 2 && a[1] == "near") return near(ctx, a);
  if (a.size() >= 2 && (a[1] == "trigger" || a[1] == "contact")) return pair(ctx, a);
  return "usage: physics near|trigger|contact ...";
});

const ScenarioCommandRegistration vehicleCommand("vehicle", [](ScenarioContext& ctx, const Args& a) -> std::string {
  if (a.size() != 4 || (a[1] != "set" && a[1] != "expect")) return "usage: vehicle set|expect NAME VALUE";
  VehicleSettings& settings = ctx.engine().service<VehicleSettings>();
  if (a[1] == "set") {
    std::string error;
    if (!settings.set(a[2], a[3], error)) return error;
    return {};
  }
  auto shown = settings.get(a[2]);
  if (!shown) return "no vehicle setting \"" + a[2] + "\"";
  ctx.check(*shown == a[3], joinWords(a), "\"" + *shown + "\"");
  return {};
});

}  // namespace
}  // namespace ls
