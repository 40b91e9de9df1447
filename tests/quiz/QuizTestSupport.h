#pragma once
// The quiz screen fixture for round tests: tests/scenarios/quiz/fixtures/round.json, a screen with
// four answer buttons (answer 0 is the right one), a per-question clock, a progress strip and two
// player panels. Tests change the controller's fields between loading and the first frame.

#include "app/Runner.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "quiz/PZBGameController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace quiz::test {

inline std::string fixture(const std::string& name) {
  return std::string(LIFESIM_TEST_DATA_DIR) + "/scenarios/quiz/fixtures/" + name;
}

// A question with `answers` answers of which the first is right.
inline Puzzlebox::Types::Question question(std::string text, float bonus, float time = 10, int answers = 4) {
  Puzzlebox::Types::Question q;
  q.question = std::move(text);
  q.bonus = bonus;
  q.time = time;
  for (int k = 0; k < answers; ++k) q.answers.push_back({k == 0 ? "right" : "wrong", nullptr, nullptr, k == 0});
  return q;
}

class Round : public ::testing::Test {
 protected:
  explicit Round(ls::RunnerOptions options = {}) : run(std::move(options)) {}

  // Load the screen; `before` changes the controller before its first frame.
  template <class F>
  void load(F&& before) {
    ASSERT_TRUE(run.loadScene(fixture("round.json")).ok());
    quiz = run.get<Puzzlebox::PZBGameController>("Screen/Quiz");
    ASSERT_TRUE(quiz);
    before(*quiz);
    run.frames(2);
  }

  [[nodiscard]] std::string text(const std::string& path) const {
    auto* t = run.get<ls::Text>(path);
    return t ? t->text : "<no text at " + path + ">";
  }
  [[nodiscard]] std::string shown() const { return text("Screen/Quiz/Question/Text"); }

  // Press answer button k as a person would.
  void choose(int k) { ASSERT_TRUE(run.press("Screen/Quiz/Answer" + std::to_string(k))) << "answer " << k; }
  // Answer right, then wait out the result and the reset (the right answer keeps the focus 0.5 s).
  void right() {
    choose(0);
    run.seconds(1.2);
  }

  // Count the log lines that hold `part`.
  [[nodiscard]] int logCount(std::string_view part) {
    const auto& lines = run.engine().log().lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const ls::LogLine& l) {
      return l.text.find(part) != std::string::npos;
    }));
  }

  ls::Runner run;
  Puzzlebox::PZBGameController* quiz = nullptr;
};

}  // namespace quiz::test
