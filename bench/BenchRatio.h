#pragma once
// Runs the registered benchmarks and prints named ratios between their times, so that a figure is
// always read beside its baseline measured in the same run. Benchmarks run with repetitions take
// their median; the single-run ones their only time.
//
// Each figure is printed twice: a sentence for the reader, and a line starting "bench-figure\t"
// (label, figure, baseline, ratio, target, verdict) that `./dev bench` gathers into one table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ls::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (auto& r : runs) {
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if ((median || r.run_type == Run::RT_Iteration) && r.iterations > 0) {
        // Known by function and arguments ("grid/10000"), whatever repetitions or iterations it
        // was run with. A median wins over the single repetitions that came before it.
        std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
        if (median || !medians_.count(name)) times_[name] = r.GetAdjustedRealTime();
        if (median) medians_[name] = true;
        units_[name] = r.time_unit;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Get a benchmark's time per iteration in nanoseconds (0 when it did not run).
  [[nodiscard]] double nanoseconds(const std::string& name) const {
    auto it = times_.find(name);
    if (it == times_.end()) return 0;
    auto unit = units_.at(name);
    return it->second * (1e9 / benchmark::GetTimeUnitMultiplier(unit));
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, bool> medians_;
  std::map<std::string, benchmark::TimeUnit> units_;
};

// The median of some times (0 for none); of an even count, the upper of the middle two.
inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Run `fn` once; get how long it took in nanoseconds.
template <class Fn>
double nanosecondsOf(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

// The median of the ratios of times taken in rounds, each against its round's baseline: a busy
// stretch of the machine falls on both sides of the rounds it spans.
inline double medianRatio(const std::vector<double>& times, const std::vector<double>& baselines) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < times.size() && i < baselines.size(); ++i) ratios.push_back(times[i] / baselines[i]);
  return median(std::move(ratios));
}

// "1.23 ms", "450 us", "12.0 ns"
inline std::string readableTime(double ns) {
  char text[32];
  if (ns >= 1e6)
    std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
  else if (ns >= 1e3)
    std::snprintf(text, sizeof text, "%.1f us", ns / 1e3);
  else
    std::snprintf(text, sizeof text, "%.1f ns", ns);
  return text;
}

// Print one figure beside its baseline, both as a sentence and as a table line for ./dev bench.
// `ratioText` is how the ratio reads ("0.41x", "x9.8", "320x faster"), `targetText` the target.
inline void printFigure(const std::string& label, const std::string& figure, const std::string& baseline,
                        const std::string& ratioText, const std::string& targetText, bool met) {
  std::printf("%s: %s against %s: %s (target %s): %s\n", label.c_str(), figure.c_str(), baseline.c_str(),
              ratioText.c_str(), targetText.c_str(), met ? "met" : "NOT met");
  std::printf("bench-figure\t%s\t%s\t%s\t%s\t%s\t%s\n", label.c_str(), figure.c_str(), baseline.c_str(),
              ratioText.c_str(), targetText.c_str(), met ? "met" : "NOT met");
}

struct Ratio {
  std::string label;
  std::string measured;
  std::string baseline;
  double target;  // the measured time may be at most target x the baseline (or, with `atLeast`, faster by that factor)
  bool baselineIsSlower = false;
  std::string suffix = "";  // how the figure reads, after its time ("a step", "a frame")
};

// Print each ratio from a finished run and whether its target holds.
inline void printRatios(const RatioReporter& reporter, const std::vector<Ratio>& ratios) {
  std::printf("\n");
  for (auto& r : ratios) {
    double m = reporter.nanoseconds(r.measured), b = reporter.nanoseconds(r.baseline);
    if (m <= 0 || b <= 0) continue;
    char ratio[64], target[64];
    bool met;
    if (r.baselineIsSlower) {
      double speedup = b / m;
      std::snprintf(ratio, sizeof ratio, "%.1fx faster", speedup);
      std::snprintf(target, sizeof target, "at least %.0fx faster", r.target);
      met = speedup >= r.target;
    } else {
      double x = m / b;
      std::snprintf(ratio, sizeof ratio, "%.2fx the baseline", x);
      std::snprintf(target, sizeof target, "at most %.2fx", r.target);
      met = x <= r.target;
    }
    std::string s = r.suffix.empty() ? "" : " " + r.suffix;
    printFigure(r.label, readableTime(m) + s + " (" + r.measured + ")", readableTime(b) + s + " (" + r.baseline + ")",
                ratio, target, met);
  }
}

// Run the benchmarks, then print each ratio and whether its target holds. Returns 0.
inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatios(reporter, ratios);
  benchmark::Shutdown();
  return 0;
}

}  // namespace ls::bench
