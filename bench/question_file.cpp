// Loading a 5 MB question file with readQuestionFile (what LoadXml does) beside pugixml's bare
// parse of the same text with the same options, in the same run. Target: within 2x of the bare
// parse. The ratio is printed at the end.
#include "quiz/QuestionFile.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <pugixml.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>

namespace {

using Puzzlebox::Types::Answer;
using Puzzlebox::Types::Question;

// The reader's parse options: comments and processing instructions kept as answer slots.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

ls::SpriteRef sprite(const char* name) {
  return std::make_shared<ls::Sprite>(ls::Sprite{name, std::string("Images/") + name, 64, 64});
}

// A question file of about `bytes` bytes: children's questions of varied length, a few pictures,
// some markup characters to escape.
const std::string& fileText(std::size_t bytes = 5 * 1024 * 1024) {
  static const std::string text = [bytes] {
    const char* subjects[] = {"animals", "planets", "colours", "shapes & sizes", "numbers < 100", "\"big\" words"};
    ls::SpriteRef pictures[] = {sprite("quiz_star"), sprite("quiz_circle"), nullptr, nullptr, nullptr};
    std::vector<Question> list;
    const std::size_t frame = Puzzlebox::writeQuestionFile({}).size();
    for (std::size_t size = frame, i = 0; size < bytes; ++i) {
      Question q;
      q.question = fmt::format("Question {} about {}: which of these answers is the right one for a child of {}?", i,
                               subjects[i % 6], 4 + i % 8);
      q.image = pictures[i % 5];
      for (int j = 0; j < 4; ++j)
        q.answers.push_back(Answer{fmt::format("Answer {} of {}", j + 1, i), j == 3 ? pictures[0] : nullptr, nullptr,
                                   static_cast<std::size_t>(j) == i % 4});
      q.bonus = static_cast<float>(100 * (1 + i % 3));
      q.time = static_cast<float>(10 + i % 5);
      size += Puzzlebox::writeQuestionFile({q}).size() - frame;
      list.push_back(std::move(q));
    }
    return Puzzlebox::writeQuestionFile(list);
  }();
  return text;
}

void BM_BareParse(benchmark::State& state) {
  const std::string& text = fileText();
  for (auto _ : state) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8);
    benchmark::DoNotOptimize(r.status);
    benchmark::DoNotOptimize(doc.first_child().name());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_LoadXml(benchmark::State& state) {
  const std::string& text = fileText();
  // As the engine's resources after the first look-ups: found pictures come from a cache.
  std::unordered_map<std::string, ls::SpriteRef> cache{{"Images/quiz_star", sprite("quiz_star")},
                                                       {"Images/quiz_circle", sprite("quiz_circle")}};
  Puzzlebox::QuestionAssets assets{[&cache](const std::string& path) {
                                     auto it = cache.find(path);
                                     return it == cache.end() ? nullptr : it->second;
                                   },
                                   nullptr};
  std::size_t count = 0;
  for (auto _ : state) {
    std::vector<Question> list;
    Puzzlebox::QuestionFileResult r = Puzzlebox::readQuestionFile(text, false, list, {&assets, nullptr, 4});
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    count = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["questions"] = static_cast<double>(count);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Medians of five runs each: the ratio holds on a busy machine.
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadXml)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps each benchmark's median time per iteration (or its only run's) for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if ((median || r.run_type == Run::RT_Iteration) && r.iterations > 0)
        times[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("question file: %.2f MB\n", static_cast<double>(fileText().size()) / (1024.0 * 1024.0));
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto bare = reporter.times.find("BM_BareParse"), load = reporter.times.find("BM_LoadXml");
  if (bare != reporter.times.end() && load != reporter.times.end() && bare->second > 0)
    std::printf("LoadXml / bare pugixml parse: %.2fx (%.1f ms / %.1f ms; target: within 2x)\n",
                load->second / bare->second, load->second, bare->second);
  return 0;
}
