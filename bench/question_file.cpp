// The round controller's LoadXml on a generated 5 MB question file, with the engine's resources,
// beside a bare parse of the same bytes by the same XML parser (no handlers: what any reader of
// the text pays). Both sides run in the same heap state: freed memory stays in the heap (no trim,
// no unmapping of large blocks) and each side is warmed before it is timed, so neither pays page
// faults the other does not. And both run in the same machine state: they take turns, one load
// of each to a pair, and the figure is the median of the pairs' ratios, so that a busy stretch of
// the machine falls on both sides alike. Target: LoadXml at most 1.5x the bare parse.
#include "bench/BenchRatio.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "quiz/PZBGameController.h"
#include "quiz/QuestionFile.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Puzzlebox::Types::Answer;
using Puzzlebox::Types::Question;

ls::SpriteRef sprite(const char* name) {
  return std::make_shared<ls::Sprite>(ls::Sprite{name, std::string("Images/") + name, 64, 64});
}

// A question file of about `bytes` bytes: children's questions of varied length, a few pictures
// (two that the shipped resources hold, one they do not), some markup characters to escape.
const std::string& fileText(std::size_t bytes = 5 * 1024 * 1024) {
  static const std::string text = [bytes] {
    const char* subjects[] = {"animals", "planets", "colours", "shapes & sizes", "numbers < 100", "\"big\" words"};
    ls::SpriteRef pictures[] = {sprite("quiz_star"), sprite("quiz_circle"), sprite("no_such_picture"), nullptr,
                                nullptr};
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

bool bareParse(const std::string& text) {
  XML_Parser p = XML_ParserCreate("UTF-8");
  const bool ok = XML_Parse(p, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(p);
  return ok;
}

// One time of each side per pair, in nanoseconds.
std::vector<double> bareTimes, loadTimes;

void BM_Pairs(benchmark::State& state) {
  const std::string& text = fileText();
  const auto data = std::filesystem::temp_directory_path() / "lifesim-bench-question-file";
  ls::Engine engine(ls::EngineConfig{LIFESIM_DEFAULT_CONTENT_DIR, data, 1});
  auto* quiz = engine.createObject("Quiz")->addComponent<Puzzlebox::PZBGameController>();
  quiz->answerObjects.resize(4);
  // The first of each warms its side, and the resources' look-ups, found and missing alike.
  if (!bareParse(text)) state.SkipWithError("the generated file does not parse");
  if (!quiz->LoadXml(text, false).ok()) state.SkipWithError("the generated file does not load");
  bool loadFirst = false;  // which side goes first alternates too
  for (auto _ : state) {
    double bare = 0, load = 0;
    for (int side = 0; side < 2; ++side) {
      if ((side == 0) == loadFirst)
        load = ls::bench::nanosecondsOf([&] {
          Puzzlebox::QuestionFileResult r = quiz->LoadXml(text, false);
          benchmark::DoNotOptimize(r.records);
        });
      else
        bare = ls::bench::nanosecondsOf([&] { benchmark::DoNotOptimize(bareParse(text)); });
    }
    loadFirst = !loadFirst;
    bareTimes.push_back(bare);
    loadTimes.push_back(load);
  }
  state.counters["questions"] = static_cast<double>(quiz->questions.size());
}

BENCHMARK(BM_Pairs)->Unit(benchmark::kMillisecond)->Iterations(101);

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays with the process for both sides alike.
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_MMAP_THRESHOLD, INT_MAX);
  std::printf("question file: %.2f MB\n", static_cast<double>(fileText().size()) / (1024.0 * 1024.0));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (!bareTimes.empty()) {
    const double ratio = ls::bench::medianRatio(loadTimes, bareTimes);
    char text[64];
    std::snprintf(text, sizeof text, "%.2fx the baseline", ratio);
    std::printf("\n");
    using ls::bench::median, ls::bench::readableTime;
    ls::bench::printFigure("LoadXml of a 5 MB question file vs a bare parse of the same bytes",
                           readableTime(median(loadTimes)) + " (LoadXml)",
                           readableTime(median(bareTimes)) + " (bare parse)", text, "at most 1.50x", ratio <= 1.5);
    std::printf("(the median of %zu ratios, each of one load and one bare parse run back to back)\n", bareTimes.size());
  }
  benchmark::Shutdown();
  return 0;
}
