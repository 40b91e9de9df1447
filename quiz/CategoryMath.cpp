/*
 * Turns a settings record into a list of arithmetic questions and keeps a component's list in step
 * with its settings. createMathQuestions first rejects settings its later arithmetic could not
 * carry, then fills a local list, taking the texts from mathSign and mathAnswerText, and hands it
 * over only when complete. The component gathers its fields into that record through settings()
 * and writes clamped ones back through setSettings(). quizChanged links the two lifecycle paths:
 * OnValidate raises it, and onStart generates if it is still up.
 */
#include "quiz/CategoryMath.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/NumberText.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

namespace Puzzlebox {
namespace {

using Types::Answer;
using Types::Question;

std::string thresholdsText(const MathQuestionSettings& s) {
  return fmt::format("useAdditionAtLevel {}, useSubtractionAtLevel {}, useMultiplicationAtLevel {}, "
                     "useDivisionAtLevel {}",
                     s.useAdditionAtLevel, s.useSubtractionAtLevel, s.useMultiplicationAtLevel, s.useDivisionAtLevel);
}

// a ÷ b in hundredths, halves to the even hundredth.
std::int64_t divideInHundredths(std::int64_t a, std::int64_t b) {
  // The sign moves to the dividend so that b is positive below; the remainder and the halfway test
  // rely on that.
  if (b < 0) {
    a = -a;
    b = -b;
  }
  std::int64_t n = a * 100;
  std::int64_t q = n / b, r = n % b;
  if (r < 0) {  // floor division, so that the remainder below compares the same for negatives
    q -= 1;
    r += b;
  }
  // Rounds up past the half, and at exactly half only from an odd q. 7 ÷ 8: 700 / 8 is 87
  // remainder 4, a half, so 88; 5 ÷ 8 stays at 62. For -5 ÷ 8 the floor is -63 remainder 4, which
  // goes up to -62.
  if (2 * r > b || (2 * r == b && q % 2 != 0)) ++q;
  return q;
}

// Hundredths written as the game writes a number: no trailing zeros, no trailing point.
std::string hundredthsText(std::int64_t h) {
  const bool negative = h < 0;
  // Negated as unsigned, because the most negative 64-bit value has no positive counterpart.
  const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(h) : static_cast<std::uint64_t>(h);
  std::string out = negative ? "-" : "";
  out += std::to_string(m / 100);
  // The tens digit is written even when it is 0, the last digit only when it is not: 250 gives
  // 2.5, 205 gives 2.05, 300 gives 3 and -5 gives -0.05.
  if (const std::uint64_t frac = m % 100; frac != 0) {
    out += '.';
    out += static_cast<char>('0' + frac / 10);
    if (frac % 10 != 0) out += static_cast<char>('0' + frac % 10);
  }
  return out;
}

}  // namespace

const char* mathSign(MathOperation op) {
  switch (op) {
    case MathOperation::Add: return "+";
    case MathOperation::Subtract: return "-";
    // The UTF-8 bytes are written as escapes, so the string does not depend on how the source file
    // is encoded.
    case MathOperation::Multiply: return "\xC3\x97";  // ×
    case MathOperation::Divide: return "\xC3\xB7";    // ÷
  }
  return "";
}

std::string mathAnswerText(MathOperation op, std::int64_t a, std::int64_t b, std::int64_t offset) {
  // Worked in whole numbers: products of two numbers of the range pass a float's 24 bits, where
  // neighbouring answers would round to the same text.
  switch (op) {
    case MathOperation::Add: return std::to_string(a + b + offset);
    case MathOperation::Subtract: return std::to_string(a - b + offset);
    case MathOperation::Multiply: return std::to_string(a * b + offset);
    case MathOperation::Divide:
      // Kept in hundredths until the end, so a wrong answer has the same two decimals.
      return hundredthsText(divideInHundredths(a, b) + offset * 100);
  }
  return "";
}

void clampOperationThresholds(MathQuestionSettings& s) {
  // Multiplied in 64 bits, since two large int settings can pass the int range. The lower bound of
  // 1 keeps the clamp range valid for counts below 1: 0 levels give a top of 1. No threshold is
  // forced down to 1, so createMathQuestions can still refuse clamped settings.
  std::int64_t n = static_cast<std::int64_t>(s.totalLevels) * s.questionsPerLevel;
  int top = static_cast<int>(std::clamp<std::int64_t>(n, 1, INT_MAX));
  for (int* t : {&s.useAdditionAtLevel, &s.useSubtractionAtLevel, &s.useMultiplicationAtLevel, &s.useDivisionAtLevel})
    *t = std::clamp(*t, 1, top);
}

MathQuestionsResult createMathQuestions(const MathQuestionSettings& s, ls::Random& random,
                                        std::vector<Question>& questions) {
  if (s.totalLevels < 1) return {fmt::format("totalLevels is {}; it must be at least 1", s.totalLevels)};
  if (s.questionsPerLevel < 1)
    return {fmt::format("questionsPerLevel is {}; it must be at least 1", s.questionsPerLevel)};
  if (s.answersPerQuestion < 1)
    return {fmt::format("answersPerQuestion is {}; it must be at least 1 (the correct answer)", s.answersPerQuestion)};
  // The order of the checks matters: both factors are known to be at least 1 here, and count is
  // capped before it is multiplied by the answers, so neither 64-bit product can overflow.
  const std::int64_t count = static_cast<std::int64_t>(s.totalLevels) * s.questionsPerLevel;
  if (count > kMaxMathQuestions)
    return {fmt::format("totalLevels {} × questionsPerLevel {} make {} questions; at most {}", s.totalLevels,
                        s.questionsPerLevel, count, kMaxMathQuestions)};
  if (count * s.answersPerQuestion > kMaxMathAnswers)
    return {fmt::format("{} questions × answersPerQuestion {} make {} answers; at most {}", count,
                        s.answersPerQuestion, count * s.answersPerQuestion, kMaxMathAnswers)};
  // Every threshold above 1 leaves the first question without an operation.
  if (std::min({s.useAdditionAtLevel, s.useSubtractionAtLevel, s.useMultiplicationAtLevel, s.useDivisionAtLevel}) > 1)
    return {"question 1 has no operation: " + thresholdsText(s) + "; at least one must be 1"};
  // The range changes by a fixed step per level, so its extremes lie at the first and last level
  // and testing those two covers the rest. With the defaults, lastLevel is 99 / 10 = 9 and the
  // range goes from 9 to 9 + 9 × 10 = 99. INT_MIN itself is refused because range - 1 is taken
  // later.
  const std::int64_t lastLevel = (count - 1) / s.questionsPerLevel;
  for (std::int64_t range : {static_cast<std::int64_t>(s.numbersRange),
                             s.numbersRange + lastLevel * static_cast<std::int64_t>(s.numbersRangeIncrease)})
    if (range > INT_MAX || range <= INT_MIN)
      return {fmt::format("numbersRange {} with numbersRangeIncrease {} reaches {}, outside the 32-bit whole numbers",
                          s.numbersRange, s.numbersRangeIncrease, range)};

  std::vector<Question> made(static_cast<std::size_t>(count));
  std::vector<MathOperation> available;
  for (std::int64_t i = 0; i < count; ++i) {
    Question& q = made[static_cast<std::size_t>(i)];
    available.clear();
    // i counts from 0 and the thresholds from 1, so a threshold of 10 admits its operation from i
    // = 9, the tenth question. The check on the smallest threshold guarantees at least one entry
    // for the pick below.
    if (i >= s.useAdditionAtLevel - 1) available.push_back(MathOperation::Add);
    if (i >= s.useSubtractionAtLevel - 1) available.push_back(MathOperation::Subtract);
    if (i >= s.useMultiplicationAtLevel - 1) available.push_back(MathOperation::Multiply);
    if (i >= s.useDivisionAtLevel - 1) available.push_back(MathOperation::Divide);

    const std::int64_t level = i / s.questionsPerLevel;
    const auto range = static_cast<int>(s.numbersRange + level * s.numbersRangeIncrease);
    // A range of 1 or 2 always draws 1.
    const std::int64_t a = random.rangeInclusive(1, range - 1);
    const int pick = random.rangeInclusive(0, static_cast<int>(available.size()) - 1);
    const MathOperation op = available[static_cast<std::size_t>(pick)];
    // The draws run first number, operation, second number, then one sign per wrong answer;
    // changing that order gives different questions from the same random sequence.
    const std::int64_t b = random.rangeInclusive(1, range - 1);

    q.answers.resize(static_cast<std::size_t>(s.answersPerQuestion));
    q.answers[0] = Answer{mathAnswerText(op, a, b), nullptr, nullptr, true};
    for (std::int64_t j = 1; j < s.answersPerQuestion; ++j) {
      // The squares differ in size, so whichever signs are drawn, no two answers of a question are
      // equal and none equals the correct one. For 7 + 5 with four answers the wrong ones could be
      // 13, 8 and 21.
      const std::int64_t offset = random.value() > 0.5f ? j * j : -j * j;
      q.answers[static_cast<std::size_t>(j)].answer = mathAnswerText(op, a, b, offset);
    }

    q.question = fmt::format("{} {} {}", ls::formatNumber(static_cast<int>(a)), mathSign(op),
                             ls::formatNumber(static_cast<int>(b)));
    // Bonus and time depend on the level, not the question: with the defaults, questions 31 to 40
    // are level index 3 and get 100 + 3 × 100 = 400 and 5 + 3 × 2 = 11.
    q.bonus = static_cast<float>(s.bonusPerQuestion + level * s.bonusIncrease);
    q.time = static_cast<float>(s.timePerQuestion + level * s.timeIncrease);
  }
  questions = std::move(made);
  return {};
}

// ---- the component ----

void CategoryMath::reflect(ls::TypeBuilder<CategoryMath>& t) {
  t.field("categoryName", &CategoryMath::categoryName)
      .field("categoryIcon", &CategoryMath::categoryIcon)
      .field("categoryColor", &CategoryMath::categoryColor)
      .field("totalLevels", &CategoryMath::totalLevels)
      .field("questionsPerLevel", &CategoryMath::questionsPerLevel)
      .field("answersPerQuestion", &CategoryMath::answersPerQuestion)
      .field("numbersRange", &CategoryMath::numbersRange)
      .field("bonusPerQuestion", &CategoryMath::bonusPerQuestion)
      .field("timePerQuestion", &CategoryMath::timePerQuestion)
      .field("numbersRangeIncrease", &CategoryMath::numbersRangeIncrease)
      .field("bonusIncrease", &CategoryMath::bonusIncrease)
      .field("timeIncrease", &CategoryMath::timeIncrease)
      .field("useAdditionAtLevel", &CategoryMath::useAdditionAtLevel)
      .field("useSubtractionAtLevel", &CategoryMath::useSubtractionAtLevel)
      .field("useMultiplicationAtLevel", &CategoryMath::useMultiplicationAtLevel)
      .field("useDivisionAtLevel", &CategoryMath::useDivisionAtLevel)
      .field("createQuestions", &CategoryMath::createQuestions)
      .field("questions", &CategoryMath::questions)
      .op("OnValidate", &CategoryMath::OnValidate)
      .op("CreateQuestions", &CategoryMath::CreateQuestions);
}
LS_REGISTER_COMPONENT(Puzzlebox::CategoryMath);

void CategoryMath::onStart() {
  // The flag is cleared below even when generation is refused, so the stored list stays and no
  // second try follows.
  if (!quizChanged) return;
  CreateQuestions();
  quizChanged = false;
}

void CategoryMath::OnValidate() {
  MathQuestionSettings s = settings();
  // Clamping overwrites the fields, so a threshold lowered by smaller counts does not return when
  // the counts grow again: 2 levels of 5 questions turn thresholds of 20 and 30 into 10.
  clampOperationThresholds(s);
  setSettings(s);
  quizChanged = true;
  // createQuestions acts once and switches itself off. Without it quizChanged stays set, which
  // leaves the generation to onStart.
  if (createQuestions) {
    CreateQuestions();
    quizChanged = false;
    createQuestions = false;
  }
}

void CategoryMath::CreateQuestions() {
  MathQuestionsResult r = createMathQuestions(settings(), random(), questions);
  if (!r.ok())
    log().errorf("quiz: [{}] CategoryMath: no questions made, the list is kept: {}", gameObject().path(), r.error);
}

MathQuestionSettings CategoryMath::settings() const {
  // The values are matched to the record by position and are all int, so this order must follow
  // the declaration order of MathQuestionSettings; a swapped pair would still compile.
  return {totalLevels,          questionsPerLevel,     answersPerQuestion,    numbersRange,
          bonusPerQuestion,     timePerQuestion,       numbersRangeIncrease,  bonusIncrease,
          timeIncrease,         useAdditionAtLevel,    useSubtractionAtLevel, useMultiplicationAtLevel,
          useDivisionAtLevel};
}

// Must cover the same fields as settings(): OnValidate passes them through both, so one missing
// there would be reset to its default here, and one missing here would lose its clamping.
void CategoryMath::setSettings(const MathQuestionSettings& s) {
  totalLevels = s.totalLevels;
  questionsPerLevel = s.questionsPerLevel;
  answersPerQuestion = s.answersPerQuestion;
  numbersRange = s.numbersRange;
  bonusPerQuestion = s.bonusPerQuestion;
  timePerQuestion = s.timePerQuestion;
  numbersRangeIncrease = s.numbersRangeIncrease;
  bonusIncrease = s.bonusIncrease;
  timeIncrease = s.timeIncrease;
  useAdditionAtLevel = s.useAdditionAtLevel;
  useSubtractionAtLevel = s.useSubtractionAtLevel;
  useMultiplicationAtLevel = s.useMultiplicationAtLevel;
  useDivisionAtLevel = s.useDivisionAtLevel;
}

}  // namespace Puzzlebox
