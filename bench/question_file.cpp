// The round controller's LoadXml on a generated 5 MB question file, with the engine's resources,
// beside a bare parse of the same bytes by the same XML parser (no handlers: what any reader of
// the text pays). Both sides run in the same heap state: freed memory stays in the heap (no trim,
// no unmapping of large blocks) and each side is warmed before it is timed, so neither pays page
// faults the other does not. Target: LoadXml at most 1.5x the bare parse.
#include "bench/BenchRatio.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "quiz/PZBGameController.h"
#include "quiz/QuestionFile.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <fmt/format.h>
#include <malloc.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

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

void BM_BareParse(benchmark::State& state) {
  const std::string& text = fileText();
  if (!bareParse(text)) state.SkipWithError("the generated file does not parse");  // and warms this side
  for (auto _ : state) benchmark::DoNotOptimize(bareParse(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_LoadXml(benchmark::State& state) {
  const std::string& text = fileText();
  const auto data = std::filesystem::temp_directory_path() / "lifesim-bench-question-file";
  ls::Engine engine(ls::EngineConfig{LIFESIM_DEFAULT_CONTENT_DIR, data, 1});
  auto* quiz = engine.createObject("Quiz")->addComponent<Puzzlebox::PZBGameController>();
  quiz->answerObjects.resize(4);
  // The first load warms this side and the resources' look-ups, found and missing alike.
  if (!quiz->LoadXml(text, false).ok()) state.SkipWithError("the generated file does not load");
  for (auto _ : state) {
    Puzzlebox::QuestionFileResult r = quiz->LoadXml(text, false);
    benchmark::DoNotOptimize(r.records);
  }
  state.counters["questions"] = static_cast<double>(quiz->questions.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Medians of five runs each: the ratio holds on a busy machine.
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadXml)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays with the process for both sides alike.
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_MMAP_THRESHOLD, INT_MAX);
  std::printf("question file: %.2f MB\n", static_cast<double>(fileText().size()) / (1024.0 * 1024.0));
  return ls::bench::runWithRatios(
      argc, argv, {{"LoadXml of a 5 MB question file vs a bare parse of the same bytes", "BM_LoadXml", "BM_BareParse",
                    1.5}});
}
