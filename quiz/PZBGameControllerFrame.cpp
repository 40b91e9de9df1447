// The round controller, frame by frame: the progress strip and player panels slide, the score
// display climbs, the lives bar follows, the input mode follows the last device used, and the
#include "quiz/TextOf.h"
// clock runs, shows and times out. Also the player set-up of the start menu.
#include "quiz/PZBGameController.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/NumberText.h"
#include "platform/core/Time.h"

#include <cmath>

namespace Puzzlebox {

namespace {

// Move a rectangle's anchored x `fraction` of the way towards `x`.
void slideX(ls::GameObject* o, float x, float fraction) {
  auto* rect = o ? o->getComponent<ls::RectTransform>() : nullptr;
  if (!rect) return;
  ls::Vec2 p = rect->anchoredPosition();
  rect->setAnchoredPosition({ls::lerp(p.x, x, fraction), p.y});
}

// The fraction of the question's time left; a question without a time counts as run out.
float fractionOf(float left, float total) { return total > 0 ? left / total : 0.0f; }

}  // namespace

void PZBGameController::onUpdate() {
  const float dt = time().deltaTime();

  if (progressObject && progressTabObject)
    slideX(progressObject.get(), progressTabSize * (0.5f - static_cast<float>(questionLimitCount)), 10 * dt);

  if (Types::Player* p = player()) {
    if (p->nameText && bonusObject && bonusObject->position().x != p->nameText->position().x)
      slideX(playersObject.get(), -100.0f - 200.0f * static_cast<float>(currentPlayer), 10 * dt);
    if (p->score < p->scoreCount) {
      p->score = std::ceil(ls::lerp(p->score, p->scoreCount, 10 * dt));
      UpdateScore();
    }
    if (ls::GameObject* bar = p->livesBar.get()) {
      if (ls::GameObject* number = bar->find("Text")) {
        setText(number, ls::formatNumber(p->lives));
      } else if (auto* rect = bar->getComponent<ls::RectTransform>()) {
        const ls::Vec2 size = rect->size();
        const float width = ls::lerp(size.x, p->lives * livesBarWidth, 8 * dt);
        rect->sizeDelta.x += width - size.x;
      }
    }
  }

  if (!isGameOver) {
    const ls::Input& in = input();
    if (!keyboardControls && (in.getAxis("Horizontal") != 0 || in.getAxis("Vertical") != 0)) {
      keyboardControls = true;
      if (askingQuestion && eventSystem && !eventSystem->firstSelected) focusFirstInteractableAnswer();
    }
    // A pointer or a touch wins over the keys in the same frame.
    if (in.getAxisRaw("Mouse X") != 0 || in.getAxisRaw("Mouse Y") != 0 || in.getMouseButtonDown(0))
      keyboardControls = false;
    else if (in.touchCount() > 0)
      keyboardControls = false;

    if (timeLeft > 0 && timerRunning) timeLeft -= dt;
    UpdateTime();
  }

  if (soundPlayTime > 0) soundPlayTime -= dt;
}

// ---- clock ----

void PZBGameController::UpdateTime() {
  if (!timerIcon && !timerAnimated) return;  // no clock on screen: no time-out either
  const float dt = time().deltaTime();

  if (timerIcon) {
    if (ls::Image* bar = timerBar.get()) {
      if (globalTime > 0)
        bar->setFillAmount(timeLeft / globalTime);
      else if (timerRunning)
        bar->setFillAmount(fractionOf(timeLeft, asked_.time));
      else
        bar->setFillAmount(ls::lerp(bar->fillAmount(), 1.0f, 10 * dt));
    }
    if (ls::Text* text = timerText.get())
      text->text = timerRunning || globalTime > 0 ? ls::formatNumber(ls::roundToIntHalfEven(timeLeft)) : "";
  }

  if (ls::Animation* animated = timerAnimated.get(); animated && !animated->isPlaying()) {
    if (globalTime > 0)
      timerAnimatedFraction_ = 1 - timeLeft / globalTime;
    else if (timerRunning)
      timerAnimatedFraction_ = 1 - fractionOf(timeLeft, asked_.time);
    else
      timerAnimatedFraction_ = ls::lerp(timerAnimatedFraction_, 1.0f, 10 * dt);
    // Pose the time used without letting the clip run on.
    if (animated->Play("TimerAnimatedProgress"))
      if (ls::AnimationState* s = animated->state("TimerAnimatedProgress")) {
        s->time = timerAnimatedFraction_ * s->length();
        s->enabled = true;
        animated->Sample();
        s->enabled = false;
      }
  }

  if (timeLeft <= 0 && timerRunning) {
    if (globalTime <= 0) {
      if (Types::Player* p = player()) p->lives -= 1;
      Updatelives();
      showResult();
    } else {
      startGameOver();
    }
    if (auto* anim = timerIcon ? timerIcon->getComponent<ls::Animation>() : nullptr; anim && anim->clip) anim->Play();
    if (ls::Animation* animated = timerAnimated.get()) {
      animated->Stop();
      animated->Play("TimerAnimatedTimeUp");
    }
    playSound(soundTimeUp);
  }
}

// ---- score and lives ----

void PZBGameController::UpdateScore() {
  Types::Player* p = player();
  if (!p) return;
  setText(p->scoreText.get(), ls::formatNumber(p->score));
  // The displayed score decides, so the victory comes when the climbing display gets there.
  if (scoreToVictory > 0 && p->score >= scoreToVictory && !isGameOver) startVictory();
}

void PZBGameController::Updatelives() {
  Types::Player* p = player();
  // A player without a lives display never loses the round by lives.
  if (p && p->livesBar && p->lives <= 0 && !isGameOver) startGameOver();
}

// ---- players ----

void PZBGameController::SetNumberOfPlayers(float setValue) {
  numberOfPlayers = ls::roundToIntHalfEven(setValue);
  questionsPerGroup = defaultQuestionsPerGroup * numberOfPlayers;
  if (startCanvas)
    setText(startCanvas->find("NumberOfPlayers/HandleSlideArea/Handle/Text"),
            ls::formatNumber(numberOfPlayers) + " PLAYERS");
  UpdatePlayers();
}

void PZBGameController::UpdatePlayers() {
  const int count = static_cast<int>(players.size());
  if (numberOfPlayers > count) numberOfPlayers = count;
  if (ls::GameObject* panels = playersObject.get()) {
    for (int k = 0; k < count; ++k) {
      const bool playing = k < numberOfPlayers;
      players[k].score = playing ? 0.0f : -1.0f;
      if (ls::GameObject* panel = panels->child(static_cast<std::size_t>(k))) panel->setActive(playing);
    }
  }
  if (players.empty()) {
    log().error("You cannot play the game without setting up at least one player in the Player Options list");
    return;
  }
  for (int k = numberOfPlayers - 1; k >= 0; --k) {
    currentPlayer = k;
    UpdateScore();
    players[k].lives = lives;
    Updatelives();
    if (ls::GameObject* name = players[k].nameText.get())
      if (auto* t = name->getComponent<ls::Text>()) {
        t->text = players[k].name;
        t->color = players[k].color;
      }
  }
  currentPlayer = 0;
  Types::Player& first = players[0];
  if (ls::GameObject* bar = first.livesBar.get())
    if (auto* rect = bar->getComponent<ls::RectTransform>(); rect && first.lives > 0)
      livesBarWidth = rect->size().x / first.lives;
}

}  // namespace Puzzlebox
