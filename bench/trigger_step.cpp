// The physics world's trigger step with 10,000 colliders spread over a level: walls and props,
// trigger volumes (checkpoints, doors) and walkers with kinematic bodies, some carrying volumes
// of their own. The same step with the grid broad phase and with the all-pairs check it
// replaces, in the same run; the figure is their ratio.
#include "app/Runner.h"
#include "bench/BenchRatio.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using namespace ls;

constexpr int kColliders = 10000;
constexpr float kLevelSize = 400;

// Counts what it hears, so events are delivered as in a game.
class Ear : public Component {
 public:
  void onTriggerEnter(Collider&) override { ++heard; }
  void onTriggerStay(Collider&) override { ++heard; }
  void onTriggerExit(Collider&) override { ++heard; }
  long heard = 0;
};

struct Level {
  Runner run;
  std::vector<std::pair<GameObject*, Vec3>> walkers;  // and where each started
  long step = 0;

  Level() {
    Engine& e = run.engine();
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> where(-kLevelSize / 2, kLevelSize / 2), size(0.5f, 3), unit(0, 1);
    for (int i = 0; i < kColliders; ++i) {
      GameObject* g = e.createObject("C" + std::to_string(i));
      g->setPosition({where(rng), size(rng) * 0.5f, where(rng)});
      float kind = unit(rng);
      if (kind < 0.6f) {  // walls and props
        g->setEulerAngles({0, unit(rng) * 360, 0});
        g->addComponent<BoxCollider>()->size = {size(rng), size(rng), size(rng)};
      } else if (kind < 0.85f) {  // checkpoints and doors
        auto* box = g->addComponent<BoxCollider>();
        box->size = {size(rng) + 1, 2, size(rng) + 1};
        box->isTrigger = true;
        g->addComponent<Ear>();
      } else {  // walkers
        if (unit(rng) < 0.5f) {
          g->addComponent<SphereCollider>()->radius = 0.4f;
        } else {
          auto* cap = g->addComponent<CapsuleCollider>();
          cap->radius = 0.35f;
          cap->height = 1.8f;
        }
        g->getComponent<Collider>()->isTrigger = unit(rng) < 0.3f;
        g->addComponent<Rigidbody>()->isKinematic = true;
        g->addComponent<Ear>();
        walkers.emplace_back(g, g->position());
      }
    }
  }

  void physicsStep() {
    ++step;
    // Each walker paces a small circle of its own, so pairs begin and end all the time.
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      float a = static_cast<float>(step) * 0.05f + static_cast<float>(i);
      walkers[i].first->setPosition(walkers[i].second + Vec3{std::cos(a) * 2, 0, std::sin(a) * 2});
    }
    run.engine().service<Physics>().onPhysicsStep(0.02f);
  }
};

void triggerStep(benchmark::State& state, BroadPhase mode) {
  Level level;
  Physics& world = level.run.engine().service<Physics>();
  world.setBroadPhase(mode);
  level.physicsStep();  // the first step enters every pair at once
  std::size_t pairs = 0;
  for (auto _ : state) {
    level.physicsStep();
    pairs += world.triggerPairCount();
  }
  state.counters["colliders"] = static_cast<double>(world.colliderCount());
  state.counters["pairs"] = static_cast<double>(pairs) / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(triggerStep, grid, BroadPhase::Grid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(triggerStep, all_pairs, BroadPhase::AllPairs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return ls::bench::runWithRatios(
      argc, argv, {{"trigger step, 10,000 colliders: broad phase beside the all-pairs check", "triggerStep/grid",
                    "triggerStep/all_pairs", 20, true}});
}
