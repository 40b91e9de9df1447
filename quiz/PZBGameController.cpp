// The round controller: registration, start, StartGame, ordering, asking and showing a question.
#include "quiz/PZBGameController.h"
#include "quiz/TextOf.h"

#include "platform/services/Application.h"
#include "platform/core/Engine.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/RectTransform.h"
#include "platform/services/SettingsStore.h"
#include "platform/core/NumberText.h"
#include "quiz/Category.h"
#include "quiz/CategoryMath.h"
#include "quiz/PZBDynamicXML.h"

#include <algorithm>

namespace Puzzlebox {

using Types::Question;

// Runs a quiz round as two routines. StartGame resets the round, settles which question list is
// played, applies the quiz-wide overrides and orders the list; then startAsking launches
// AskQuestion, which steps currentQuestion forward and either shows that question or ends in
// startVictory. onStart comes first, as it finds the timer nodes and the panel's image and video
// that later steps use. showQuestion works from asked_, a copy of the current question, which
// answerCount reads too. questionCount and currentQuestion carry the place in the group and in the
// list from one asking to the next.
void PZBGameController::reflect(ls::TypeBuilder<PZBGameController>& t) {
  t.field("eventSystem", &PZBGameController::eventSystem)
      .field("dynamicXML", &PZBGameController::dynamicXML)
      .field("currentCategory", &PZBGameController::currentCategory)
      .field("players", &PZBGameController::players)
      .field("GM", &PZBGameController::GM)
      .field("currentPlayer", &PZBGameController::currentPlayer)
      .field("playInTurns", &PZBGameController::playInTurns)
      .field("lives", &PZBGameController::lives)
      .field("livesBarWidth", &PZBGameController::livesBarWidth)
      .field("numberOfPlayers", &PZBGameController::numberOfPlayers)
      .field("playersObject", &PZBGameController::playersObject)
      .field("questionObject", &PZBGameController::questionObject)
      .field("imageObject", &PZBGameController::imageObject)
      .field("videoObject", &PZBGameController::videoObject)
      .field("answerObjects", &PZBGameController::answerObjects)
      .field("randomizeAnswers", &PZBGameController::randomizeAnswers)
      .field("questions", &PZBGameController::questions)
      .field("firstQuestion", &PZBGameController::firstQuestion)
      .field("currentQuestion", &PZBGameController::currentQuestion)
      .field("askingQuestion", &PZBGameController::askingQuestion)
      .field("randomizeQuestions", &PZBGameController::randomizeQuestions)
      .field("sortQuestions", &PZBGameController::sortQuestions)
      .field("dontRepeatQuestions", &PZBGameController::dontRepeatQuestions)
      .field("questionsPerGroup", &PZBGameController::questionsPerGroup)
      .field("defaultQuestionsPerGroup", &PZBGameController::defaultQuestionsPerGroup)
      .field("questionCount", &PZBGameController::questionCount)
      .field("progressObject", &PZBGameController::progressObject)
      .field("progressTabObject", &PZBGameController::progressTabObject)
      .field("progressTextObject", &PZBGameController::progressTextObject)
      .field("progressTabSize", &PZBGameController::progressTabSize)
      .field("questionLimit", &PZBGameController::questionLimit)
      .field("questionLimitCount", &PZBGameController::questionLimitCount)
      .field("maximumMistakes", &PZBGameController::maximumMistakes)
      .field("mistakeCount", &PZBGameController::mistakeCount)
      .field("timeLeft", &PZBGameController::timeLeft)
      .field("timerRunning", &PZBGameController::timerRunning)
      .field("globalTime", &PZBGameController::globalTime)
      .field("timeLoss", &PZBGameController::timeLoss)
      .field("timeBonus", &PZBGameController::timeBonus)
      .field("bonus", &PZBGameController::bonus)
      .field("bonusLoss", &PZBGameController::bonusLoss)
      .field("scoreToVictory", &PZBGameController::scoreToVictory)
      .field("showCorrectAnswer", &PZBGameController::showCorrectAnswer)
      .field("imageCloseupZoom", &PZBGameController::imageCloseupZoom)
      .field("bonusObject", &PZBGameController::bonusObject)
      .field("startCanvas", &PZBGameController::startCanvas)
      .field("timerIcon", &PZBGameController::timerIcon)
      .field("timerBar", &PZBGameController::timerBar)
      .field("timerText", &PZBGameController::timerText)
      .field("timerAnimated", &PZBGameController::timerAnimated)
      .field("gameOverCanvas", &PZBGameController::gameOverCanvas)
      .field("victoryCanvas", &PZBGameController::victoryCanvas)
      .field("largerImageCanvas", &PZBGameController::largerImageCanvas)
      .field("isGameOver", &PZBGameController::isGameOver)
      .field("mainMenuLevelName", &PZBGameController::mainMenuLevelName)
      .field("quizFollowup", &PZBGameController::quizFollowup)
      .field("quizTime", &PZBGameController::quizTime)
      .field("quizBonus", &PZBGameController::quizBonus)
      .field("animationShow", &PZBGameController::animationShow)
      .field("animationHide", &PZBGameController::animationHide)
      .field("animationCorrect", &PZBGameController::animationCorrect)
      .field("animationWrong", &PZBGameController::animationWrong)
      .field("animationQuestion", &PZBGameController::animationQuestion)
      .field("soundQuestion", &PZBGameController::soundQuestion)
      .field("soundCorrect", &PZBGameController::soundCorrect)
      .field("soundWrong", &PZBGameController::soundWrong)
      .field("soundTimeUp", &PZBGameController::soundTimeUp)
      .field("soundVictory", &PZBGameController::soundVictory)
      .field("soundSourceTag", &PZBGameController::soundSourceTag)
      .field("soundPlayTime", &PZBGameController::soundPlayTime)
      .field("keyboardControls", &PZBGameController::keyboardControls)
      .op("StartGame", &PZBGameController::StartGame)
      .op("SetQuestions", &PZBGameController::SetQuestions)
      .op("SetCategoryName", &PZBGameController::SetCategoryName)
      .op("ChooseAnswer", &PZBGameController::ChooseAnswer)
      .op("SkipQuestion", &PZBGameController::SkipQuestion)
      .op("PlayQuestionSound", &PZBGameController::PlayQuestionSound)
      .op("PlayAnswerSound", &PZBGameController::PlayAnswerSound)
      .op("ShowLargerImage", &PZBGameController::ShowLargerImage)
      .op("SetNumberOfPlayers", &PZBGameController::SetNumberOfPlayers)
      .op("Restart", &PZBGameController::Restart)
      .op("MainMenu", &PZBGameController::MainMenu)
      .op("UpdateTime", &PZBGameController::UpdateTime)
      .op("UpdateScore", &PZBGameController::UpdateScore)
      .op("Updatelives", &PZBGameController::Updatelives)
      .op("UpdatePlayers", &PZBGameController::UpdatePlayers)
      .op("LoadXml", &PZBGameController::LoadXml)
      .op("SaveXml", &PZBGameController::SaveXml);
}
LS_REGISTER_COMPONENT(Puzzlebox::PZBGameController);

namespace {

// Accepts null, so optional scene nodes can be passed straight from a lookup.
void show(ls::GameObject* o, bool on) {
  if (o) o->setActive(on);
}

// Half the length of the panel's current clip: the new question goes in mid-animation.
float halfClipLength(ls::GameObject* panel) {
  // A panel without an animation or a current clip gives 0, and the wait built on it then adds no
  // delay of its own.
  auto* anim = panel ? panel->getComponent<ls::Animation>() : nullptr;
  return anim && anim->clip ? anim->clip->length * 0.5f : 0.0f;
}

// Shuffle in place: entry i swaps with one drawn from i to the end.
template <class T>
void shuffle(std::vector<T>& v, ls::Random& random) {
  // Index n - 1 is the highest draw, so the last entry swaps with itself. The loop does not run
  // for an empty list.
  const int n = static_cast<int>(v.size());
  for (int i = 0; i < n; ++i) std::swap(v[i], v[random.rangeInclusive(i, n - 1)]);
}

}  // namespace

// ---- start ----

void PZBGameController::onStart() {
  eventSystem = ls::EventSystem::current(engine());
  // A handheld has no keyboard or mouse; the event system still takes touches without the module.
  if (eventSystem && ls::Application::isHandheld())
    if (auto* module = eventSystem->standaloneInputModule()) module->setEnabled(false);

  show(gameOverCanvas.get(), false);
  show(victoryCanvas.get(), false);
  show(largerImageCanvas.get(), false);

  if (ls::GameObject* icon = findNode("TimerIcon")) {
    timerIcon = icon;
    if (ls::GameObject* bar = icon->find("Bar")) timerBar = bar->getComponent<ls::Image>();
    if (ls::GameObject* text = icon->find("Text")) timerText = text->getComponent<ls::Text>();
  }
  if (ls::GameObject* animated = findNode("TimerAnimated")) timerAnimated = animated->getComponent<ls::Animation>();
  // The shared clock is filled once here. showQuestion leaves timeLeft alone while globalTime is
  // above 0, so the time runs on across questions.
  if (globalTime > 0) timeLeft = globalTime;

  playersObject = findNode("PlayersObject");
  // Keeps the scene's group size, because orderQuestions overwrites questionsPerGroup when sorting
  // is off.
  defaultQuestionsPerGroup = questionsPerGroup;
  SetNumberOfPlayers(static_cast<float>(numberOfPlayers));

  setChildText(bonusObject.get(), "Text", "");
  // Blanks the panel so that nothing from the scene's layout shows before the first question. The
  // image and video nodes are remembered here, since showQuestion uses the stored references and
  // does not search again.
  if (ls::GameObject* panel = questionObject.get()) {
    setChildText(panel, "Text", "");
    show(panel->find("ButtonContinue"), false);
    show(panel->find("ButtonPlaySound"), false);
    imageObject = panel->find("Image");
    videoObject = panel->find("Video");
    show(imageObject.get(), false);
    show(videoObject.get(), false);
    // The panel's button is what opens the larger image, so it stays off until a question with an
    // image is shown.
    if (ls::Button* b = panelButton(false)) b->setEnabled(false);
  }
  for (auto& a : answerObjects) {
    if (!a) continue;
    setChildText(a.get(), "Text", "");
    show(a->find("Image"), false);
    a->setActive(false);
  }

  // With a start screen the round waits until StartGame is called from outside; without one it
  // begins at once.
  if (startCanvas)
    startCanvas->setActive(true);
  else
    startRoutine(StartGame(), "StartGame");
}

// Replaces the whole list. An open question is not disturbed, as it was copied to asked_, and the
// new list is neither ordered nor given the overrides until StartGame runs.
void PZBGameController::SetQuestions(std::vector<Question> list) { questions = std::move(list); }

void PZBGameController::SetCategoryName(std::string name) { currentCategory = std::move(name); }

// The order of the stages matters: the list has to be final before the limit is clamped, the limit
// before the strip is built, and the overrides before the sorting.
ls::Routine PZBGameController::StartGame() {
  isGameOver = false;
  questionOpen_ = false;
  endReported_ = false;
  questionCount = 0;
  // One less than the first index, because AskQuestion adds 1 before it shows a question: a
  // firstQuestion of 1 gives -1 and then index 0, and 5 gives 3 and then index 4.
  currentQuestion = std::max(firstQuestion, 1) - 2;  // a first question before 1 would show nothing

  if (startCanvas) startCanvas->setActive(false);  // the start menu closes as its round begins

  // The source is looked up afresh for this round. It writes into this controller's questions when
  // its fetch ends, so the list may change during the wait.
  dynamicXML = engine().findObjectOfType<Types::PZBDynamicXML>();
  if (dynamicXML) {
    float timeout = dynamicXML->xmlLoadTimeout;
    dynamicXML->gameObject().sendMessage("GetXMLFromAddress", std::string(Types::addressTypeName(dynamicXML->addressType)));
    // The round goes on after the wait whether or not the fetch has ended.
    co_await ls::wait(timeout);
  }

  // A category component on this same object wins over a list sent by SetQuestions or fetched
  // above. Category is tried before CategoryMath, and with neither the list stays as it is.
  if (auto* category = getComponent<Types::Category>()) {
    questions = category->questions;
    currentCategory = category->categoryName;
  } else if (auto* math = getComponent<CategoryMath>()) {
    questions = math->questions;
    currentCategory = math->categoryName;
  }

  // The limit and its strip follow the list the round plays: a fetched file or a category's list
  // arrives only now, and clamping against the list of before would leave a quiz fed that way
  // with no limit at all.
  questionLimit = std::clamp(questionLimit, 0, static_cast<int>(questions.size()));
  progressObject = findNode("ProgressObject");
  if (progressObject) {
    progressTabObject = progressObject->find("Tab");
    // Must be set before makeProgressTabs runs, which moves this text behind the new tabs.
    progressTextObject = progressObject->find("Text");
    if (progressTabObject) makeProgressTabs();
    if (progressTextObject) {
      questionLimitCount = 0;
      setProgressText();
    }
  }

  co_await ls::nextPhysicsStep();

  // An empty followup, or a time or bonus of 0, leaves the question's own value. This has to
  // precede orderQuestions, which sorts by bonus: a quizBonus makes all bonuses equal, and the
  // stable sort then keeps the order it was given.
  for (Question& q : questions) {
    if (!quizFollowup.empty()) q.followup = quizFollowup;
    if (quizTime > 0) q.time = quizTime;
    if (quizBonus > 0) q.bonus = quizBonus;
  }
  orderQuestions();
  startAsking();
}

// Expects both the strip and its tab template to be set; StartGame checks them. One numbered copy
// is made per question up to questionLimit, so a limit of 0 leaves an empty strip.
void PZBGameController::makeProgressTabs() {
  // A later round of the same screen starts with a fresh strip.
  for (auto& old : progressTabs_)
    if (old) {
      old->setActive(false);
      old->setParent(nullptr, false);  // out of the strip now, so the new tabs take positions 1, 2, ...
      engine().destroy(old.get());
    }
  progressTabs_.clear();
  // These are taken after the old tabs have left, so the child counts below see the new strip
  // alone.
  ls::GameObject* strip = progressObject.get();
  ls::GameObject* tab = progressTabObject.get();
  for (int k = 0; k < questionLimit; ++k) {
    ls::GameObject* copy = engine().instantiate(*tab, strip);
    // Puts the copy last, which keeps the tabs in the order of their numbers.
    copy->setSiblingIndex(strip->childCount() - 1);
    copy->setLocalScale(ls::Vec3::one());
    copy->setLocalPosition(ls::Vec3::one());
    copy->setActive(true);
    setChildText(copy, "Text", ls::formatNumber(k + 1));
    progressTabs_.push_back(copy);
  }
  // The round colours tabs by child position: the template is child 0 and the copies follow, so
  // the strip's own text goes after them.
  if (progressTextObject && progressTextObject->parent() == strip)
    progressTextObject->setSiblingIndex(strip->childCount() - 1);
  if (auto* grid = strip->getComponent<ls::GridLayoutGroup>()) progressTabSize = grid->cellSize.x;
  // The template is hidden but stays as a child, which keeps the copies at positions from 1 on and
  // lets a later round copy it again.
  tab->setActive(false);
}

void PZBGameController::orderQuestions() {
  if (randomizeQuestions) shuffle(questions, random());
  // Shuffling first and sorting stably after it leaves questions of equal bonus in random order:
  // bonuses 200, 100, 200, 100 become 100, 100, 200, 200 with each pair still mixed. Without
  // sorting the whole list counts as one group.
  if (sortQuestions)
    std::stable_sort(questions.begin(), questions.end(),
                     [](const Question& a, const Question& b) { return a.bonus < b.bonus; });
  else
    questionsPerGroup = static_cast<int>(questions.size());
}

// ---- asking ----

void PZBGameController::startAsking() { startRoutine(AskQuestion(), "AskQuestion"); }

// The question's text is itself the settings key, so two questions with the same text share one
// mark. showQuestion sets it, and AskQuestion clears the marks of the list when the list runs out.
bool PZBGameController::isMarked(const Question& q) { return engine().settings().hasKey(q.question); }

// Each pass moves currentQuestion forward, either past the rest of a bonus group or by one. It
// then goes round again for a marked question, or shows the question or ends the round and
// returns. It does not wait for an answer: the next question needs a new call.
ls::Routine PZBGameController::AskQuestion() {
  // A skipped (already asked) question starts the asking over at once; that is this loop.
  for (;;) {
    if (isGameOver) co_return;
    bool used = false;
    askingQuestion = true;
    ls::GameObject* panel = questionObject.get();

    // A group size below 1 (no questions with sorting off, or 0 in the scene) counts as 1, so
    // that the group step always has a question behind it.
    if (questionCount >= std::max(questionsPerGroup, 1) && inList(currentQuestion)) {
      // Skips what is left of the current bonus group and stops at the first higher bonus. With a
      // group size of 2 and sorted bonuses 100, 100, 100, 200, two asked questions leave the index
      // at 1, and the loop moves it past 2 to 3.
      const float g = questions[currentQuestion].bonus;
      for (;;) {
        if (questions[currentQuestion].bonus > g) break;
        ++currentQuestion;
        // Leaving the list ends the search with the index at the list's size, which the test
        // further down turns into a victory.
        if (!inList(currentQuestion)) break;
        if (dontRepeatQuestions && isMarked(questions[currentQuestion])) used = true;
      }
      if (animationQuestion) {
        playClip(panel, animationQuestion);
        co_await ls::wait(halfClipLength(panel));
      }
      // Back to 0, so that the next pass takes the single step and does not jump another group.
      questionCount = 0;
    } else {
      ++currentQuestion;
      // With repeats off, the end of the list does not end the round on this path: the marks of
      // this list's questions are deleted and the asking starts again at the first one. An empty
      // list also comes through here, and index 0 is then still past its end, so it goes on to the
      // victory.
      if (dontRepeatQuestions && currentQuestion >= static_cast<int>(questions.size())) {
        std::vector<std::string> marks;
        marks.reserve(questions.size());
        for (const Question& q : questions) marks.push_back(q.question);
        engine().settings().deleteKeys(marks);
        setChildText(panel, "Text", " All questions in the quiz have been asked, \nResetting questions list... ");
        co_await ls::wait(2);
        currentQuestion = 0;
      }
      // The range test must come first, since the index may be -1 for a late first step or past
      // the end when repeats are allowed.
      if (inList(currentQuestion) && dontRepeatQuestions && isMarked(questions[currentQuestion])) used = true;
      // A marked question plays no clip and has no wait, so a run of them is passed over within
      // one frame.
      if (animationQuestion && !used) {
        playClip(panel, animationQuestion);
        co_await ls::wait(halfClipLength(panel));
      }
    }

    if (used) continue;

    if (currentQuestion >= static_cast<int>(questions.size()))
      startVictory();
    else
      showQuestion();

    // A questionLimit of 0 means no limit. Counting from 0 with a limit of 10, the tenth question
    // brings the count to 10 and the round goes on; a count of 11 starts the victory.
    if (!isGameOver && questionLimit >= 1) {
      ++questionLimitCount;
      setProgressText();
      if (questionLimitCount > questionLimit) startVictory();
    }
    co_return;
  }
}

void PZBGameController::showQuestion() {
  if (!inList(currentQuestion)) return;  // a first question before the list's start
  // A copy, because the list can be replaced while this question is open, for example by a fetch
  // that ends late. What is shown and what is counted then still belong to the same question.
  asked_ = questions[currentQuestion];
  ls::GameObject* panel = questionObject.get();
  setChildText(panel, "Text", asked_.question);
  // The mark is set even when repeats are allowed; AskQuestion looks at it just when
  // dontRepeatQuestions is on.
  engine().settings().setInt(asked_.question, 1);

  if (ls::GameObject* sound = panel ? panel->find("ButtonPlaySound") : nullptr) {
    // The button serves to hear the sound again, as it is also played once as the question
    // appears.
    if (asked_.sound) {
      sound->setActive(true);
      PlayQuestionSound();
    } else {
      sound->setActive(false);
    }
  }

  if (asked_.image) {
    show(videoObject.get(), false);
    if (ls::GameObject* image = imageObject.get()) {
      image->setActive(true);
      if (auto* i = image->getComponent<ls::Image>()) i->sprite = asked_.image;
      // The button is created on first need. Clearing its handlers first matters because the same
      // button serves later questions: otherwise a press after three image questions would call
      // ShowLargerImage three times.
      if (ls::Button* b = panelButton(true)) {
        b->removeAllListeners();
        b->clicked.add(*this, [this] { ShowLargerImage(largerImageCanvas); });
      }
      if (imageCloseupZoom > 0)
        if (auto* rect = image->getComponent<ls::RectTransform>()) {
          // A zoom of 50 puts the corners 50 units outside the anchors on each side, which makes
          // the picture 100 wider and higher than the anchored area.
          rect->setOffsetMin({-imageCloseupZoom, -imageCloseupZoom});
          rect->setOffsetMax({imageCloseupZoom, imageCloseupZoom});
        }
    }
    if (ls::Button* b = panelButton(false)) b->setEnabled(true);
  } else {
    show(imageObject.get(), false);
    // The handler from an earlier image question is still attached, so the button is switched off
    // to keep a press from opening a larger image here.
    if (ls::Button* b = panelButton(false)) b->setEnabled(false);
    show(videoObject.get(), false);
  }

  if (globalTime <= 0) timeLeft = asked_.time;

  // Texts and pictures of the question before are cleared first, because the loop below switches
  // an answer's image on but never off.
  for (auto& a : answerObjects) {
    if (!a) continue;
    setChildText(a.get(), "Text", "");
    show(a->find("Image"), false);
  }

  if (randomizeAnswers) {
    // The list's own copy is shuffled and then taken over, so that both hold the same order.
    // Position k in asked_.answers is what answer object k shows below.
    shuffle(questions[currentQuestion].answers, random());
    asked_.answers = questions[currentQuestion].answers;
  }

  const int answers = static_cast<int>(asked_.answers.size());
  // Runs over the objects, not the answers. With 4 objects and 3 answers the fourth is switched
  // off again; answers beyond the last object are not shown, which is the same limit answerCount
  // gives.
  for (int k = 0; k < static_cast<int>(answerObjects.size()); ++k) {
    ls::GameObject* a = answerObjects[k].get();
    if (!a) continue;
    a->setActive(true);
    if (animationShow) playClip(a, animationShow);
    if (auto* b = a->getComponent<ls::Button>()) b->interactable = true;
    focus(a);
    if (k < answers) {
      const Types::Answer& answer = asked_.answers[k];
      setChildText(a, "Text", answer.answer);
      show(a->find("ButtonPlaySound"), static_cast<bool>(answer.sound));
      if (ls::GameObject* image = a->find("Image"); image && answer.image) {
        image->setActive(true);
        if (auto* i = image->getComponent<ls::Image>()) i->sprite = answer.image;
      }
    } else {
      a->setActive(false);
    }
  }

  // Compared before bonus is overwritten, as it needs the value left from the question before. A
  // fall from 300 to 100 means a lower group has begun, so the group's count starts again.
  if (bonus > asked_.bonus) questionCount = 0;
  bonus = asked_.bonus;
  if (auto* anim = bonusObject ? bonusObject->getComponent<ls::Animation>() : nullptr; anim && anim->clip) {
    if (ls::AnimationState* s = anim->state(anim->clip->name)) s->speed = -1;
    anim->Play();
  }
  setBonusText();

  timerRunning = true;
  questionOpen_ = true;
  // The loop above moved the focus from answer to answer; this settles it. With keyboard control
  // the first answer is selected, and otherwise passing null leaves nothing selected.
  focus(keyboardControls && !answerObjects.empty() ? answerObjects[0].get() : nullptr);
  playSound(soundQuestion);
}

// ---- helpers ----

Types::Player* PZBGameController::player() {
  // Gives null for an index outside the list, so callers must test it. The pointer leads into the
  // vector and is no longer valid after players grows or is replaced.
  if (currentPlayer < 0 || currentPlayer >= static_cast<int>(players.size())) return nullptr;
  return &players[currentPlayer];
}

// The number of answers that have an object to stand on: 5 answers on 4 objects give 4. It reads
// asked_, so it stays right for the open question if the list changes.
int PZBGameController::answerCount() const {
  return std::min(static_cast<int>(asked_.answers.size()), static_cast<int>(answerObjects.size()));
}

ls::GameObject* PZBGameController::findNode(const std::string& name) const {
  // The quiz screen's own nodes first, so that a level's screen never picks up another's.
  if (ls::GameObject* own = gameObject().find(name)) return own;
  return engine().find(name);
}

// Callers pass true when they need the button and false when they just want to switch an existing
// one, so a panel that has shown no image question is not given a button for nothing.
ls::Button* PZBGameController::panelButton(bool add) {
  ls::GameObject* panel = questionObject.get();
  if (!panel) return nullptr;
  auto* b = panel->getComponent<ls::Button>();
  if (!b && add) b = panel->addComponent<ls::Button>();
  return b;
}

void PZBGameController::setBonusText() { setChildText(bonusObject.get(), "Text", ls::formatNumber(bonus)); }

// Gives a text such as "3/10", the count first and the limit after it.
void PZBGameController::setProgressText() {
  setText(progressTextObject.get(), ls::formatNumber(questionLimitCount) + "/" + ls::formatNumber(questionLimit));
}

void PZBGameController::focus(ls::GameObject* object) {
  if (eventSystem) eventSystem->setSelected(object);
}

// Goes by the order of answerObjects and passes over answers that are hidden or locked. If none is
// left, the selection stays where it was.
void PZBGameController::focusFirstInteractableAnswer() {
  for (auto& a : answerObjects) {
    auto* b = a ? a->getComponent<ls::Button>() : nullptr;
    if (b && b->interactable && a->activeInHierarchy()) {
      focus(a.get());
      return;
    }
  }
}

void PZBGameController::playClip(ls::GameObject* on, const ls::AnimationClipRef& clip, bool queued) {
  if (!on || !clip) return;
  auto* anim = on->getComponent<ls::Animation>();
  if (!anim) return;
  // The clip is added to the component before it is played, because both calls below find it by
  // its name. A queued clip waits for the running one to end, while a plain one takes over at
  // once.
  anim->AddClip(clip);
  if (queued)
    anim->PlayQueued(clip->name);
  else
    anim->Play(clip->name);
}

}  // namespace Puzzlebox
