/*
 * Plays a button game from two sides: a repeating timer lights a button and opens it for an
 * answer, and the button handlers take that answer. They share canpress, which marks a light still
 * waiting, and currentval, which names the lit button, so a light is settled once, by a press or
 * by the next tick. The update loop shows the counts and turns them into a result.
 */
#include "activities/Lvl7scr.h"

#include "mission/AudioManager.h"
#include "mission/GameManager.h"
#include "mission/HUD_PopupManager.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/core/Reflection.h"
#include "platform/core/NumberText.h"
#include "platform/ui/Text.h"

void Lvl7scr::reflect(ls::TypeBuilder<Lvl7scr>& t) {
  t.field("gamemanager", &Lvl7scr::gamemanager)
      .field("AM", &Lvl7scr::AM)
      .field("buttons", &Lvl7scr::buttons)
      .field("lives", &Lvl7scr::lives)
      .field("score", &Lvl7scr::score)
      .field("currentval", &Lvl7scr::currentval)
      .field("canpress", &Lvl7scr::canpress)
      .field("runonce", &Lvl7scr::runonce)
      .field("livesnscore", &Lvl7scr::livesnscore)
      .field("playeranimator", &Lvl7scr::playeranimator)
      .op("chooserand", &Lvl7scr::chooserand)
      .op("dance0", &Lvl7scr::dance0)
      .op("dance1", &Lvl7scr::dance1)
      .op("dance2", &Lvl7scr::dance2)
      .op("dance3", &Lvl7scr::dance3);
}
LS_REGISTER_COMPONENT(Lvl7scr);

namespace {

// Both colours are white and differ only in alpha, so a dimmed button turns partly transparent but
// keeps its hue.
constexpr ls::Color kDim = ls::Color::bytes(255, 255, 255, 120);
constexpr ls::Color kLit = ls::Color::bytes(255, 255, 255, 255);

void tint(const ls::Ref<ls::Button>& button, ls::Color color) {
  if (auto* image = button ? button->getComponent<ls::Image>() : nullptr) image->color = color;
}

}  // namespace

void Lvl7scr::onStart() {
  scheduleRepeating("chooserand", kFirstLight, kLightEvery);
  // Replaces whatever value the scene stored for lives.
  lives = kLives;
  dimAll();
  if (playeranimator) {
    playeranimator->CrossFadeInFixedTime("dan", 0.1f, 5);
    playeranimator->Play("dan", 5, 0.0f);
  }
}

void Lvl7scr::onUpdate() {
  // The size checks let the scene supply no texts at all, or only the first.
  if (livesnscore.size() > 0 && livesnscore[0]) livesnscore[0]->text = ls::formatNumber(lives);
  if (livesnscore.size() > 1 && livesnscore[1]) livesnscore[1]->text = ls::formatNumber(score);
  auto* hud = gamemanager ? gamemanager->getComponent<HUD_PopupManager>() : nullptr;
  // Repeated each frame, so a HUD switched on elsewhere goes off again at the next update.
  if (hud && hud->HUD) hud->HUD->gameObject().setActive(false);

  // The counts and the HUD above are still handled after the result; only the reporting stops.
  if (runonce) return;
  auto* gm = gamemanager ? gamemanager->getComponent<GameManager>() : nullptr;
  // Both tests run: a frame that finds no lives and ten points reports both outcomes.
  if (lives <= 0) {
    if (gm) gm->onFail();
    runonce = true;
  }
  if (score >= kWinScore) {
    if (gm) gm->onSuccess();
    runonce = true;
  }
}

void Lvl7scr::chooserand() {
  // A flag still set means the last light got no press. With 3 lives and no presses, the first
  // light at 3 s is free, and the ticks at 7, 11 and 15 s take one life each.
  if (canpress) {
    lives -= 1;
    play(false);
  }
  dimAll();
  currentval = random().rangeInclusive(0, 3);
  light(currentval);
  canpress = true;
}

void Lvl7scr::dance(int k) {
  // Only the first press after a light counts; further presses before the next tick cost nothing
  // and just dim the buttons.
  if (canpress) {
    canpress = false;
    if (currentval == k) {
      score += 1;
      play(true);
    } else {
      lives -= 1;
      play(false);
    }
  }
  dimAll();
}

void Lvl7scr::dance0() { dance(0); }
void Lvl7scr::dance1() { dance(1); }
void Lvl7scr::dance2() { dance(2); }
void Lvl7scr::dance3() { dance(3); }

void Lvl7scr::dimAll() {
  for (auto& b : buttons) tint(b, kDim);
}

void Lvl7scr::light(int k) {
  // The pick runs from 0 to 3 whatever the list holds, so this check keeps a shorter list from
  // being read past its end.
  if (k < static_cast<int>(buttons.size())) tint(buttons[static_cast<std::size_t>(k)], kLit);
}

void Lvl7scr::play(bool right) {
  if (AM) AM->PlaySound(right ? AM->correct : AM->wrong);
}
