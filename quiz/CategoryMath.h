#pragma once
// Arithmetic questions made from a few settings: levels of questions whose numbers, bonus and time
// grow level by level, with addition, subtraction, multiplication and division allowed from given
// question numbers on. Each question has one correct answer (the first) and wrong answers at
// result ± 1, ± 4, ± 9, ...
//
// Making the list is an authoring step: the designer edits the settings (OnValidate) and switches
// `createQuestions` on, and the list is stored with the scene.

#include "platform/core/Component.h"
#include "quiz/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ls {
class Random;
}

namespace Puzzlebox {

// The generator's settings, as the component's fields hold them.
struct MathQuestionSettings {
  int totalLevels = 10;
  int questionsPerLevel = 10;
  int answersPerQuestion = 4;
  int numbersRange = 9;             // numbers of the first level are 1 .. numbersRange - 1
  int bonusPerQuestion = 100;
  int timePerQuestion = 5;
  int numbersRangeIncrease = 10;    // per further level
  int bonusIncrease = 100;
  int timeIncrease = 2;
  // 1-based question numbers (not levels) from which each operation is allowed
  int useAdditionAtLevel = 1;
  int useSubtractionAtLevel = 10;
  int useMultiplicationAtLevel = 20;
  int useDivisionAtLevel = 30;
};

struct [[nodiscard]] MathQuestionsResult {
  std::string error;  // empty on success; else which setting stops the list, and its value
  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Clamp the four operation thresholds into [1, totalLevels × questionsPerLevel].
void clampOperationThresholds(MathQuestionSettings& s);

// Make the list: totalLevels × questionsPerLevel questions. Refused, with `questions` left as it
// was, when the settings make no list: a count below 1, a list past the limits below, number
// ranges past the 32-bit range, or no operation allowed from the first question on.
MathQuestionsResult createMathQuestions(const MathQuestionSettings& s, ls::Random& random,
                                        std::vector<Types::Question>& questions);
inline constexpr std::int64_t kMaxMathQuestions = 100000;  // the authoring sliders reach 20 × 20
inline constexpr std::int64_t kMaxMathAnswers = 1000000;   // in the whole list

enum class MathOperation { Add, Subtract, Multiply, Divide };

// Get the sign shown in a question: "+", "-", "×" or "÷".
[[nodiscard]] const char* mathSign(MathOperation op);

// Get the text of an answer to `a op b`, moved by `offset` (0 for the correct answer): whole
// numbers plain with a hyphen-minus when negative, quotients rounded to hundredths with halves to
// the even one (5 ÷ 8 gives 0.62) and written with at most two decimals. b must not be 0 for ÷.
[[nodiscard]] std::string mathAnswerText(MathOperation op, std::int64_t a, std::int64_t b, std::int64_t offset = 0);

class CategoryMath : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<CategoryMath>& t);

  // category chooser
  std::string categoryName;
  ls::SpriteRef categoryIcon;
  ls::Color categoryColor = ls::Color::red();
  // settings (see MathQuestionSettings)
  static constexpr MathQuestionSettings kDefaults{};
  int totalLevels = kDefaults.totalLevels;
  int questionsPerLevel = kDefaults.questionsPerLevel;
  int answersPerQuestion = kDefaults.answersPerQuestion;  // should not exceed the round controller's answer buttons
  int numbersRange = kDefaults.numbersRange;
  int bonusPerQuestion = kDefaults.bonusPerQuestion;
  int timePerQuestion = kDefaults.timePerQuestion;
  int numbersRangeIncrease = kDefaults.numbersRangeIncrease;
  int bonusIncrease = kDefaults.bonusIncrease;
  int timeIncrease = kDefaults.timeIncrease;
  int useAdditionAtLevel = kDefaults.useAdditionAtLevel;
  int useSubtractionAtLevel = kDefaults.useSubtractionAtLevel;
  int useMultiplicationAtLevel = kDefaults.useMultiplicationAtLevel;
  int useDivisionAtLevel = kDefaults.useDivisionAtLevel;
  bool createQuestions = false;  // authoring switch: generate at the next settings change
  std::vector<Types::Question> questions;

  bool quizChanged = false;  // a setting changed in this run; not stored with the scene

  // lifecycle
  void onStart() override;  // called once; regenerates when a setting changed without a generation

  // authoring
  void OnValidate();       // called after the designer edits a setting: clamp, mark, generate if asked
  void CreateQuestions();  // Replace `questions` with a new list; a refusal is logged and keeps it.

  [[nodiscard]] MathQuestionSettings settings() const;  // Get the settings fields as one record.
  void setSettings(const MathQuestionSettings& s);     // Set the settings fields from one record.
};

}  // namespace Puzzlebox
