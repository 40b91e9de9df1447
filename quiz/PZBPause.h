#pragma once
// Pause and resume the game's time scale from quiz screen buttons (a pause menu, a start menu
// shown over a stopped game).

#include "platform/core/Component.h"

namespace Puzzlebox {

class PZBPause : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<PZBPause>& t);

  float prevTimeScale = 1;  // the time scale before the pause
  bool pauseOnStart = true;

  void onStart() override;  // called once: pauses when `pauseOnStart`

  void Pause();   // Stop the game's time, remembering its scale.
  void Resume();  // Give the remembered time scale back.
};

}  // namespace Puzzlebox
