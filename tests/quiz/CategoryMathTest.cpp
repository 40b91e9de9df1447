// The math question generator: answer texts and rounding, the list's levels (ranges, operations,
// bonus, time), the refusals, and the component's authoring hooks. Every run is seeded.
#include "quiz/CategoryMath.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace {

using Puzzlebox::CategoryMath;
using Puzzlebox::createMathQuestions;
using Puzzlebox::MathOperation;
using Puzzlebox::MathQuestionSettings;
using Puzzlebox::mathAnswerText;
using Puzzlebox::Types::Question;

// The offset moves the correct value by a whole number, also for a quotient: 1 / 3 moved by 4
// reads 4.33. The text drops trailing zeros, so 12 / 5 reads 2.4 and 6 / 3 reads 2, and a result
// that rounds to nothing reads 0.
TEST(MathAnswerText, WholeNumbersAndQuotientsToTwoDecimals) {
  struct Case {
    MathOperation op;
    int a, b, offset;
    const char* text;
  };
  // Halves of a hundredth go to the even neighbour in both directions, which is why 5 / 8 and 7 /
  // 8 are both here: plain rounding up would pass the second and fail the first. The rows with
  // large operands need more than 32 bits or more than a float's precision, so a narrower type in
  // the calculation shows up as a wrong digit.
  const Case cases[] = {
      {MathOperation::Add, 7, 7, 0, "14"},
      {MathOperation::Subtract, 7, 9, 0, "-2"},
      {MathOperation::Subtract, 7, 9, 1, "-1"},  // the wrong answers of 7 - 9 with four answers
      {MathOperation::Subtract, 7, 9, -1, "-3"},
      {MathOperation::Subtract, 7, 9, 4, "2"},
      {MathOperation::Subtract, 7, 9, -4, "-6"},
      {MathOperation::Subtract, 7, 9, 9, "7"},
      {MathOperation::Subtract, 7, 9, -9, "-11"},
      {MathOperation::Subtract, 4, 4, 0, "0"},
      {MathOperation::Multiply, 12, 9, 0, "108"},
      {MathOperation::Multiply, 98, 98, -16, "9588"},
      {MathOperation::Divide, 1, 3, 0, "0.33"},
      {MathOperation::Divide, 2, 3, 0, "0.67"},
      {MathOperation::Divide, 5, 8, 0, "0.62"},   // 62.5 hundredths: the even neighbour
      {MathOperation::Divide, 7, 8, 0, "0.88"},   // 87.5: the even neighbour is up
      {MathOperation::Divide, 1, 8, 0, "0.12"},
      {MathOperation::Divide, 3, 8, 0, "0.38"},
      {MathOperation::Divide, 1, 200, 0, "0"},    // 0.5 hundredths
      {MathOperation::Divide, 3, 200, 0, "0.02"},  // 1.5 hundredths
      {MathOperation::Divide, 12, 5, 0, "2.4"},
      {MathOperation::Divide, 6, 3, 0, "2"},
      {MathOperation::Divide, 97, 98, 0, "0.99"},
      {MathOperation::Divide, 1, 3, 4, "4.33"},
      {MathOperation::Divide, 1, 3, -9, "-8.67"},
      {MathOperation::Divide, 5, 8, -1, "-0.38"},
      {MathOperation::Divide, 12, 5, -4, "-1.6"},
      // Past a float's 24 bits of whole numbers: every answer still exact and apart.
      {MathOperation::Multiply, 4781, 4084, 0, "19525604"},
      {MathOperation::Multiply, 4781, 4084, 1, "19525605"},
      {MathOperation::Multiply, 4781, 4084, -1, "19525603"},
      {MathOperation::Multiply, 4159, 4329, 0, "18004311"},
      {MathOperation::Multiply, 2147483646, 2147483646, 0, "4611686009837453316"},
      {MathOperation::Add, 2147483646, 2147483646, 4, "4294967296"},
      {MathOperation::Divide, 2000000000, 3, 0, "666666666.67"},
      {MathOperation::Divide, 2000000000, 3, -1, "666666665.67"},
      {MathOperation::Divide, 2000000001, 4, 0, "500000000.25"},
  };
  for (const Case& c : cases) {
    // The rows run in one loop, so the trace is what tells which of them failed.
    SCOPED_TRACE(::testing::Message() << c.a << " " << Puzzlebox::mathSign(c.op) << " " << c.b << " moved by "
                                      << c.offset);
    EXPECT_EQ(mathAnswerText(c.op, c.a, c.b, c.offset), c.text);
  }
}

// A question's text taken apart again. The sign is a string because the multiplication and
// division signs take two bytes each in UTF-8.
struct Parsed {
  int a = 0, b = 0;
  std::string sign;
};

// Splits on whitespace, so the operands and the sign must stand apart: "7 + 9" gives 7, "+" and 9.
Parsed parse(const std::string& question) {
  std::istringstream in(question);
  Parsed p;
  in >> p.a >> p.sign >> p.b;
  // Reading the last number must run into the end of the text, so anything after it, even one
  // space, fails the check. It is an EXPECT because an ASSERT can't be used in a function that
  // returns a value.
  EXPECT_TRUE(in && in.eof()) << "not \"a sign b\": " << question;
  return p;
}

// The correct value, worked out apart from the generator (nearbyint rounds halves to even).
double expectedValue(const Parsed& p) {
  // The sums, differences and products here are worked out in int. That is enough for the initial
  // settings, where the largest product is 98 * 98 = 9604; a test with much larger ranges has to
  // widen first, as LargeRangesKeepAnswersExactAndApart does.
  if (p.sign == "+") return p.a + p.b;
  if (p.sign == "-") return p.a - p.b;
  if (p.sign == "\xC3\x97") return p.a * p.b;
  // Multiplying by 100.0 before dividing keeps the calculation in double: 5 / 8 becomes 62.5
  // hundredths, rounds to 62 and gives 0.62.
  if (p.sign == "\xC3\xB7") return std::nearbyint(p.a * 100.0 / p.b) / 100.0;
  ADD_FAILURE() << "unknown sign " << p.sign;
  return 0;
}

// Generates into an empty list from a fixed seed, so a failing test fails again with the same
// questions. The check on the result matters to callers that only loop over the list: after a
// refusal the list is empty and their loops would check nothing.
std::vector<Question> generate(const MathQuestionSettings& s, uint64_t seed = 7) {
  ls::Random random(seed);
  std::vector<Question> list;
  auto r = createMathQuestions(s, random, list);
  EXPECT_TRUE(r.ok()) << r.error;
  return list;
}

TEST(MathQuestions, InitialSettingsMakeTenLevels) {
  const auto list = generate({});
  ASSERT_EQ(list.size(), 100u);
  std::set<std::string> signsFrom30;
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(list[i].question);
    const Question& q = list[i];
    // Ten questions make a level and this level counts from 0: questions 1 to 10 are level 0,
    // questions 91 to 100 level 9.
    const int level = static_cast<int>(i / 10);
    const Parsed p = parse(q.question);
    const int top = 9 + 10 * level - 1;  // level 1: 1-8, level 2: 1-18, level 10: 1-98
    EXPECT_GE(p.a, 1);
    EXPECT_LE(p.a, top);
    EXPECT_GE(p.b, 1);
    EXPECT_LE(p.b, top);
    // The operation thresholds are compared with the question's number counted from 1, not with
    // its level, in spite of their names. Index 18 is question 19 and may not multiply yet; index
    // 19 is question 20 and may.
    const int number = static_cast<int>(i) + 1;
    if (number < 10) {
      EXPECT_EQ(p.sign, "+");
    }
    if (number < 20) {
      EXPECT_NE(p.sign, "\xC3\x97");
    }
    if (number < 30) {
      EXPECT_NE(p.sign, "\xC3\xB7");
    } else {
      signsFrom30.insert(p.sign);
    }

    // Bonus runs from 100 to 1000 and time from 5 to 23 over the ten levels. These are small whole
    // numbers, which a float holds exactly, so plain equality works.
    EXPECT_EQ(q.bonus, 100.0f + 100.0f * static_cast<float>(level));
    EXPECT_EQ(q.time, 5.0f + 2.0f * static_cast<float>(level));

    ASSERT_EQ(q.answers.size(), 4u);
    const double value = expectedValue(p);
    EXPECT_TRUE(q.answers[0].isCorrect);
    EXPECT_NEAR(std::stod(q.answers[0].answer), value, 1e-9);
    // Wrong answer j lies j * j away from the correct one, on either side: for 12 they are 11 or
    // 13, then 8 or 16, then 3 or 21. The distances differ, so no two answers of a question can be
    // equal. For a quotient the distance is measured from the rounded value.
    for (int j = 1; j < 4; ++j) {
      EXPECT_FALSE(q.answers[static_cast<std::size_t>(j)].isCorrect);
      EXPECT_NEAR(std::fabs(std::stod(q.answers[static_cast<std::size_t>(j)].answer) - value), j * j, 1e-9);
    }
  }
  // From question 30 on all four operations are allowed, and 71 draws with the fixed seed are
  // expected to show each of them.
  EXPECT_EQ(signsFrom30.size(), 4u);
  // Subtraction is possible from question 10 on: it shows up in the second level.
  bool subtraction = false;
  // Index 9 is question 10, the first that may subtract; the search ends with question 30.
  for (std::size_t i = 9; i < 30; ++i) subtraction = subtraction || parse(list[i].question).sign == "-";
  EXPECT_TRUE(subtraction);
}

// The upper end of a range is exclusive: a range of 5 draws 1 to 4, and the second level's 5 + 10
// = 15 draws 1 to 14. With 400 questions a level there are 800 draws, enough for each number to
// turn up.
TEST(MathQuestions, NumbersCoverTheWholeRangeOfEachLevel) {
  MathQuestionSettings s;
  s.totalLevels = 2;
  s.questionsPerLevel = 400;
  s.numbersRange = 5;
  s.numbersRangeIncrease = 10;
  const auto list = generate(s);
  std::map<int, std::set<int>> seen;  // level -> numbers drawn
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Parsed p = parse(list[i].question);
    seen[static_cast<int>(i / 400)].insert({p.a, p.b});
  }
  EXPECT_EQ(seen[0], (std::set<int>{1, 2, 3, 4}));
  // Fourteen different numbers with 1 as the smallest and 14 as the largest leave no room for a
  // gap.
  EXPECT_EQ(seen[1].size(), 14u);
  EXPECT_EQ(*seen[1].begin(), 1);
  EXPECT_EQ(*seen[1].rbegin(), 14);
}

// Large ranges: the correct answer is the exact product and no two answers of a question read the same.
TEST(MathQuestions, LargeRangesKeepAnswersExactAndApart) {
  MathQuestionSettings s;
  s.totalLevels = 1;
  s.questionsPerLevel = 300;
  s.numbersRange = 6000;
  // Only multiplication is left on: the other thresholds lie one past the 300 questions. Operands
  // go up to 5999 and products up to 35988001, beyond 16777216, where a float starts to skip whole
  // numbers and answers 1 apart could read the same.
  s.useMultiplicationAtLevel = 1;
  s.useAdditionAtLevel = 301;
  s.useSubtractionAtLevel = 301;
  s.useDivisionAtLevel = 301;
  for (const Question& q : generate(s)) {
    SCOPED_TRACE(q.question);
    const Parsed p = parse(q.question);
    // The cast comes before the multiplication, so the product is worked out in 64 bits and would
    // stay exact for wider ranges too.
    EXPECT_EQ(q.answers[0].answer, std::to_string(static_cast<std::int64_t>(p.a) * p.b));
    // A set keeps equal texts once, so a repeated answer makes it smaller than the answer list.
    std::set<std::string> texts;
    for (const auto& a : q.answers) texts.insert(a.answer);
    EXPECT_EQ(texts.size(), q.answers.size());
  }
}

TEST(MathQuestions, EdgeSettings) {
  MathQuestionSettings one;
  one.totalLevels = 1;
  one.questionsPerLevel = 5;
  one.answersPerQuestion = 1;
  for (const Question& q : generate(one)) {
    ASSERT_EQ(q.answers.size(), 1u);
    EXPECT_TRUE(q.answers[0].isCorrect);
  }

  // The second level's range is 2 - 1 = 1. With ten questions in all, a subtraction threshold of
  // 11 leaves only addition, since the initial thresholds for multiplication and division are
  // higher still.
  MathQuestionSettings tiny = one;  // a range of 1 or 2 always draws 1
  tiny.numbersRange = 2;
  tiny.numbersRangeIncrease = -1;
  tiny.totalLevels = 2;
  tiny.useSubtractionAtLevel = 11;
  for (const Question& q : generate(tiny)) EXPECT_EQ(q.question, "1 + 1");

  MathQuestionSettings division = one;  // only division, from the first question on
  // One past the five questions, so addition is never allowed; the initial thresholds of
  // subtraction and multiplication are already out of reach.
  division.useAdditionAtLevel = 6;
  division.useDivisionAtLevel = 1;
  for (const Question& q : generate(division)) EXPECT_EQ(parse(q.question).sign, "\xC3\xB7");
}

TEST(MathQuestions, SameSeedSameList) {
  // Flattens question and answer texts into one list, so a difference in the wrong answers counts
  // as well as one in the operands.
  auto texts = [](uint64_t seed) {
    std::vector<std::string> out;
    for (const Question& q : generate({}, seed)) {
      out.push_back(q.question);
      for (auto& a : q.answers) out.push_back(a.answer);
    }
    return out;
  };
  EXPECT_EQ(texts(3), texts(3));
  EXPECT_NE(texts(3), texts(4));
}

// Settings that make no list are refused: the list stays and the reason names the setting.
TEST(MathQuestions, RefusalsKeepTheList) {
  // Each case changes the initial settings through a lambda without captures, which converts to a
  // plain function pointer. The reason only has to contain the given text.
  struct Case {
    const char* name;
    void (*change)(MathQuestionSettings&);
    const char* says;
  };
  // The limits are checked on products: 1000 * 1000 questions, 100 * 20000 answers, and for the
  // range 9 + 9 * 300000000 = 2700000009, as ten levels raise it nine times.
  const Case cases[] = {
      {"every threshold above 1",
       [](MathQuestionSettings& s) { s.useAdditionAtLevel = 2; },
       "question 1 has no operation: useAdditionAtLevel 2, useSubtractionAtLevel 10, useMultiplicationAtLevel 20, "
       "useDivisionAtLevel 30"},
      {"no levels", [](MathQuestionSettings& s) { s.totalLevels = 0; }, "totalLevels is 0"},
      {"negative questions per level", [](MathQuestionSettings& s) { s.questionsPerLevel = -3; },
       "questionsPerLevel is -3"},
      {"no answers", [](MathQuestionSettings& s) { s.answersPerQuestion = 0; }, "answersPerQuestion is 0"},
      {"too many questions", [](MathQuestionSettings& s) { s.totalLevels = s.questionsPerLevel = 1000; },
       "make 1000000 questions"},
      {"too many answers", [](MathQuestionSettings& s) { s.answersPerQuestion = 20000; }, "make 2000000 answers"},
      {"range past 32 bits", [](MathQuestionSettings& s) { s.numbersRangeIncrease = 300000000; },
       "numbersRange 9 with numbersRangeIncrease 300000000 reaches 2700000009"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MathQuestionSettings s;
    c.change(s);
    // The list starts with a marked entry, so clearing it and overwriting it would both be
    // noticed.
    std::vector<Question> list(1);
    list[0].question = "kept";
    ls::Random random(1);
    auto r = createMathQuestions(s, random, list);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].question, "kept");
  }
}

// The thresholds are held between 1 and the number of questions, here 10 * 10 = 100. When there
// are no questions the lower bound wins, so the result is 1 and not 0.
TEST(MathQuestions, ThresholdsClampToTheNumberOfQuestions) {
  MathQuestionSettings s;
  s.useAdditionAtLevel = -5;
  s.useSubtractionAtLevel = 0;
  s.useMultiplicationAtLevel = 500;
  s.useDivisionAtLevel = 100;
  Puzzlebox::clampOperationThresholds(s);
  EXPECT_EQ(s.useAdditionAtLevel, 1);
  EXPECT_EQ(s.useSubtractionAtLevel, 1);
  EXPECT_EQ(s.useMultiplicationAtLevel, 100);
  EXPECT_EQ(s.useDivisionAtLevel, 100);

  MathQuestionSettings none;  // no questions: everything goes to 1
  none.totalLevels = 0;
  Puzzlebox::clampOperationThresholds(none);
  EXPECT_EQ(none.useDivisionAtLevel, 1);
}

// ---- the component ----

class CategoryMathComponent : public ::testing::Test {
 protected:
  CategoryMathComponent()
      : engine_(ls::EngineConfig{std::filesystem::temp_directory_path(), std::filesystem::temp_directory_path(), 11}) {
    math_ = engine_.createObject("Quiz")->addComponent<CategoryMath>();
  }
  ls::Engine engine_;
  // Points at a component created through engine_; the fixture doesn't delete it.
  CategoryMath* math_;
};

// OnValidate clamps the thresholds on each call here, but makes questions only while
// createQuestions is set. Without it the change is remembered in quizChanged; generating clears
// both flags.
TEST_F(CategoryMathComponent, SettingsChangeClampsAndGeneratesOnlyWhenAsked) {
  math_->useSubtractionAtLevel = 0;
  math_->useDivisionAtLevel = 500;
  math_->OnValidate();
  EXPECT_EQ(math_->useSubtractionAtLevel, 1);
  EXPECT_EQ(math_->useDivisionAtLevel, 100);
  EXPECT_TRUE(math_->quizChanged);
  EXPECT_TRUE(math_->questions.empty());

  math_->createQuestions = true;
  math_->OnValidate();
  EXPECT_EQ(math_->questions.size(), 100u);
  EXPECT_FALSE(math_->quizChanged);
  EXPECT_FALSE(math_->createQuestions);
}

TEST_F(CategoryMathComponent, StartRegeneratesOnlyAfterAnUnappliedChange) {
  math_->totalLevels = 2;
  math_->OnValidate();  // changed, not generated
  // The first frame starts the component, which sees quizChanged and generates 2 levels of 10
  // questions.
  engine_.frame();
  EXPECT_EQ(math_->questions.size(), 20u);
  EXPECT_FALSE(math_->quizChanged);

  // A shipped scene: the stored list is what the round uses.
  auto* stored = engine_.createObject("Stored")->addComponent<CategoryMath>();
  // OnValidate isn't called on this component, so no change is pending. Three entries can't be
  // mistaken for a generated list of 100.
  stored->questions.resize(3);
  engine_.frame();
  EXPECT_EQ(stored->questions.size(), 3u);
}

TEST_F(CategoryMathComponent, ByNameCallsAndRefusalLogged) {
  auto r = engine_.invoke(*math_, "CreateQuestions", {});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(math_->questions.size(), 100u);
  const std::string first = math_->questions[0].question;

  // Multiplication and division start at 20 and 30, so with these two at 3 nothing is allowed for
  // question 1 and generation is refused.
  math_->useAdditionAtLevel = 3;
  math_->useSubtractionAtLevel = 3;
  math_->createQuestions = true;
  r = engine_.invoke(*math_, "OnValidate", {});
  // The call itself succeeds although no questions were made; the refusal appears only in the log.
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(math_->questions.size(), 100u);
  // A new list would also have 100 entries, so the size alone wouldn't show that the old one was
  // kept.
  EXPECT_EQ(math_->questions[0].question, first);
  EXPECT_TRUE(engine_.log().contains("quiz: [Quiz] CategoryMath: no questions made, the list is kept: question 1 has "
                                     "no operation: useAdditionAtLevel 3, useSubtractionAtLevel 3"));
}

}  // namespace
