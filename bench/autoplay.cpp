// How much faster than real time the bot plays the shipped levels headless: the game time it plays
// from the menu through level 4 over the wall time that took. The baseline is real time itself.
#include "app/Autoplay.h"
#include "app/Runner.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>

namespace {

double gameSeconds = 0, wallSeconds = 0;
bool allComplete = true;

void BM_AutoplayNewGame(benchmark::State& state) {
  for (auto _ : state) {
    ls::Runner run;  // a fresh data folder: a new game each time
    std::ostringstream timeline;
    ls::Autoplay bot(run, timeline);
    ls::AutoplayReport r = bot.play(std::nullopt);
    gameSeconds += r.gameSeconds;
    wallSeconds += r.wallSeconds;
    allComplete = allComplete && r.allComplete() && r.openLevel == 5;
  }
}
BENCHMARK(BM_AutoplayNewGame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (wallSeconds <= 0) return 0;
  double speedup = gameSeconds / wallSeconds;
  std::printf("\nautoplay of levels 1 to 4: %.0fx faster than real time (target at least 200x): %s%s\n", speedup,
              speedup >= 200 ? "met" : "NOT met", allComplete ? "" : " (a level was not completed!)");
  return 0;
}
