/*
 * Runs a timed loop of button openings and keeps the score. A btnchk cycle opens one random button
 * and ends by setting IsActiveNot; onUpdate sees that flag and starts the next cycle, and it also
 * polls the buttons to add points. The flag `a` ties scoring to the exercise presses: an award
 * sets it and a press clears it, so the next open button can score again.
 */
#include "activities/forcePT.h"

#include "activities/Show.h"
#include "mission/GameManager.h"
#include "mission/HUD_PopupManager.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/NumberText.h"
#include "platform/ui/Text.h"

void forcePT::reflect(ls::TypeBuilder<forcePT>& t) {
  t.field("anim", &forcePT::anim)
      .field("btns", &forcePT::btns)
      .field("IsActiveNot", &forcePT::IsActiveNot)
      .field("a", &forcePT::a)
      .field("scorevalue", &forcePT::scorevalue)
      .field("score", &forcePT::score)
      .field("GM", &forcePT::GM)
      .field("btnsss", &forcePT::btnsss)
      .field("controlss", &forcePT::controlss)
      .op("situpss", &forcePT::situpss)
      .op("pushups", &forcePT::pushups)
      .op("circless", &forcePT::circless)
      .op("bellys", &forcePT::bellys)
      .op("clickk", &forcePT::clickk)
      .op("btnchkinvoke", &forcePT::btnchkinvoke)
      .op("btnchk", &forcePT::btnchk);
}
LS_REGISTER_COMPONENT(forcePT);

namespace {

using activities::show;

}  // namespace

void forcePT::onStart() {
  if (HUD_PopupManager::Instance) HUD_PopupManager::Instance->onhideControl();
  show(controlss, false);
}

// An index past the end of btns or an empty slot is skipped, so callers can loop over 0 to 3 with
// a shorter list. The index must not be negative.
void forcePT::setInteractable(int index, bool on) {
  if (index < static_cast<int>(btns.size()) && btns[static_cast<std::size_t>(index)])
    btns[static_cast<std::size_t>(index)]->interactable = on;
}

void forcePT::showScore(int value) {
  if (score) score->text = ls::formatNumber(value);
}

void forcePT::onUpdate() {
  // This test comes before the awards below, so an award that lifts the score from 90 to 100 is
  // reported on the next frame.
  if (scorevalue == 100) {
    showScore(100);
    // Reported once: on any object but the button panel the score stays at 100 every frame.
    if (!successReported_) {
      successReported_ = true;
      if (auto* gm = GM ? GM->getComponent<GameManager>() : nullptr) gm->onSuccess();
      log().info("200");
      log().info("Mission Clear");
    }
    show(btnsss, false);
  }
  for (int i = 0; i < 4; ++i) {
    if (i >= static_cast<int>(btns.size()) || !btns[static_cast<std::size_t>(i)]) continue;
    // Setting `a` ends the awards for this opening: at 20 points an open button gives 30, and
    // later frames add nothing until an exercise press clears the flag.
    if (btns[static_cast<std::size_t>(i)]->interactable && !a) {
      log().info("Button 1 pressed 1 time");
      scorevalue += 10;
      a = true;
      showScore(scorevalue);
    }
  }
  if (IsActiveNot) startRoutine(btnchk(), "btnchk");
}

// Shared body of the four exercise presses. The characters move only when an award is pending, so
// a second press before the next award plays nothing, but the closing action is added either way.
void forcePT::exercise(const std::string& trigger, std::initializer_list<int> closers) {
  show(controlss, false);
  if (a) {
    for (auto& character : anim)
      if (character) character->SetTrigger(trigger);
    a = false;
  }
  // The indices are copied into a vector that the routine holds by value, because the array behind
  // an initializer_list need not outlive this call and the routine reads it after a wait.
  startRoutine(addCloseAll(std::vector<int>(closers)), "addCloseAll");
}

ls::Routine forcePT::addCloseAll(std::vector<int> closers) {
  // Added once the press that asked for it is over: a button's own press does not close it, its
  // next one does. Each press adds the action once more.
  co_await ls::endOfFrame();
  for (int index : closers) {
    if (index >= static_cast<int>(btns.size()) || !btns[static_cast<std::size_t>(index)]) continue;
    btns[static_cast<std::size_t>(index)]->clicked.add(*this, [this] { clickk(); });
  }
}

void forcePT::situpss() { exercise("situps", {0}); }
void forcePT::pushups() { exercise("push", {1}); }
void forcePT::circless() { exercise("circle", {1, 2, 3}); }
void forcePT::bellys() { exercise("Belly", {1, 2, 3}); }

void forcePT::clickk() {
  for (int i = 0; i < 4; ++i) setInteractable(i, false);
}

ls::Routine forcePT::btnchkinvoke() {
  co_await ls::wait(1);
  startRoutine(btnchk(), "btnchk");
}

ls::Routine forcePT::btnchk() {
  int r = random().rangeInclusive(0, 3);
  // Cleared before the wait, or onUpdate would start another cycle on each frame of the six
  // seconds this one takes.
  IsActiveNot = false;
  co_await ls::wait(4);
  // One pass both opens and closes: r = 2 opens button 2 and shuts 0, 1 and 3. clickk may shut it
  // again before the two seconds are up.
  for (int i = 0; i < 4; ++i) setInteractable(i, i == r);
  co_await ls::wait(2);
  for (int i = 0; i < 4; ++i) setInteractable(i, false);
  IsActiveNot = true;
  log().info("case" + std::to_string(r));
}
