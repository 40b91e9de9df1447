#pragma once
// The switch from the teacher to the quiz: 12 seconds after it starts the teacher's animation
// stops, the quiz game comes on and the camera's flight begins.

#include "platform/core/Component.h"

class Lvl3scr : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<Lvl3scr>& t);

  static constexpr float kDelay = 12;  // seconds

  ls::Ref<ls::GameObject> quizgame;  // the quiz game's root
  ls::Ref<ls::GameObject> teacher;   // carries an animator
  ls::Ref<ls::GameObject> cam;       // carries a LevelStartCutscene

  void onStart() override;  // called once: starts the switch

  // routines
  ls::Routine startQuiz();  // Wait 12 s, then switch.
};
