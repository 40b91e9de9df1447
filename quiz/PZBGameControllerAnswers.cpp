// The round controller: answers, the result, follow-ups, the reset between questions, the picture
// reveal, the end of the round, sounds and the question file.
#include "quiz/PZBGameController.h"
#include "quiz/TextOf.h"

#include "mission/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/NumberText.h"

namespace Puzzlebox {

namespace {

// Objects that are null or carry no Button are passed over, so callers can hand in entries of
// answerObjects unchecked.
void setInteractable(ls::GameObject* o, bool on) {
  if (auto* b = o ? o->getComponent<ls::Button>() : nullptr) b->interactable = on;
}

}  // namespace

// ---- answers ----

void PZBGameController::ChooseAnswer(int answerIndex) {
  // questionOpen_ goes false in showResult, so a second press after the closing answer scores
  // nothing and costs no life.
  if (!askingQuestion || !questionOpen_) return;
  // Answers past the last answer object are never shown, so they cannot be chosen.
  if (answerIndex < 0 || answerIndex >= answerCount()) return;
  ls::GameObject* chosen = answerObjects[answerIndex].get();

  if (!asked_.answers[answerIndex].isCorrect) {
    playClip(chosen, animationWrong);
    setInteractable(chosen, false);
    if (eventSystem && !eventSystem->firstSelected) focusFirstInteractableAnswer();
    if (progressTabObject) colourTab(ls::Color::red());
    // Each wrong answer scales what is left: with bonusLoss 0.5 a bonus of 100 is worth 50 after
    // one mistake and 25 after two. The reduced value stays on the question, so in turn play the
    // next player answers for the smaller amount.
    bonus *= bonusLoss;
    timeLeft -= timeLoss;
    setBonusText();
    ++mistakeCount;
    // With maximumMistakes 2, the first wrong answer gives 1 < 2 and leaves the question open,
    // handing it to the next player in turn play. The second gives 2 < 2, which is false, and
    // closes it.
    if (mistakeCount < maximumMistakes) {
      if (playInTurns) nextPlayer();
    } else {
      bonus = 0;
      setBonusText();
      // The life comes from whoever gave the last wrong answer, because the turn passes only
      // later, in ResetQuestion.
      if (Types::Player* p = player()) p->lives -= 1;
      Updatelives();
      showResult();
    }
    playSound(soundWrong);
    return;
  }

  ++questionCount;
  playClip(chosen, animationCorrect);
  if (progressObject && progressTabObject) colourTab(ls::Color::green());
  if (auto* anim = bonusObject ? bonusObject->getComponent<ls::Animation>() : nullptr; anim && anim->clip) {
    if (ls::AnimationState* s = anim->state(anim->clip->name)) s->speed = 1;
    anim->Play();
  }
  if (Types::Player* p = player()) p->scoreCount += bonus;
  // On a global clock the bonus may lift timeLeft above the round's length, so globalTime is
  // raised with it. For example, 58 left of 60 plus a timeBonus of 5 gives 63, and globalTime
  // becomes 63 too.
  if (globalTime > 0) {
    timeLeft += timeBonus;
    if (timeLeft > globalTime) globalTime = timeLeft;
  }
  playSound(soundCorrect);
  showResult();
}

void PZBGameController::colourTab(ls::Color color) {
  ls::GameObject* strip = progressObject.get();
  // The clamp keeps a negative questionLimitCount from turning into a huge unsigned index.
  ls::GameObject* tab = strip ? strip->child(static_cast<std::size_t>(std::max(questionLimitCount, 0))) : nullptr;
  if (auto* image = tab ? tab->getComponent<ls::Image>() : nullptr) image->color = color;
}

// The turn wraps to player 0 after the last one: with four players, 3 becomes 4, which is above 3,
// and so 0. Lives are not looked at here.
void PZBGameController::nextPlayer() {
  ++currentPlayer;
  if (currentPlayer > numberOfPlayers - 1) currentPlayer = 0;
}

// ---- result ----

void PZBGameController::showResult() {
  questionOpen_ = false;
  timerRunning = false;
  askingQuestion = false;
  // ChooseAnswer counts mistakes per question, so the next one must start from zero.
  mistakeCount = 0;
  if (largerImageCanvas) largerImageCanvas->setActive(false);
  if (ls::Button* b = panelButton(false)) b->setEnabled(false);
  if (imageCloseupZoom > 0 && imageObject) startRoutine(Reveal(1), "Reveal");

  // When correct answers are shown they keep their interactable state and take the focus. A press
  // on them still does nothing, because questionOpen_ is already false.
  for (int k = 0; k < answerCount(); ++k) {
    if (asked_.answers[k].isCorrect && showCorrectAnswer)
      focus(answerObjects[k].get());
    else
      setInteractable(answerObjects[k].get(), false);
  }

  if (!asked_.followup.empty()) {
    setChildText(questionObject.get(), "Text", asked_.followup);
    if (ls::Button* b = panelButton(true)) {
      b->setEnabled(true);
      // Listeners are cleared before adding, so that one tap does not run SkipQuestion several
      // times after repeated follow-ups.
      b->removeAllListeners();
      b->clicked.add(*this, [this] { SkipQuestion(); });
    }
    focus(questionObject.get());
    return;  // the round waits for the tap
  }
  startRoutine(ResetQuestion(0.5f), "ResetQuestion");
}

void PZBGameController::SkipQuestion() {
  if (ls::Button* b = panelButton(false)) b->removeAllListeners();
  startRoutine(ResetQuestion(0.5f), "ResetQuestion");
}

// Hides the answers, wrong ones first, then passes the turn and asks again. Each shown correct
// answer adds half a second: with one of them, no sound playing and a delay of 0.5, the next
// question is started after about one second.
ls::Routine PZBGameController::ResetQuestion(float delay) {
  for (int k = 0; k < answerCount(); ++k)
    if (!asked_.answers[k].isCorrect || !showCorrectAnswer) playClip(answerObjects[k].get(), animationHide, true);
  if (showCorrectAnswer) {
    for (int k = 0; k < answerCount(); ++k) {
      if (!asked_.answers[k].isCorrect) continue;
      focus(answerObjects[k].get());
      co_await ls::wait(0.5);
      playClip(answerObjects[k].get(), animationHide);
    }
  }
  // A question or answer sound still playing replaces the delay rather than adding to it.
  co_await ls::wait(soundPlayTime > 0 ? soundPlayTime : delay);
  if (numberOfPlayers > 0 && playInTurns) nextPlayer();
  focus(nullptr);
  startAsking();
}

ls::Routine PZBGameController::Reveal(float revealTime) {
  if (imageCloseupZoom <= 0 || !imageObject) co_return;
  float t = revealTime;
  while (t > 0) {
    t -= time().deltaTime();
    co_await ls::nextPhysicsStep();
    // The rect is looked up again after every wait, since the picture may have gone in the
    // meantime.
    auto* rect = imageObject ? imageObject->getComponent<ls::RectTransform>() : nullptr;
    if (!rect) co_return;
    // Each step covers a share of the remaining offset: at a delta of 0.02 the share is 0.2, so
    // -100 goes to -80, then -64. This only approaches zero, which is why the offsets are set to
    // exactly zero after the loop.
    const float step = 10 * time().deltaTime();
    rect->setOffsetMin(ls::Vec2{ls::lerp(rect->offsetMin().x, 0.0f, step), ls::lerp(rect->offsetMin().y, 0.0f, step)});
    rect->setOffsetMax(ls::Vec2{ls::lerp(rect->offsetMax().x, 0.0f, step), ls::lerp(rect->offsetMax().y, 0.0f, step)});
  }
  if (auto* rect = imageObject ? imageObject->getComponent<ls::RectTransform>() : nullptr) {
    rect->setOffsetMin({0, 0});
    rect->setOffsetMax({0, 0});
  }
}

// ---- end of the round ----

void PZBGameController::startGameOver() { startRoutine(EndRound(false), "GameOver"); }

void PZBGameController::startVictory() { startRoutine(EndRound(true), "Victory"); }

ls::Routine PZBGameController::EndRound(bool won) {
  isGameOver = true;
  questionOpen_ = false;
  co_await ls::nextFrame();
  ls::GameObject* canvas = won ? victoryCanvas.get() : gameOverCanvas.get();
  if (!canvas) co_return;  // a screen without its end canvas ends without telling the game flow
  canvas->setActive(true);
  // No wait may be added below this line: the object is now inactive, and the report goes out only
  // because the rest runs in the same resume.
  gameObject().setActive(false);  // stops every other pending routine of the round
  log().info(won ? "won" : "lost");
  // Two end routines that resume in one frame must not both reach the game flow.
  if (endReported_) co_return;
  // Set ahead of the GM checks, so a second end routine does not log a missing GM again.
  endReported_ = true;
  // A screen left unwired on purpose (its end canvases' buttons carry the level on) says so once.
  if (!GM) {
    log().infof("quiz: [{}] no GM: the round ends on its own screens", gameObject().path());
    co_return;
  }
  auto* gm = GM->getComponent<GameManager>();
  if (!gm) {
    log().errorf("quiz: [{}] GM has no GameManager: the round's end is not reported", gameObject().path());
    co_return;
  }
  if (won)
    gm->onSuccess();
  else
    gm->onFail();
}

void PZBGameController::Restart() { engine().loadScene(engine().activeSceneName()); }

void PZBGameController::MainMenu() { engine().loadScene(mainMenuLevelName); }

// ---- pictures and sounds ----

void PZBGameController::ShowLargerImage(ls::Ref<ls::GameObject> canvas) {
  if (!canvas) return;
  canvas->setActive(true);
  // Without a picture the canvas still opens, with its children left as they are.
  if (!asked_.image) return;
  if (ls::GameObject* video = canvas->find("Video")) video->setActive(false);
  if (ls::GameObject* image = canvas->find("Image")) {
    image->setActive(true);
    if (auto* i = image->getComponent<ls::Image>()) i->sprite = asked_.image;
  }
}

void PZBGameController::PlayQuestionSound() {
  // The tag is checked here as well as in playSound; otherwise soundPlayTime would be set for a
  // sound that never played, holding up other sounds and the reset.
  if (soundPlayTime > 0 || soundSourceTag.empty() || !asked_.sound) return;
  playSound(asked_.sound);
  soundPlayTime = asked_.sound->length;
}

void PZBGameController::PlayAnswerSound(int answerIndex) {
  if (answerIndex < 0 || answerIndex >= static_cast<int>(asked_.answers.size())) return;
  const ls::AudioClipRef& clip = asked_.answers[answerIndex].sound;
  if (soundPlayTime > 0 || soundSourceTag.empty() || !clip) return;
  playSound(clip);
  soundPlayTime = clip->length;
}

// Leaves soundPlayTime alone, so the correct and wrong sounds do not lengthen the wait in
// ResetQuestion. Only the question and answer sounds set it, in their own methods.
void PZBGameController::playSound(const ls::AudioClipRef& clip) {
  if (!clip || soundSourceTag.empty()) return;
  ls::GameObject* source = engine().findWithTag(soundSourceTag);
  if (auto* audio = source ? source->getComponent<ls::AudioSource>() : nullptr) audio->PlayOneShot(clip);
}

// ---- question file ----

QuestionFileResult PZBGameController::LoadXml(const std::string& xmlPath, bool append) {
  QuestionAssets assets = QuestionAssets::from(engine().resources());
  QuestionFileResult r =
      readQuestionFile(xmlPath, append, questions, {&assets, &log(), static_cast<int>(answerObjects.size())});
  if (!r.ok()) log().errorf("quiz: [{}] question file not loaded: {}", gameObject().path(), r.error);
  return r;
}

// Whatever the writer reports as dropped is logged as a warning, and the text is returned all the
// same.
std::string PZBGameController::SaveXml() const {
  std::vector<std::string> dropped;
  std::string text = writeQuestionFile(questions, &dropped);
  for (const std::string& d : dropped) log().warningf("quiz: [{}] question file: {}", gameObject().path(), d);
  return text;
}

}  // namespace Puzzlebox
