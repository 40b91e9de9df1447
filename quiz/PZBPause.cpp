/*
 * Pausing saves the current time scale and sets zero; resuming puts the saved one back.
 */
#include "quiz/PZBPause.h"

#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

namespace Puzzlebox {

void PZBPause::reflect(ls::TypeBuilder<PZBPause>& t) {
  t.field("prevTimeScale", &PZBPause::prevTimeScale)
      .field("pauseOnStart", &PZBPause::pauseOnStart)
      .op("Pause", &PZBPause::Pause)
      .op("Resume", &PZBPause::Resume);
}
LS_REGISTER_COMPONENT(Puzzlebox::PZBPause);

void PZBPause::onStart() {
  if (pauseOnStart) Pause();
}

void PZBPause::Pause() {
  // Read before the scale is zeroed: a game at 0.5 goes to 0, then to 0.5 again on Resume.
  prevTimeScale = time().timeScale();
  time().setTimeScale(0);
}

void PZBPause::Resume() { time().setTimeScale(prevTimeScale); }

}  // namespace Puzzlebox
