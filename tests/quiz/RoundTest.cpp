// The quiz round over the fixture screen: ordering by bonus groups, bonus and lives, turns, marks,
// the question limit, the clock, the climbing score and the end reported once.
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/services/SettingsStore.h"
#include "tests/quiz/QuizTestSupport.h"

#include <filesystem>
#include <functional>

#include <unistd.h>

namespace quiz::test {
namespace {

using Puzzlebox::PZBGameController;

constexpr const char* kResetting = " All questions in the quiz have been asked, \nResetting questions list... ";

TEST_F(Round, BonusGroupsMoveOnAfterEnoughRightAnswers) {
  load([](PZBGameController& q) { q.dontRepeatQuestions = false; });
  EXPECT_EQ(shown(), "Q0");
  right();
  EXPECT_EQ(shown(), "Q1");
  right();
  // Two right in the 100 group: on to the first 200 question.
  EXPECT_EQ(shown(), "Q2");
  EXPECT_EQ(quiz->questionCount, 0);
  // Closed by the second wrong try: it does not count towards the group.
  choose(1);
  choose(2);
  run.seconds(1.2);
  EXPECT_EQ(shown(), "Q3");
  right();
  EXPECT_EQ(shown(), "Q4");
  right();
  // The group is done: past the rest of the 200s to the 300 question.
  EXPECT_EQ(shown(), "Q5");
}

TEST_F(Round, ShuffledListIsAskedInBonusOrder) {
  load([](PZBGameController& q) {
    q.dontRepeatQuestions = false;
    q.randomizeQuestions = true;
    q.questionsPerGroup = 1;
  });
  float last = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(quiz->askingQuestion);
    EXPECT_GT(quiz->bonus, last) << "question " << i << " (" << shown() << ")";
    last = quiz->bonus;
    right();
  }
}

TEST_F(Round, WrongTryHalvesTheBonusAndTheLastWrongTryCostsALife) {
  load([](PZBGameController& q) { q.dontRepeatQuestions = false; });
  choose(1);
  EXPECT_FLOAT_EQ(quiz->bonus, 50);
  EXPECT_EQ(text("Screen/Quiz/Bonus/Text"), "50");
  EXPECT_TRUE(quiz->askingQuestion);
  choose(0);
  run.seconds(1);
  EXPECT_FLOAT_EQ(quiz->players[0].scoreCount, 50);
  EXPECT_EQ(text("Screen/Quiz/PlayersObject/Player1/Score"), "50");
  run.seconds(0.2);

  // Two wrong tries: no score, a life lost, the result shown.
  ASSERT_EQ(shown(), "Q1");
  choose(1);
  choose(2);
  EXPECT_FALSE(quiz->askingQuestion);
  EXPECT_FLOAT_EQ(quiz->bonus, 0);
  EXPECT_FLOAT_EQ(quiz->players[0].scoreCount, 50);
  EXPECT_FLOAT_EQ(quiz->players[0].lives, 2);
  // The wrong answers can no longer be pressed; an answer on a closed question does nothing.
  EXPECT_FALSE(run.canPress("Screen/Quiz/Answer1"));
  quiz->ChooseAnswer(0);
  EXPECT_FLOAT_EQ(quiz->players[0].scoreCount, 50);
}

// An answer counts only while its question is shown and open. The asking routine's waits leave the
// old question's right answer on screen and pressable; a press there does nothing: no second bonus,
// no step of the strip, no question skipped.
TEST_F(Round, PressesBetweenQuestionsDoNotCount) {
  struct Case {
    const char* name;
    std::function<void(PZBGameController&)> setup;
    std::string first;       // the question answered
    double intoTheWait;      // seconds after the right answer
    std::string during;      // the panel's text in the wait
    double rest;             // seconds until the next question shows
    std::string next;
    std::string strip;       // the progress text then
  };
  const std::vector<Case> cases = {
      {"question change",
       [](PZBGameController& q) {
         q.dontRepeatQuestions = false;
         q.questionLimit = 5;
         auto clip = std::make_shared<ls::AnimationClip>(ls::AnimationClip{"QuestionChange", 0.5f});
         q.animationQuestion = clip;
         q.questionObject->addComponent<ls::Animation>()->clip = clip;
       },
       "Q0", 1.05, "Q0", 0.5, "Q1", "2/5"},
      {"all questions asked",
       [](PZBGameController& q) {
         q.questions = {question("A", 100)};
         q.questionLimit = 0;
       },
       "A", 1.1, kResetting, 2.2, "A", "0/0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.setup);
    run.seconds(0.5);  // past the first question's change
    ASSERT_EQ(shown(), c.first);
    choose(0);
    run.seconds(c.intoTheWait);
    ASSERT_EQ(shown(), c.during);
    ASSERT_TRUE(quiz->askingQuestion);
    ASSERT_TRUE(run.canPress("Screen/Quiz/Answer0"));
    choose(0);
    EXPECT_FLOAT_EQ(quiz->players[0].scoreCount, 100);
    run.seconds(c.rest);
    EXPECT_EQ(shown(), c.next);
    EXPECT_EQ(text("Screen/Quiz/ProgressObject/Text"), c.strip);
    EXPECT_FLOAT_EQ(quiz->players[0].scoreCount, 100);
    EXPECT_FALSE(run.find("Screen/Victory")->activeInHierarchy());
  }
}

TEST_F(Round, TwoPlayersTakeTurns) {
  load([](PZBGameController& q) {
    q.dontRepeatQuestions = false;
    q.numberOfPlayers = 2;
  });
  EXPECT_EQ(quiz->questionsPerGroup, 4);
  EXPECT_TRUE(run.find("Screen/Quiz/PlayersObject/Player2")->activeInHierarchy());
  EXPECT_EQ(text("Screen/Quiz/PlayersObject/Player2/Name"), "Ben");
  EXPECT_EQ(quiz->currentPlayer, 0);
  right();
  EXPECT_EQ(quiz->currentPlayer, 1);
  // A wrong try that leaves the question open passes the turn too.
  choose(1);
  EXPECT_EQ(quiz->currentPlayer, 0);
  choose(0);  // player 0 takes the halved bonus of player 1's question
  EXPECT_FLOAT_EQ(quiz->players[0].scoreCount, 150);
  EXPECT_FLOAT_EQ(quiz->players[1].scoreCount, 0);
  run.seconds(1.2);
  EXPECT_EQ(quiz->currentPlayer, 1);
  // A group of two players needs four right answers: the 200s simply follow in list order.
  EXPECT_EQ(quiz->questionCount, 2);
  EXPECT_EQ(shown(), "Q2");
}

TEST_F(Round, MorePlayersThanPanelsAreCutDown) {
  load([](PZBGameController& q) { q.numberOfPlayers = 4; });
  EXPECT_EQ(quiz->numberOfPlayers, 2);
  EXPECT_EQ(quiz->questionsPerGroup, 8);  // computed before the lowering
}

TEST_F(Round, EmptyListOrNoGroupSizeNeverHangs) {
  // Sorting off and no questions: the group size becomes 0.
  load([](PZBGameController& q) {
    q.questions.clear();
    q.sortQuestions = false;
  });
  EXPECT_EQ(quiz->questionsPerGroup, 0);
  EXPECT_EQ(shown(), kResetting);
  run.seconds(2.1);
  EXPECT_TRUE(run.find("Screen/Victory")->activeInHierarchy());
  EXPECT_EQ(logCount("ads: show-interstitial 3"), 1);
}

TEST_F(Round, GroupSizeZeroInTheSceneMovesOnEachRightAnswer) {
  load([](PZBGameController& q) {
    q.dontRepeatQuestions = false;
    q.questionsPerGroup = 0;
  });
  EXPECT_EQ(shown(), "Q0");
  right();
  EXPECT_EQ(shown(), "Q2");
  right();
  EXPECT_EQ(shown(), "Q5");
  right();
  EXPECT_TRUE(run.find("Screen/Victory")->activeInHierarchy());
}

TEST_F(Round, FirstQuestionSkipsIntoTheList) {
  // 1-based; a number before the first (a slip in the scene) starts at the first, not at nothing.
  for (auto [first, question] : {std::pair{5, "Q4"}, {1, "Q0"}, {0, "Q0"}, {-3, "Q0"}}) {
    SCOPED_TRACE(first);
    load([first = first](PZBGameController& q) {
      q.dontRepeatQuestions = false;
      q.sortQuestions = false;
      q.firstQuestion = first;
    });
    EXPECT_EQ(shown(), question);
  }
}

TEST_F(Round, FollowupWaitsForATap) {
  load([](PZBGameController& q) {
    q.dontRepeatQuestions = false;
    q.quizFollowup = "Well done";
  });
  choose(0);
  EXPECT_EQ(shown(), "Well done");
  run.seconds(3);
  EXPECT_EQ(shown(), "Well done");
  ASSERT_TRUE(run.press("Screen/Quiz/Question"));
  run.seconds(1.2);
  EXPECT_EQ(shown(), "Q1");
}

TEST_F(Round, RightAnswerKeepsTheFocusBeforeItsHideAnimation) {
  load([](PZBGameController& q) {
    q.dontRepeatQuestions = false;
    q.animationHide = ls::makeAnimationClip("Hide", 0.3f);
  });
  auto* events = run.get<ls::EventSystem>("EventSystem");
  auto* anim = run.get<ls::Animation>("Screen/Quiz/Answer0");
  choose(0);
  EXPECT_EQ(events->currentSelected(), run.find("Screen/Quiz/Answer0"));
  run.seconds(0.4);
  EXPECT_FALSE(anim->IsPlaying("Hide"));
  run.seconds(0.2);
  EXPECT_TRUE(anim->IsPlaying("Hide"));
}

TEST_F(Round, TouchesStillAnswerWithoutTheKeyboardModule) {
  load([](PZBGameController& q) { q.dontRepeatQuestions = false; });
  run.get<ls::StandaloneInputModule>("EventSystem")->setEnabled(false);
  run.engine().input().setTouchCount(1);
  choose(0);
  EXPECT_FLOAT_EQ(quiz->players[0].scoreCount, 100);
  EXPECT_FALSE(quiz->keyboardControls);
}

TEST_F(Round, TouchWinsOverArrowKeysInTheSameFrame) {
  load([](PZBGameController&) {});
  run.engine().input().setAxis("Horizontal", 1);
  run.engine().input().setTouchCount(1);
  run.frames(1);
  EXPECT_FALSE(quiz->keyboardControls);
  run.engine().input().setTouchCount(0);
  run.frames(1);
  EXPECT_TRUE(quiz->keyboardControls);
}

// ---- marks ----

TEST(RoundMarks, AskedQuestionsAreSkippedInALaterRunUntilAllWereAsked) {
  const auto dir = std::filesystem::temp_directory_path() / ("lifesim-quiz-marks-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // One run of the game: the screen with three questions of one bonus, in list order.
  auto start = [](ls::Runner& run) {
    ASSERT_TRUE(run.loadScene(fixture("round.json")).ok());
    auto* q = run.get<PZBGameController>("Screen/Quiz");
    q->sortQuestions = false;
    q->questions = {question("A", 100), question("B", 100), question("C", 100)};
    run.frames(2);
  };
  auto shown = [](ls::Runner& run) { return run.get<ls::Text>("Screen/Quiz/Question/Text")->text; };
  auto right = [](ls::Runner& run) {
    ASSERT_TRUE(run.press("Screen/Quiz/Answer0"));
    run.seconds(1.2);
  };
  {
    ls::Runner first({.dataDir = dir});
    start(first);
    EXPECT_EQ(shown(first), "A");
    EXPECT_EQ(first.engine().settings().getInt("A"), 1);
  }
  {
    ls::Runner second({.dataDir = dir});
    start(second);
    EXPECT_EQ(shown(second), "B");  // A was asked in the first run
    right(second);
    EXPECT_EQ(shown(second), "C");
    right(second);
    // Past the end outside a group change: the marks go and the list starts over.
    EXPECT_EQ(shown(second), kResetting);
    EXPECT_FALSE(second.engine().settings().hasKey("A"));
    second.seconds(1.7);
    EXPECT_EQ(shown(second), kResetting);
    second.seconds(0.2);
    EXPECT_EQ(shown(second), "A");
  }
  std::filesystem::remove_all(dir);
}

TEST_F(Round, GroupChangePastTheEndWins) {
  load([](PZBGameController& q) { q.questions = {question("A", 100), question("B", 100)}; });
  right();
  right();
  EXPECT_TRUE(run.find("Screen/Victory")->activeInHierarchy());
}

// ---- limit and end ----

TEST_F(Round, QuestionLimitShowsTheFourthBrieflyThenWinsOnce) {
  load([](PZBGameController& q) {
    q.dontRepeatQuestions = false;
    q.questionLimit = 3;
  });
  auto* strip = run.find("Screen/Quiz/ProgressObject");
  // Template, three numbered tabs, then the strip's text.
  ASSERT_EQ(strip->childCount(), 5u);
  EXPECT_EQ(text("Screen/Quiz/ProgressObject/Text"), "1/3");
  EXPECT_EQ(strip->child(4)->name(), "Text");
  choose(1);
  EXPECT_EQ(strip->child(1)->getComponent<ls::Image>()->color, ls::Color::red());
  choose(0);
  EXPECT_EQ(strip->child(1)->getComponent<ls::Image>()->color, ls::Color::green());
  run.seconds(1.2);
  right();
  right();
  // The fourth question shows for one frame, then the victory.
  EXPECT_TRUE(run.find("Screen/Victory")->activeInHierarchy());
  EXPECT_EQ(shown(), "Q3");
  EXPECT_EQ(text("Screen/Quiz/ProgressObject/Text"), "4/3");
  EXPECT_FALSE(run.find("Screen/Quiz")->activeInHierarchy());
  run.seconds(3);
  EXPECT_EQ(logCount("won"), 1);
  EXPECT_EQ(logCount("ads: show-interstitial 3"), 1);
  EXPECT_EQ(logCount("ads: show-interstitial 4"), 0);
}

TEST_F(Round, LastLifeLostEndsTheRoundAsAFailureOnce) {
  load([](PZBGameController& q) {
    q.dontRepeatQuestions = false;
    q.lives = 1;
  });
  choose(1);
  choose(2);
  run.seconds(3);
  EXPECT_TRUE(run.find("Screen/GameOver")->activeInHierarchy());
  EXPECT_EQ(logCount("lost"), 1);
  EXPECT_EQ(logCount("ads: show-interstitial 4"), 1);
  EXPECT_EQ(logCount("ads: show-interstitial 3"), 0);
}

TEST_F(Round, NoEndCanvasMeansNoReport) {
  load([](PZBGameController& q) {
    q.dontRepeatQuestions = false;
    q.lives = 1;
    q.gameOverCanvas = nullptr;
  });
  choose(1);
  choose(2);
  run.seconds(3);
  EXPECT_TRUE(quiz->isGameOver);
  EXPECT_EQ(logCount("ads: show-interstitial"), 0);
}

// ---- clock ----

TEST_F(Round, PerQuestionClockDrainsShowsWholeSecondsAndTimesOut) {
  load([](PZBGameController& q) {
    q.dontRepeatQuestions = false;
    q.quizTime = 5;
  });
  auto* bar = run.get<ls::Image>("Screen/Quiz/TimerIcon/Bar");
  EXPECT_EQ(text("Screen/Quiz/TimerIcon/Text"), "5");
  std::vector<std::string> seen;
  for (int s = 1; s <= 4; ++s) {
    run.seconds(1);
    seen.push_back(text("Screen/Quiz/TimerIcon/Text"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"4", "3", "2", "1"}));
  EXPECT_NEAR(bar->fillAmount(), quiz->timeLeft / 5, 1e-4);
  EXPECT_NEAR(bar->fillAmount(), 0.2f, 0.02f);
  run.seconds(1.05);
  // Timed out: a life lost, the result shown, the clock empty and its text gone.
  EXPECT_FALSE(quiz->timerRunning);
  EXPECT_FLOAT_EQ(quiz->players[0].lives, 2);
  EXPECT_EQ(text("Screen/Quiz/TimerIcon/Text"), "");
  EXPECT_TRUE(run.get<ls::Animation>("Screen/Quiz/TimerIcon")->IsPlaying("TimeUp"));
  // The bar refills while the result and reset run.
  run.seconds(0.3);
  EXPECT_GT(bar->fillAmount(), 0.9f);
}

TEST_F(Round, WithoutTimerDisplaysQuestionsNeverTimeOut) {
  load([](PZBGameController& q) {
    q.dontRepeatQuestions = false;
    q.quizTime = 1;
    q.gameObject().find("TimerIcon")->setName("Clock");
  });
  run.seconds(3);
  EXPECT_TRUE(quiz->askingQuestion);
  EXPECT_EQ(shown(), "Q0");
}

TEST_F(Round, GlobalClockEndsTheRound) {
  load([](PZBGameController& q) {
    q.dontRepeatQuestions = false;
    q.globalTime = 3;
    q.timeBonus = 2;
  });
  choose(0);  // 0.05 s used, 2 s back: the clock grows past its start
  EXPECT_NEAR(quiz->globalTime, 4.95f, 0.05f);
  EXPECT_NEAR(quiz->timeLeft, quiz->globalTime, 1e-5);
  run.seconds(1.2);
  EXPECT_EQ(text("Screen/Quiz/TimerIcon/Text"), "5");
  EXPECT_TRUE(quiz->askingQuestion);
  run.seconds(5);
  EXPECT_TRUE(run.find("Screen/GameOver")->activeInHierarchy());
  EXPECT_EQ(logCount("ads: show-interstitial 4"), 1);
}

// ---- score and lives ----

TEST_F(Round, ScoreDisplayClimbsInWholeStepsToTheScore) {
  load([](PZBGameController& q) { q.dontRepeatQuestions = false; });
  choose(0);
  std::vector<float> steps{quiz->players[0].score};
  for (int f = 0; f < 3; ++f) {
    run.frames(1);
    steps.push_back(quiz->players[0].score);
  }
  EXPECT_EQ(steps[0], 17);
  EXPECT_EQ(steps[1], 31);
  run.seconds(2);
  EXPECT_EQ(quiz->players[0].score, 100);
  EXPECT_EQ(text("Screen/Quiz/PlayersObject/Player1/Score"), "100");
}

TEST_F(Round, ScoreVictoryComesWhenTheDisplayReachesIt) {
  load([](PZBGameController& q) {
    q.dontRepeatQuestions = false;
    q.scoreToVictory = 300;
    q.quizBonus = 300;
  });
  choose(0);
  EXPECT_FALSE(quiz->isGameOver);
  int frames = 0;
  while (quiz->players[0].score < 300 && frames < 200) {
    run.frames(1);
    ++frames;
  }
  ASSERT_LT(frames, 200);
  EXPECT_GT(frames, 5);
  EXPECT_TRUE(quiz->isGameOver);  // the frame the display got there
  run.seconds(3);
  EXPECT_EQ(logCount("ads: show-interstitial 3"), 1);
}

TEST_F(Round, LivesBarWidthFollowsTheLives) {
  load([](PZBGameController& q) { q.dontRepeatQuestions = false; });
  EXPECT_FLOAT_EQ(quiz->livesBarWidth, 32);
  auto* bar = run.get<ls::RectTransform>("Screen/Quiz/PlayersObject/Player1/Lives");
  choose(1);
  choose(2);
  run.frames(1);
  const float first = bar->size().x;
  EXPECT_LT(first, 96);
  EXPECT_GT(first, 64);
  run.seconds(2);
  EXPECT_NEAR(bar->size().x, 64, 0.5f);
}

}  // namespace
}  // namespace quiz::test
