#pragma once
// The timed win: the flag starts waving when the component starts, and the level is won 12
// seconds later.

#include "platform/core/Component.h"

class Lvl4scr : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<Lvl4scr>& t);

  static constexpr float kWinAfter = 12;  // seconds

  ls::Ref<ls::GameObject> gamemanager;   // carries the GameManager
  ls::Ref<ls::GameObject> flaganimator;  // carries the flag's animator

  void onStart() override;  // called once: the flag waves, the win is scheduled
  void win();               // Win the level.
};
