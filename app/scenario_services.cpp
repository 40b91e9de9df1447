// Scenario commands for the platform services:
//   ads rewarded PLACEMENT available|unavailable   make a rewarded video ready or not
//   ads complete-rewarded                          the rewarded video on screen is watched to the end
//   joystick drag PATH X Y                         drag the on-screen joystick (ignored when frozen)
//   joystick expect PATH H V                       check its axes
//   agent expect PATH position X Y Z               check where a navigation agent stands
//   agent expect PATH remaining D                  check its remaining distance
#include "app/Scenario.h"
#include "platform/services/AdService.h"
#include "platform/ui/Joystick.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/core/NumberText.h"

#include <cmath>

namespace ls {
namespace {

using Args = std::vector<std::string>;

constexpr float kTolerance = 1e-3f;

// Parse every word from `first` on as a number into `out`; the error names the first bad one.
std::string numbers(const Args& a, std::size_t first, std::vector<float>& out) {
  for (std::size_t i = first; i < a.size(); ++i) {
    auto v = parseFloat(a[i]);
    if (!v) return "not a number: " + quote(a[i]);
    out.push_back(*v);
  }
  return {};
}

template <class T>
T* componentOn(ScenarioContext& ctx, const std::string& path, const char* type, std::string& err) {
  GameObject* g = ctx.runner().find(path);
  if (!g) {
    err = "no object at " + quote(path);
    return nullptr;
  }
  T* c = g->getComponent<T>();
  if (!c) err = quote(path) + " has no " + type + " component";
  return c;
}

const ScenarioCommandRegistration ads("ads", [](ScenarioContext& ctx, const Args& a) -> std::string {
  AdService& service = ctx.engine().service<AdService>();
  if (a.size() == 4 && a[1] == "rewarded" && (a[3] == "available" || a[3] == "unavailable")) {
    auto p = parseInt(a[2]);
    if (!p || *p < 0 || *p >= AdService::kPlacements)
      return "ads rewarded: no placement " + quote(a[2]) + " (placements are 0 to 4)";
    (void)service.setRewardedAvailable(*p, a[3] == "available");
    return {};
  }
  if (a.size() == 2 && a[1] == "complete-rewarded") {
    if (!service.completeRewarded()) return "ads complete-rewarded: no rewarded video is on screen";
    return {};
  }
  return "usage: ads rewarded PLACEMENT available|unavailable / ads complete-rewarded";
});

const ScenarioCommandRegistration joystick("joystick", [](ScenarioContext& ctx, const Args& a) -> std::string {
  if (a.size() != 5 || (a[1] != "drag" && a[1] != "expect")) return "usage: joystick drag|expect PATH X Y";
  std::string err;
  Joystick* j = componentOn<Joystick>(ctx, a[2], "Joystick", err);
  if (!j) return err;
  std::vector<float> v;
  if (err = numbers(a, 3, v); !err.empty()) return "joystick: " + err;
  if (a[1] == "drag") {
    (void)j->setStick(v[0], v[1]);
    return {};
  }
  bool ok = std::fabs(j->horizontal() - v[0]) <= kTolerance && std::fabs(j->vertical() - v[1]) <= kTolerance;
  ctx.check(ok, joinWords(a), formatNumber(j->horizontal()) + " " + formatNumber(j->vertical()));
  return {};
});

const ScenarioCommandRegistration agent("agent", [](ScenarioContext& ctx, const Args& a) -> std::string {
  const char* usage = "usage: agent expect PATH position X Y Z / agent expect PATH remaining D";
  if (a.size() < 4 || a[1] != "expect") return usage;
  std::string err;
  NavMeshAgent* nav = componentOn<NavMeshAgent>(ctx, a[2], "NavMeshAgent", err);
  if (!nav) return err;
  std::vector<float> v;
  if (err = numbers(a, 4, v); !err.empty()) return "agent: " + err;
  if (a[3] == "position" && v.size() == 3) {
    Vec3 p = nav->gameObject().position();
    bool ok = std::fabs(p.x - v[0]) <= kTolerance && std::fabs(p.y - v[1]) <= kTolerance &&
              std::fabs(p.z - v[2]) <= kTolerance;
    ctx.check(ok, joinWords(a), formatNumber(p.x) + " " + formatNumber(p.y) + " " + formatNumber(p.z));
    return {};
  }
  if (a[3] == "remaining" && v.size() == 1) {
    float d = nav->remainingDistance();
    ctx.check(std::fabs(d - v[0]) <= kTolerance, joinWords(a), formatNumber(d));
    return {};
  }
  return usage;
});

}  // namespace
}  // namespace ls
