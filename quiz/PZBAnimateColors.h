#pragma once
// Cycles the colour of a text mesh, sprite or image on its object through a list, easing towards
// the next colour every `changeTime` seconds.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace Puzzlebox {

class PZBAnimateColors : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<PZBAnimateColors>& t);

  std::vector<ls::Color> colorList;
  int colorIndex = 0;         // the colour being eased towards
  float changeTime = 1;       // seconds per colour; 0 or less: no change
  float changeTimeCount = 0;
  float changeSpeed = 1;      // fraction of the way per second
  bool isPaused = false;
  bool isLooping = true;      // after the last colour, back to the first
  bool randomColor = false;   // start on a random colour

  void onStart() override;   // called once: sets the first colour
  void onUpdate() override;  // called each frame: moves on and eases

  void SetColor();                  // Set the first (or a random) colour at once.
  void Pause(bool pauseState);      // Hold the colour still (or let it move again).
};

}  // namespace Puzzlebox
