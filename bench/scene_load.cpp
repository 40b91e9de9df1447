// Loading the game scene "1" (the scene file and the four level files it includes) with the
// engine's scene reader, in a fresh engine each time and in an engine that has loaded it once
// already, beside reading the same five files and parsing them with the JSON library alone.
#include "app/Runner.h"
#include "bench/BenchRatio.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>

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

void JsonLibraryAlone(benchmark::State& state) {
  static const auto files = sceneFiles();
  for (auto _ : state) {
    for (auto& f : files) {
      auto doc = nlohmann::json::parse(readFile(f));
      benchmark::DoNotOptimize(doc);
    }
  }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(JsonLibraryAlone)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void check(const ls::LoadResult& r, benchmark::State& state) {
  if (!r.ok()) state.SkipWithError(("scene did not load: " + r.errors.front()).c_str());
}

// A new engine (its own data folder) for every load; making and dropping it is not timed.
void FreshEngine(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<ls::Runner>();
    state.ResumeTiming();
    check(run->engine().loadSceneNow(kScene), state);
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(FreshEngine)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void AfterFirstLoad(benchmark::State& state) {
  ls::Runner run;
  check(run.engine().loadSceneNow(kScene), state);
  for (auto _ : state) check(run.engine().loadSceneNow(kScene), state);
}
BENCHMARK(AfterFirstLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return ls::bench::runWithRatios(
      argc, argv,
      {{"game scene \"1\" load (5 files) in a fresh engine, vs the JSON library alone", "FreshEngine",
        "JsonLibraryAlone", 1.5, false, "a load"},
       {"game scene \"1\" load (5 files) after a first load, vs the JSON library alone", "AfterFirstLoad",
        "JsonLibraryAlone", 1.5, false, "a load"}});
}
