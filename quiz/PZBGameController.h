#pragma once
// The quiz round controller: orders a question list, asks one question at a time on its answer
// buttons, times and scores the answers, keeps the players' lives and turns in hot-seat play, and
// ends the round with a game over or a victory that it reports to the game flow's GameManager on
// the object in `GM`.
//
// The work is split by topic: PZBGameController.cpp (start, StartGame, ordering, asking, showing),
// PZBGameControllerAnswers.cpp (ChooseAnswer, result, follow-up, reset, reveal, the end routines,
// sounds and pictures), PZBGameControllerFrame.cpp (the per-frame update, clock, score, lives and
// players).

#include "platform/anim/Animation.h"
#include "platform/core/Assets.h"
#include "platform/ui/Button.h"
#include "platform/core/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "quiz/QuestionFile.h"
#include "quiz/Types.h"

#include <string>
#include <vector>

namespace Puzzlebox {

namespace Types {
class PZBDynamicXML;
}

class PZBGameController : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<PZBGameController>& t);

  ls::Ref<ls::EventSystem> eventSystem;       // the scene's UI event system (keyboard play)
  ls::Ref<Types::PZBDynamicXML> dynamicXML;   // found at round start
  std::string currentCategory;                // name of the category being played; not shown

  // players
  std::vector<Types::Player> players;
  ls::Ref<ls::GameObject> GM;                 // carries the game flow's GameManager
  int currentPlayer = 0;
  bool playInTurns = true;
  float lives = 3;                            // each player starts with these
  float livesBarWidth = 128;                  // width of one life on a lives bar
  int numberOfPlayers = 4;
  ls::Ref<ls::GameObject> playersObject;      // "PlayersObject": child k is player k's panel

  // question panel and answers
  ls::Ref<ls::GameObject> questionObject;     // children Text, ButtonContinue, Image, Video, ButtonPlaySound
  ls::Ref<ls::GameObject> imageObject;        // the panel's "Image"
  ls::Ref<ls::GameObject> videoObject;        // the panel's "Video"; only ever hidden
  std::vector<ls::Ref<ls::GameObject>> answerObjects;  // answer object k calls ChooseAnswer(k)
  bool randomizeAnswers = true;

  // questions
  std::vector<Types::Question> questions;
  int firstQuestion = 1;                      // 1-based
  int currentQuestion = -1;
  bool askingQuestion = false;
  bool randomizeQuestions = true;
  bool sortQuestions = true;                  // by bonus, asked in bonus groups
  bool dontRepeatQuestions = true;            // marks in the settings store under the question's text
  int questionsPerGroup = 2;                  // correct answers before the next higher bonus group
  int defaultQuestionsPerGroup = 0;           // as set in the scene, kept at start
  int questionCount = 0;                      // correct answers in the current group

  // progress strip
  ls::Ref<ls::GameObject> progressObject;     // "ProgressObject": one numbered tab per question of the limit
  ls::Ref<ls::GameObject> progressTabObject;  // "ProgressObject/Tab": the tab template
  ls::Ref<ls::GameObject> progressTextObject; // "ProgressObject/Text": asked/limit
  float progressTabSize = 0;
  int questionLimit = 0;                      // 0: no limit
  int questionLimitCount = 0;

  // mistakes, clock and bonus
  int maximumMistakes = 2;
  int mistakeCount = 0;
  float timeLeft = 10;
  bool timerRunning = false;
  float globalTime = 0;                       // above 0: one clock for the whole round
  float timeLoss = 0;                         // off the clock on a wrong answer
  float timeBonus = 0;                        // onto the global clock on a correct answer
  float bonus = 0;                            // what the open question is still worth
  float bonusLoss = 0.5f;                     // bonus factor on a wrong answer
  float scoreToVictory = 0;                   // above 0: reaching it wins
  bool showCorrectAnswer = true;
  float imageCloseupZoom = 0;                 // above 0: the picture starts zoomed in, revealed with the result

  // displays and screens
  ls::Ref<ls::GameObject> bonusObject;        // its "Text" shows the bonus
  ls::Ref<ls::GameObject> startCanvas;        // start menu; the round waits for it
  ls::Ref<ls::GameObject> timerIcon;          // "TimerIcon"
  ls::Ref<ls::Image> timerBar;                // "TimerIcon/Bar"
  ls::Ref<ls::Text> timerText;                // "TimerIcon/Text"
  ls::Ref<ls::Animation> timerAnimated;       // "TimerAnimated"
  ls::Ref<ls::GameObject> gameOverCanvas;
  ls::Ref<ls::GameObject> victoryCanvas;
  ls::Ref<ls::GameObject> largerImageCanvas;  // children "Image" and "Video"
  bool isGameOver = false;
  std::string mainMenuLevelName = "CS_StartMenu";

  // overrides at round start
  std::string quizFollowup;
  float quizTime = 0;
  float quizBonus = 0;

  // clips and sounds
  ls::AnimationClipRef animationShow, animationHide, animationCorrect, animationWrong;  // on answer objects
  ls::AnimationClipRef animationQuestion;     // on the question panel before a new question
  ls::AudioClipRef soundQuestion, soundCorrect, soundWrong, soundTimeUp;
  ls::AudioClipRef soundVictory;              // handed over by a category selector; the round does not play it
  std::string soundSourceTag = "Sound";
  float soundPlayTime = 0;                    // seconds left of a question or answer sound
  bool keyboardControls = false;

  // lifecycle
  void onStart() override;   // called once: hides the screens, finds the displays, waits for the start menu
  void onUpdate() override;  // called each frame: strip, players, input mode, clock

  // round (bound to buttons or sent as messages)
  ls::Routine StartGame();                              // Start a round.
  void SetQuestions(std::vector<Types::Question> list); // Take a category's question list.
  void SetCategoryName(std::string name);
  void ChooseAnswer(int answerIndex);                   // Answer the open question.
  void SkipQuestion();                                  // Close a follow-up.
  void PlayQuestionSound();
  void PlayAnswerSound(int answerIndex);
  void ShowLargerImage(ls::Ref<ls::GameObject> canvas); // Show the question's picture full size.
  void SetNumberOfPlayers(float setValue);              // From the start menu's player-count slider.
  void Restart();                                       // Load the active scene again.
  void MainMenu();                                      // Load `mainMenuLevelName`.

  // displays
  void UpdateTime();
  void UpdateScore();
  void Updatelives();
  void UpdatePlayers();

  // question file
  // Read a question file's whole text into `questions`; a fault is logged and keeps the list.
  QuestionFileResult LoadXml(const std::string& xmlPath, bool append);
  [[nodiscard]] std::string SaveXml() const;

 private:
  // routines
  ls::Routine AskQuestion();
  ls::Routine ResetQuestion(float delay);
  ls::Routine Reveal(float revealTime);
  ls::Routine EndRound(bool won);  // the game-over and victory routines

  // steps
  void orderQuestions();
  void showQuestion();
  void showResult();
  void startGameOver();
  void startVictory();
  void startAsking();
  void nextPlayer();
  void makeProgressTabs();

  // helpers
  [[nodiscard]] Types::Player* player();             // the current player, or nullptr
  [[nodiscard]] bool inList(int i) const { return i >= 0 && i < static_cast<int>(questions.size()); }
  [[nodiscard]] bool isMarked(const Types::Question& q);
  [[nodiscard]] int answerCount() const;             // answers of the open question that have a button
  [[nodiscard]] ls::GameObject* findNode(const std::string& name) const;
  [[nodiscard]] ls::Button* panelButton(bool add);   // the question panel's button
  void setBonusText();
  void setProgressText();
  void focus(ls::GameObject* object);
  void focusFirstInteractableAnswer();
  void playClip(ls::GameObject* on, const ls::AnimationClipRef& clip, bool queued = false);
  void playSound(const ls::AudioClipRef& clip);
  void colourTab(ls::Color color);

  Types::Question asked_;                // the open question as shown; a list replaced meanwhile waits for the next one
  std::vector<ls::Ref<ls::GameObject>> progressTabs_;  // copies made by the last round start
  float timerAnimatedFraction_ = 0;      // shown position of the animated timer while the clock stands
  bool endReported_ = false;             // this round's end has reached the GameManager
  // A question is shown and takes answers: from the end of showQuestion until its result. The
  // asking routine's waits (the question change, the "all questions asked" message) leave the old
  // answers on screen; a press on them then must not count again.
  bool questionOpen_ = false;
};

}  // namespace Puzzlebox
