// The shipped quiz categories played to the end through the quiz's menu scene, every answer right:
// each round asks as many questions as its limit says, the strip counting them, before it is won.
#include "app/Runner.h"
#include "platform/ui/Text.h"
#include "quiz/PZBGameController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Played {
  std::vector<std::string> strips;  // the progress text at each right answer
  bool won = false;
};

// Answer every question right, as a person pressing the right button, until the round ends.
Played playRight(ls::Runner& run, const std::string& screen) {
  auto* quiz = run.get<Puzzlebox::PZBGameController>(screen + "/Quiz");
  ls::GameObject* victory = run.find(screen + "/VictoryCanvas");
  Played played;
  if (!quiz || !victory) {
    ADD_FAILURE() << "no quiz screen at " << screen;
    return played;
  }
  // A question past the limit shows for a frame as the round ends: it takes no answer.
  auto open = [quiz] { return quiz->timerRunning && !quiz->isGameOver; };
  for (int asked = 0; asked < 40; ++asked) {
    // Until the next question takes answers, or the round is over.
    for (int f = 0; f < 600 && !open() && !victory->activeInHierarchy(); ++f) run.frames(1);
    if (victory->activeInHierarchy()) {
      played.won = true;
      return played;
    }
    if (!open()) break;
    const auto& answers = quiz->questions.at(static_cast<std::size_t>(quiz->currentQuestion)).answers;
    int right = -1;
    for (int k = 0; k < static_cast<int>(answers.size()) && k < 4; ++k)
      if (answers[static_cast<std::size_t>(k)].isCorrect) right = k;
    if (right < 0) {
      ADD_FAILURE() << "no right answer on a button for " << quiz->questions[quiz->currentQuestion].question;
      break;
    }
    auto* strip = run.get<ls::Text>(screen + "/Quiz/ProgressObject/Text");
    played.strips.push_back(strip ? strip->text : "");
    std::string why;
    if (!run.press(screen + "/Quiz/Answer" + std::to_string(right), &why)) {
      ADD_FAILURE() << why;
      break;
    }
    run.seconds(0.1);
  }
  return played;
}

TEST(ShippedQuizRound, EveryCategoryOfTheMenuPlaysItsQuestionLimit) {
  for (const char* category : {"General", "Math"}) {
    SCOPED_TRACE(category);
    ls::Runner run;
    ASSERT_TRUE(run.loadScene("CS_StartMenu").ok());
    run.frames(2);
    ASSERT_TRUE(run.press(std::string("QuizMenu/Menu/CategoryGrid/") + category));
    const Played played = playRight(run, "QuizScreen");
    EXPECT_TRUE(played.won);
    EXPECT_EQ(played.strips, (std::vector<std::string>{"1/5", "2/5", "3/5", "4/5", "5/5"}));
  }
}

}  // namespace
