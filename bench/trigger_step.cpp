// The physics world's trigger step on the peer workload: n trigger spheres of radius 0.6 spread at
// random over a square of side 4 x sqrt(n) (so the density is the same at every n), each with a
// kinematic body (so every pair may trigger), a tenth of them moved +0.05 along x every step by one
// component; one physics step a frame, warmed up for 30 frames, then timed over rounds of 200
// steps. The figures: the grid broad phase beside the all-pairs check on the same workload at
// 10,000 spheres, and the growth of the step from 10,000 to 100,000 spheres.
#include "app/Runner.h"
#include "bench/BenchRatio.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace {

using namespace ls;

constexpr float kStep = 0.02f;
constexpr int kWarmupFrames = 30;
constexpr int kRoundSteps = 200;

// The one component that moves its tenth of the spheres each step. Its own time (the moves and
// the notices they send the physics world) is kept apart: it is the workload's, not the step's.
class Pusher : public Component {
 public:
  void onPhysicsStep() override {
    auto start = std::chrono::steady_clock::now();
    for (GameObject* g : moved) g->setPosition(g->position() + Vec3{0.05f, 0, 0});
    ++steps;
    ownTime += std::chrono::steady_clock::now() - start;
  }
  std::vector<GameObject*> moved;
  long steps = 0;
  std::chrono::steady_clock::duration ownTime{};
};

std::map<long, std::vector<double>> pusherNsPerStep;  // by sphere count, one per repetition
std::map<long, std::vector<double>> teardownNs;       // the whole scene taken down, likewise

struct Field {
  Runner run;
  Physics& world;
  Pusher* pusher = nullptr;

  Field(int n, BroadPhase mode) : world(run.engine().service<Physics>()) {
    Engine& e = run.engine();
    world.setBroadPhase(mode);
    std::mt19937 rng(7);
    float side = 4 * std::sqrt(static_cast<float>(n));
    std::uniform_real_distribution<float> where(-side / 2, side / 2);
    pusher = e.createObject("Pusher")->addComponent<Pusher>();
    for (int i = 0; i < n; ++i) {
      GameObject* g = e.createObject("S");
      g->setPosition({where(rng), 0, where(rng)});
      auto* s = g->addComponent<SphereCollider>();
      s->radius = 0.6f;
      s->isTrigger = true;
      g->addComponent<Rigidbody>()->isKinematic = true;
      if (i % 10 == 0) pusher->moved.push_back(g);
    }
    for (int i = 0; i < kWarmupFrames; ++i) frame();
  }
  void frame() { run.engine().frame(kStep); }  // exactly one physics step
};

void peerWorkload(benchmark::State& state, BroadPhase mode, int roundSteps) {
  std::optional<Field> made(std::in_place, static_cast<int>(state.range(0)), mode);
  Field& field = *made;
  std::size_t pairs = 0;
  long before = field.pusher->steps;
  field.pusher->ownTime = {};
  for (auto _ : state) {
    for (int i = 0; i < roundSteps; ++i) field.frame();
    pairs += field.world.triggerPairCount();
  }
  // A frame of one fixed step must run exactly one physics step, or the times per step are wrong.
  if (field.pusher->steps - before != static_cast<long>(state.iterations()) * roundSteps)
    state.SkipWithError("the frames did not run one physics step each");
  state.counters["pairs"] = static_cast<double>(pairs) / static_cast<double>(state.iterations());
  if (mode == BroadPhase::Grid)
    pusherNsPerStep[state.range(0)].push_back(
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(field.pusher->ownTime).count()) /
        static_cast<double>(state.iterations() * roundSteps));
  // Time per step, not per round.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * roundSteps);
  // The scene taken down with its engine, every collider and body leaving the world: outside the
  // timed steps, and printed on its own.
  auto start = std::chrono::steady_clock::now();
  made.reset();
  if (mode == BroadPhase::Grid)
    teardownNs[state.range(0)].push_back(static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()));
}

void grid(benchmark::State& state) { peerWorkload(state, BroadPhase::Grid, kRoundSteps); }
// The all-pairs check at 10,000 spheres takes tens of milliseconds a step: shorter rounds.
void allPairs(benchmark::State& state) { peerWorkload(state, BroadPhase::AllPairs, 5); }

BENCHMARK(grid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(allPairs)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  auto perStep = [&](const char* name, int steps) { return reporter.nanoseconds(name) / steps; };
  double g1 = perStep("grid/1000", kRoundSteps), g10 = perStep("grid/10000", kRoundSteps),
         g100 = perStep("grid/100000", kRoundSteps), all = perStep("allPairs/10000", 5);
  if (g10 > 0 && all > 0) {
    char ratio[48];
    std::snprintf(ratio, sizeof ratio, "%.0fx faster", all / g10);
    bench::printFigure("trigger step, 10,000 spheres (peer workload), vs all pairs",
                       bench::readableTime(g10) + " a step", bench::readableTime(all) + " a step", ratio,
                       "at least 250x faster, under 0.45 ms a step", all / g10 >= 250 && g10 < 0.45e6);
  }
  if (g10 > 0 && g100 > 0) {
    char ratio[48];
    std::snprintf(ratio, sizeof ratio, "x%.1f for x10 spheres", g100 / g10);
    bench::printFigure("trigger step growth, 10,000 to 100,000 spheres", bench::readableTime(g100) + " a step",
                       bench::readableTime(g10) + " a step", ratio, "at most x12", g100 / g10 <= 12);
  }
  const double p10 = ls::bench::median(pusherNsPerStep[10000]), p100 = ls::bench::median(pusherNsPerStep[100000]);
  if (p10 > 0 && p100 > 0)
    std::printf("(of which the moving component's own moves and the notices they send: %s at 10,000, %s at 100,000, "
                "x%.1f)\n",
                bench::readableTime(p10).c_str(), bench::readableTime(p100).c_str(), p100 / p10);
  const double t10 = ls::bench::median(teardownNs[10000]), t100 = ls::bench::median(teardownNs[100000]);
  if (t10 > 0 && t100 > 0)
    std::printf("(the scene taken down with its engine: %s at 10,000 spheres, %s at 100,000, x%.1f)\n",
                bench::readableTime(t10).c_str(), bench::readableTime(t100).c_str(), t100 / t10);
  if (g1 > 0 && g10 > 0)
    std::printf("(growth 1,000 to 10,000 spheres: %s to %s a step, x%.1f)\n", bench::readableTime(g1).c_str(),
                bench::readableTime(g10).c_str(), g10 / g1);
  benchmark::Shutdown();
  return 0;
}
