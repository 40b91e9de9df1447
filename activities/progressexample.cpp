/*
 * Runs a race between a draining bar and a countdown. The bar's level lives in the mask itself:
 * taps add to it through progressBarMaskValue, and onUpdate drains it and then judges it. Once
 * lvlComplete is set, neither outcome can be reported again.
 */
#include "activities/progressexample.h"

#include "mission/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/core/Reflection.h"
#include "platform/core/NumberText.h"
#include "platform/ui/Text.h"

#include <cmath>

void progressexample::reflect(ls::TypeBuilder<progressexample>& t) {
  t.field("mask", &progressexample::mask)
      .field("timer", &progressexample::timer)
      .field("timerTxt", &progressexample::timerTxt)
      .field("lvlComplete", &progressexample::lvlComplete)
      .field("anim", &progressexample::anim)
      .field("eventCam", &progressexample::eventCam)
      .op("progressBarMaskValue", &progressexample::progressBarMaskValue);
}
LS_REGISTER_COMPONENT(progressexample);

// For example, 14.6 gives "Time Left: 15 s" and 0.4 gives "Time Left: 0 s".
std::string progressexample::timeText(float timer) {
  // Halves round away from zero; a countdown a hair below zero shows 0, not -0.
  long whole = std::lround(timer);
  return "Time Left: " + ls::formatNumber(static_cast<int>(whole)) + " s";
}

void progressexample::onStart() {
  timer = kStartTime;
  lvlComplete = false;
}

void progressexample::onUpdate() {
  if (timerTxt) timerTxt->text = timeText(timer);
  if (!mask) return;
  // A 0.02 s frame drains 0.0002 + 0.001 = 0.0012, so one tap of 0.03 pays for 25 such frames. The
  // fixed part makes the drain faster at higher frame rates.
  mask->setFillAmount(mask->fillAmount() - (time().deltaTime() / 100 + 0.001f));
  if (lvlComplete) return;
  // The win is tested first, so a bar that fills in the frame the countdown is spent still wins.
  if (mask->fillAmount() > kWinFill) {
    if (GameManager::Instance) GameManager::Instance->onSuccess();
    if (eventCam) eventCam->setActive(true);
    lvlComplete = true;
    return;
  }
  if (timer > 0) {
    // The step that reaches 0 or below does not lose yet; the loss comes on the next frame, after
    // one more test for a win.
    timer -= kTimeStep;
  } else {
    if (GameManager::Instance) GameManager::Instance->onFail();
    lvlComplete = true;
  }
}

void progressexample::progressBarMaskValue() {
  if (mask) mask->setFillAmount(mask->fillAmount() + kTap);
  if (anim) anim->SetTrigger("tap");
}
