// The cost of one frame: 10,000 active objects each with a per-frame hook, beside a bare loop of
// 10,000 virtual calls; and a frame with 10,000 idle inactive objects beside one with none.
#include "app/Runner.h"
#include "bench/BenchRatio.h"

#include <memory>
#include <vector>

namespace {

constexpr int kObjects = 10000;

class Ticker : public ls::Component {
 public:
  void onUpdate() override { ++ticks; }
  int ticks = 0;
};

// The baseline: the same number of virtual calls, with nothing around them. The call is kept a
// real indirect call (as the engine's is), not inlined away by the compiler.
struct Bare {
  virtual ~Bare() = default;
  virtual void tick() = 0;
};
struct BareTicker : Bare {
  __attribute__((noinline)) void tick() override { ++ticks; }
  int ticks = 0;
};

void BareLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<Bare>> v;
  for (int i = 0; i < kObjects; ++i) v.push_back(std::make_unique<BareTicker>());
  for (auto _ : state) {
    for (auto& b : v) b->tick();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BareLoop);

void FrameWithActiveObjects(benchmark::State& state) {
  ls::Runner run;
  for (int i = 0; i < kObjects; ++i) run.engine().createObject("O")->addComponent<Ticker>();
  run.frames(2);
  for (auto _ : state) run.engine().frame();
}
BENCHMARK(FrameWithActiveObjects);

void EmptyFrame(benchmark::State& state) {
  ls::Runner run;
  run.frames(2);
  for (auto _ : state) run.engine().frame();
}
BENCHMARK(EmptyFrame);

void FrameWithInactiveObjects(benchmark::State& state) {
  ls::Runner run;
  for (int i = 0; i < kObjects; ++i) {
    ls::GameObject* o = run.engine().createObject("Idle");
    o->addComponent<Ticker>();
    o->setActive(false);
  }
  run.frames(2);
  for (auto _ : state) run.engine().frame();
}
BENCHMARK(FrameWithInactiveObjects);

}  // namespace

int main(int argc, char** argv) {
  return ls::bench::runWithRatios(
      argc, argv,
      {{"per-frame dispatch of 10,000 components", "FrameWithActiveObjects", "BareLoop", 3.0},
       {"frame with 10,000 inactive objects", "FrameWithInactiveObjects", "EmptyFrame", 1.5}});
}
