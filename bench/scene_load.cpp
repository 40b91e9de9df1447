// Loading the game scene "1" (the scene file and every file it includes) with the engine's scene
// reader, in a fresh engine each time and in an engine that has loaded it once already, beside
// reading the same files and parsing them with the JSON library alone.
//
// The fresh engine is a returning player's: its data folder holds a settings store already (the
// level to show is read from it). A new player's very first load also creates the store, which
// costs a few file syncs; that is printed for reference, without a target.
//
// The process keeps the files it parsed (a file read again unchanged is not parsed again), and what
// it read of the pictures, sounds and materials. A load in a fresh engine is a real first load:
// both are dropped before each one, untimed, so every file is read and parsed. Such a load keeps
// its documents, where the bare parse frees each one; a second figure, for reference, times the
// dropping of the kept documents with the load.
//
// Both sides run in the same heap state: freed memory stays with the process (no trim, no
// unmapping of large blocks). Otherwise the bare parse reuses the memory it has just freed while
// each fresh engine's load faults in again the pages its predecessor gave back, and the figure
// moved by a fifth from run to run. And they run in the same machine state: the bare parse, the
// fresh engine's load and the load after a first one take turns, one of each to a round, and each
// figure is the median of the rounds' ratios, so that a busy stretch of the machine falls on all
// of them alike.
#include "app/Runner.h"
#include "bench/BenchRatio.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneReader.h"
#include "platform/services/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <climits>

#include <malloc.h>
#include <unistd.h>

namespace {

const char* const kScene = "1";

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The scene file and every file it includes, found as the reader finds them.
std::vector<std::filesystem::path> sceneFiles() {
  std::vector<std::filesystem::path> files;
  auto visit = [&](auto& self, const std::filesystem::path& file) -> void {
    files.push_back(file);
    auto walk = [&](auto& walkSelf, const nlohmann::json& j) -> void {
      if (j.is_object()) {
        if (auto it = j.find("include"); it != j.end() && it->is_string())
          self(self, (file.parent_path() / it->get<std::string>()).lexically_normal());
        for (auto& [k, v] : j.items()) walkSelf(walkSelf, v);
      } else if (j.is_array()) {
        for (auto& v : j) walkSelf(walkSelf, v);
      }
    };
    walk(walk, nlohmann::json::parse(readFile(file)));
  };
  ls::Runner probe;
  visit(visit, probe.engine().scenePath(kScene));
  return files;
}

void jsonLibraryAlone(const std::vector<std::filesystem::path>& files) {
  for (auto& f : files) {
    auto doc = nlohmann::json::parse(readFile(f));
    benchmark::DoNotOptimize(doc);
  }
}

void check(const ls::LoadResult& r, benchmark::State& state) {
  if (!r.ok()) state.SkipWithError(("scene did not load: " + r.errors.front()).c_str());
}

// A data folder holding a store with the level chosen, as a returning player has.
const std::filesystem::path& returningPlayer() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("lifesim-bench-scene-load-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    ls::RunnerOptions o;
    o.dataDir = d;
    ls::Runner run(o);
    run.engine().settings().setInt("key", 1);
    run.engine().settings().setInt("openlevel", 1);
    return d;
  }();
  return dir;
}

// A new engine for every load, and no file kept parsed; making and dropping them is not timed
// (`timedDrop`: dropping the kept documents is).
void freshLoads(benchmark::State& state, bool returning, bool timedDrop) {
  for (auto _ : state) {
    state.PauseTiming();
    ls::SceneReader::forgetParsedFiles();
    ls::Resources::forgetKnownFiles();
    ls::RunnerOptions o;
    if (returning) o.dataDir = returningPlayer();
    auto run = std::make_unique<ls::Runner>(o);
    state.ResumeTiming();
    check(run->engine().loadSceneNow(kScene), state);
    if (!timedDrop) state.PauseTiming();
    ls::SceneReader::forgetParsedFiles();
    if (timedDrop) state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
}
// Reference only: a fresh engine's load with the kept documents dropped in the timing.
void FreshEngineDroppingTheFiles(benchmark::State& state) { freshLoads(state, true, true); }
BENCHMARK(FreshEngineDroppingTheFiles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A new player's first load: the store is made on the way (reference only).
void FreshEngineNewPlayer(benchmark::State& state) { freshLoads(state, false, false); }
BENCHMARK(FreshEngineNewPlayer)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The rounds the figures come from, in nanoseconds by round: the bare parse, the fresh engine's
// load, and the load after a first one (the files kept parsed from the first load: the bot's and
// the game's repeated load).
std::vector<double> bareTimes, freshTimes, againTimes;

void Rounds(benchmark::State& state) {
  static const auto files = sceneFiles();
  using ls::bench::nanosecondsOf;
  auto fresh = [&] {  // as freshLoads does: only the load is timed
    ls::SceneReader::forgetParsedFiles();
    ls::Resources::forgetKnownFiles();
    ls::RunnerOptions o;
    o.dataDir = returningPlayer();
    auto run = std::make_unique<ls::Runner>(o);
    const double t = nanosecondsOf([&] { check(run->engine().loadSceneNow(kScene), state); });
    run.reset();
    return t;
  };
  ls::Runner again;  // has loaded the scene once, then loads it again in each round
  jsonLibraryAlone(files);  // each side once, untimed, to warm it
  fresh();
  check(again.engine().loadSceneNow(kScene), state);
  bool freshFirst = false;  // which goes first alternates
  for (auto _ : state) {
    double bare = 0, first = 0;
    for (int side = 0; side < 2; ++side)
      if ((side == 0) == freshFirst)
        first = fresh();
      else
        bare = nanosecondsOf([&] { jsonLibraryAlone(files); });
    freshFirst = !freshFirst;
    // The fresh load has just kept the files parsed, as a first load does.
    againTimes.push_back(nanosecondsOf([&] { check(again.engine().loadSceneNow(kScene), state); }));
    bareTimes.push_back(bare);
    freshTimes.push_back(first);
  }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(Rounds)->Unit(benchmark::kMillisecond)->Iterations(41);

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_MMAP_THRESHOLD, INT_MAX);
  benchmark::Initialize(&argc, argv);
  ls::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string files = std::to_string(sceneFiles().size()) + " files";
  const double bare = ls::bench::median(bareTimes);
  if (!bareTimes.empty()) {
    std::printf("\n");
    auto figure = [&](const std::string& label, const std::vector<double>& times, const char* name) {
      const double ratio = ls::bench::medianRatio(times, bareTimes);
      char text[64];
      std::snprintf(text, sizeof text, "%.2fx the baseline", ratio);
      ls::bench::printFigure(label, ls::bench::readableTime(ls::bench::median(times)) + " a load (" + name + ")",
                             ls::bench::readableTime(bare) + " a load (JsonLibraryAlone)", text, "at most 1.50x",
                             ratio <= 1.5);
    };
    figure("game scene \"1\" load (" + files + ") in a fresh engine, vs the JSON library alone", freshTimes,
           "FreshEngine");
    figure("game scene \"1\" load (" + files + ") after a first load, vs the JSON library alone", againTimes,
           "AfterFirstLoad");
    std::printf("(each the median of %zu ratios, from rounds of one bare parse and one load of each kind run back to "
                "back)\n",
                bareTimes.size());
  }
  if (double dropping = reporter.nanoseconds("FreshEngineDroppingTheFiles"); dropping > 0 && bare > 0)
    std::printf("(reference: a load in a fresh engine with its kept documents dropped in the timing: %s, %.2fx)\n",
                ls::bench::readableTime(dropping).c_str(), dropping / bare);
  if (double first = reporter.nanoseconds("FreshEngineNewPlayer"); first > 0)
    std::printf("(reference: a new player's first load, which creates the settings store: %s)\n",
                ls::bench::readableTime(first).c_str());
  benchmark::Shutdown();
  std::filesystem::remove_all(returningPlayer());
  return 0;
}
