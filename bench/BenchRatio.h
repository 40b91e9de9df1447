#pragma once
// Runs the registered benchmarks and prints named ratios between their times, so that a figure is
// always read beside its baseline measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ls::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (auto& r : runs)
      if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  [[nodiscard]] double time(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

struct Ratio {
  std::string label;
  std::string measured;
  std::string baseline;
  double target;  // the measured time may be at most target x the baseline (or, with `atLeast`, faster by that factor)
  bool baselineIsSlower = false;
};

// Run the benchmarks, then print each ratio and whether its target holds. Returns 0.
inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (auto& r : ratios) {
    double m = reporter.time(r.measured), b = reporter.time(r.baseline);
    if (m <= 0 || b <= 0) continue;
    if (r.baselineIsSlower) {
      double speedup = b / m;
      std::printf("%s: %.1fx faster (target at least %.0fx): %s\n", r.label.c_str(), speedup, r.target,
                  speedup >= r.target ? "met" : "NOT met");
    } else {
      double ratio = m / b;
      std::printf("%s: %.2fx the baseline (target at most %.2fx): %s\n", r.label.c_str(), ratio, r.target,
                  ratio <= r.target ? "met" : "NOT met");
    }
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace ls::bench
