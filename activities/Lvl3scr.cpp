/*
 * Runs one delayed routine from start that stops an animator, activates an object and enables a
 * camera component, in that order.
 */
#include "activities/Lvl3scr.h"

#include "mission/LevelStartCutscene.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflection.h"

void Lvl3scr::reflect(ls::TypeBuilder<Lvl3scr>& t) {
  t.field("quizgame", &Lvl3scr::quizgame)
      .field("teacher", &Lvl3scr::teacher)
      .field("cam", &Lvl3scr::cam)
      .op("startQuiz", &Lvl3scr::startQuiz);
}
LS_REGISTER_COMPONENT(Lvl3scr);

void Lvl3scr::onStart() { startRoutine(startQuiz(), "startQuiz"); }

ls::Routine Lvl3scr::startQuiz() {
  co_await ls::wait(kDelay);
  // The references are read after the wait, and each step checks its own, so a missing object or
  // component skips that step while the others still run.
  if (auto* animator = teacher ? teacher->getComponent<ls::Animator>() : nullptr) animator->setEnabled(false);
  if (quizgame) quizgame->setActive(true);
  if (auto* flight = cam ? cam->getComponent<LevelStartCutscene>() : nullptr) flight->setEnabled(true);
}
