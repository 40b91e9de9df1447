// How much faster than real time the bot plays the shipped levels headless: the game time it plays
// from the menu through levels 1 to 4 of a new game over the wall time that took. The baseline is
// real time itself.
#include "app/Autoplay.h"
#include "app/Runner.h"
#include "bench/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include <unistd.h>

namespace {

double gameSeconds = 0, wallSeconds = 0;
bool allComplete = true;

void BM_AutoplayNewGame(benchmark::State& state) {
  for (auto _ : state) {
    // A new game, level by level as `lifesim play --autoplay --level N` plays it: the bot would go
    // on to every level it unlocks, and this figure is of 1 to 4. The progress carries over in
    // the data folder.
    auto dataDir = std::filesystem::temp_directory_path() / ("lifesim-bench-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    int openLevel = 0;
    for (int level = 1; level <= 4; ++level) {
      ls::RunnerOptions options;
      options.dataDir = dataDir;
      ls::Runner run(options);
      std::ostringstream timeline;
      ls::Autoplay bot(run, timeline);
      ls::AutoplayReport r = bot.play(level);
      gameSeconds += r.gameSeconds;
      wallSeconds += r.wallSeconds;
      allComplete = allComplete && r.allComplete() && !r.levels.empty();
      openLevel = r.openLevel;
    }
    allComplete = allComplete && openLevel == 5;
    std::filesystem::remove_all(dataDir);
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
  char game[48], wall[48], ratio[48];
  std::snprintf(game, sizeof game, "%.0f s of game time", gameSeconds);
  std::snprintf(wall, sizeof wall, "%.2f s of wall time", wallSeconds);
  std::snprintf(ratio, sizeof ratio, "%.0fx real time", speedup);
  std::printf("\n");
  ls::bench::printFigure(allComplete ? "autoplay of levels 1 to 4, game time over wall time"
                                     : "autoplay of levels 1 to 4 (a level was NOT completed)",
                         game, wall, ratio, "at least 4000x real time", allComplete && speedup >= 4000);
  return allComplete ? 0 : 1;
}
