// The cost of one frame: 10,000 active objects each with a per-frame hook, of four component types,
// beside a loop of 10,000 real indirect calls over four classes and a loop of 10,000 direct calls
// of one type; and a frame with 10,000 idle inactive objects beside one with none.
//
// The indirect baseline must stay indirect: its objects are of four classes, each overriding the
// hook, made through a table the compiler cannot see through, so no call can be devirtualised or
// inlined (an earlier baseline with a single override was turned into direct calls). The objects
// come in four runs of one class, and so do the frame's, so the branch predictor sees the same
// pattern on both sides.
#include "app/Runner.h"
#include "bench/BenchRatio.h"

#include <memory>
#include <vector>

namespace {

constexpr int kObjects = 10000;
constexpr int kRepetitions = 7;

class Ticker : public ls::Component {
 public:
  void onUpdate() override { ++ticks; }
  int ticks = 0;
};
// Four types, as the baseline has four classes: the frame runs a loop for each.
class TickerOne : public Ticker {};
class TickerTwo : public Ticker {
 public:
  void onUpdate() override { ticks += 1; }
};
class TickerThree : public Ticker {};
class TickerFour : public Ticker {
 public:
  void onUpdate() override { ticks += 1; }
};

struct Bare {
  virtual ~Bare() = default;
  virtual void tick() = 0;
  int ticks = 0;
};
struct TickerA : Bare {
  void tick() override { ++ticks; }
};
struct TickerB : Bare {
  void tick() override { ticks += 1; }
};
struct TickerC : Bare {
  void tick() override { ++ticks; }
};
struct TickerD : Bare {
  void tick() override { ticks += 1; }
};

using Make = Bare* (*)();
Make makers[] = {[]() -> Bare* { return new TickerA; }, []() -> Bare* { return new TickerB; },
                 []() -> Bare* { return new TickerC; }, []() -> Bare* { return new TickerD; }};

void IndirectCalls(benchmark::State& state) {
  Make* table = makers;
  benchmark::DoNotOptimize(table);  // which class each object is stays unknown to the compiler
  std::vector<std::unique_ptr<Bare>> v;
  for (int i = 0; i < kObjects; ++i) v.emplace_back(table[i * 4 / kObjects]());
  for (auto _ : state) {
    for (auto& b : v) b->tick();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(IndirectCalls)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// What a loop per component type does: each object's hook called directly, inlined.
void PerTypeLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<TickerA>> v;
  for (int i = 0; i < kObjects; ++i) v.push_back(std::make_unique<TickerA>());
  for (auto _ : state) {
    for (auto& b : v) b->TickerA::tick();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PerTypeLoop)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void addTickers(ls::Runner& run) {
  for (int i = 0; i < kObjects; ++i) {
    ls::GameObject* o = run.engine().createObject("O");
    switch (i * 4 / kObjects) {
      case 0: o->addComponent<TickerOne>(); break;
      case 1: o->addComponent<TickerTwo>(); break;
      case 2: o->addComponent<TickerThree>(); break;
      default: o->addComponent<TickerFour>(); break;
    }
  }
}

void FrameWithActiveObjects(benchmark::State& state) {
  ls::Runner run;
  addTickers(run);
  run.frames(2);
  long ticks = 0;
  for (ls::GameObject* o : run.engine().roots()) ticks += o->getComponent<Ticker>()->ticks;
  if (ticks != 2L * kObjects) state.SkipWithError("a component was not updated once a frame");
  for (auto _ : state) run.engine().frame();
}
BENCHMARK(FrameWithActiveObjects)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// The same frame with one component switched off and another on before each: the lists follow
// the change, where a rebuild would walk all 10,000 objects (3.2x the frame when the lists were
// rebuilt). The change may cost less than the frame's own updates.
void FrameWithOneChange(benchmark::State& state) {
  ls::Runner run;
  addTickers(run);
  run.frames(2);
  std::vector<ls::GameObject*> roots = run.engine().roots();
  std::size_t i = 0;
  for (auto _ : state) {
    roots[i % roots.size()]->components().front()->setEnabled(true);
    i += 7919;  // a prime: the changes wander over the whole list
    roots[i % roots.size()]->components().front()->setEnabled(false);
    run.engine().frame();
  }
}
BENCHMARK(FrameWithOneChange)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void EmptyFrame(benchmark::State& state) {
  ls::Runner run;
  run.frames(2);
  for (auto _ : state) run.engine().frame();
}
BENCHMARK(EmptyFrame)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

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
BENCHMARK(FrameWithInactiveObjects)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return ls::bench::runWithRatios(
      argc, argv,
      {{"frame, 10,000 updating components, vs real indirect calls", "FrameWithActiveObjects", "IndirectCalls", 0.5,
        false, "a frame"},
       {"frame, 10,000 updating components, one switched off and one on before it, vs none", "FrameWithOneChange",
        "FrameWithActiveObjects", 2.0, false, "a frame"},
       {"per-type loop of direct calls (reference), vs real indirect calls", "PerTypeLoop", "IndirectCalls", 0.5,
        false},
       {"frame with 10,000 inactive objects, vs an empty frame", "FrameWithInactiveObjects", "EmptyFrame", 1.5, false,
        "a frame"}});
}
