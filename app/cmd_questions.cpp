// `lifesim questions`: authoring tools for quiz question files.
//
//   lifesim questions generate [--totalLevels N ...] [--seed N] > file.xml
//       writes a list of math questions (the settings of CategoryMath, same names and initial
//       values) as a question file; exit 2 when the settings make no list
//   lifesim questions check [--content DIR] [--answer-objects N] FILE...
//       loads each file as the game does and prints "FILE: N questions, M answers", or the error;
//       names that match no picture or sound are warned about; exit 1 when any file failed

#include "app/Commands.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "quiz/CategoryMath.h"
#include "quiz/QuestionFile.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ls::app {
namespace {

struct QuestionsOptions {
  Puzzlebox::MathQuestionSettings math;
  uint64_t seed = 1;
  std::string content;
  std::optional<int> answerObjects;
  std::vector<std::string> files;
};

int runGenerate(const QuestionsOptions& opt) {
  Puzzlebox::MathQuestionSettings s = opt.math;
  // As when the designer edits the settings.
  Puzzlebox::clampOperationThresholds(s);
  Random random(opt.seed);
  std::vector<Puzzlebox::Types::Question> questions;
  Puzzlebox::MathQuestionsResult r = Puzzlebox::createMathQuestions(s, random, questions);
  if (!r.ok()) {
    std::cerr << "questions: no questions made: " << r.error << '\n';
    return 2;
  }
  std::cout << Puzzlebox::writeQuestionFile(questions);
  return std::cout.good() ? 0 : 1;
}

int runCheck(const QuestionsOptions& opt) {
  Log log;
  std::string current;  // the file being loaded, named on each of its log lines
  log.setSink([&current](const LogLine& line) { std::cerr << current << ": " << Log::format(line) << '\n'; });
  Resources resources(std::filesystem::path(opt.content.empty() ? defaultContentDir() : opt.content) / "resources",
                      log);
  int failed = 0;
  for (const std::string& file : opt.files) {
    current = file;
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // An empty file inserts nothing, which the stream counts as a failure: the reader tells it.
    if (!exists || !std::filesystem::is_regular_file(file, ec) || !in ||
        (in.peek() != std::ifstream::traits_type::eof() && !(text << in.rdbuf())) || in.bad()) {
      std::cout << file << ": error: " << (exists ? "cannot read it as a file" : "no such file") << '\n';
      ++failed;
      continue;
    }
    // The game leaves a missing picture or sound empty without a word; the author wants to know.
    std::set<std::string> missing;
    Puzzlebox::QuestionAssets assets{[&](const std::string& path) {
                                       SpriteRef s = resources.sprite(path);
                                       if (!s) missing.insert(path);
                                       return s;
                                     },
                                     [&](const std::string& path) {
                                       AudioClipRef c = resources.clip(path);
                                       if (!c) missing.insert(path);
                                       return c;
                                     }};
    std::vector<Puzzlebox::Types::Question> questions;
    Puzzlebox::QuestionFileResult r =
        Puzzlebox::readQuestionFile(text.str(), false, questions, {&assets, &log, opt.answerObjects});
    if (!r.ok()) {
      std::cout << file << ": error: " << r.error << '\n';
      ++failed;
      continue;
    }
    std::size_t answers = 0;
    for (const auto& q : questions) answers += q.answers.size();
    for (const std::string& path : missing)
      std::cerr << file << ": warning: no resource \"" << path << "\" under " << resources.dir().string() << '\n';
    std::cout << file << ": " << questions.size() << " questions, " << answers << " answers\n";
  }
  return failed == 0 ? 0 : 1;
}

CommandRegistration questionsCommand{
    "questions", "Make and check quiz question files", [](CLI::App& sub) -> std::function<int()> {
      auto opt = std::make_shared<QuestionsOptions>();
      sub.require_subcommand(1);

      auto* gen = sub.add_subcommand("generate", "Write generated math questions as a question file to stdout");
      auto& m = opt->math;
      gen->add_option("--totalLevels", m.totalLevels, "Number of levels")->capture_default_str();
      gen->add_option("--questionsPerLevel", m.questionsPerLevel, "Questions per level")->capture_default_str();
      gen->add_option("--answersPerQuestion", m.answersPerQuestion, "Answers per question, one correct")
          ->capture_default_str();
      gen->add_option("--numbersRange", m.numbersRange, "Numbers of the first level are 1 to this - 1")
          ->capture_default_str();
      gen->add_option("--bonusPerQuestion", m.bonusPerQuestion, "Bonus in the first level")->capture_default_str();
      gen->add_option("--timePerQuestion", m.timePerQuestion, "Seconds to answer in the first level")
          ->capture_default_str();
      gen->add_option("--numbersRangeIncrease", m.numbersRangeIncrease, "Added to the range per level")
          ->capture_default_str();
      gen->add_option("--bonusIncrease", m.bonusIncrease, "Added to the bonus per level")->capture_default_str();
      gen->add_option("--timeIncrease", m.timeIncrease, "Added to the time per level")->capture_default_str();
      gen->add_option("--useAdditionAtLevel", m.useAdditionAtLevel, "Question number from which + is used")
          ->capture_default_str();
      gen->add_option("--useSubtractionAtLevel", m.useSubtractionAtLevel, "Question number from which - is used")
          ->capture_default_str();
      gen->add_option("--useMultiplicationAtLevel", m.useMultiplicationAtLevel,
                      "Question number from which \xC3\x97 is used")
          ->capture_default_str();
      gen->add_option("--useDivisionAtLevel", m.useDivisionAtLevel, "Question number from which \xC3\xB7 is used")
          ->capture_default_str();
      gen->add_option("--seed", opt->seed, "Seed of the random source")->capture_default_str();

      auto* check = sub.add_subcommand("check", "Load question files and print their questions and answers");
      check->add_option("--content", opt->content, "Content folder (default: the project's content/)");
      check->add_option("--answer-objects", opt->answerObjects,
                        "Warn about questions with more answers than this many answer buttons");
      check->add_option("FILE", opt->files, "Question files")->required();

      return [opt, gen, check] {
        if (gen->parsed()) return runGenerate(*opt);
        if (check->parsed()) return runCheck(*opt);
        return 2;
      };
    }};

}  // namespace
}  // namespace ls::app
