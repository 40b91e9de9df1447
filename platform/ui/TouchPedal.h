#pragma once
// An on-screen pedal or steering button of the driving controls: while a finger (or the mouse)
// holds it, its vehicle gets `control` at `value` ("throttle" 1 for the gas pedal, "brake" 1, or
// "steer" -1 and 1 for left and right), and 0 again when the finger lets go. The window feeds it
// as InputEvent::drag(vehicle path, control, value), the same way the bot drives.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace ls {

class TouchPedal final : public Component {
 public:
  static void reflect(TypeBuilder<TouchPedal>& t);

  Ref<GameObject> vehicle;           // the car it drives (its CarController takes the drag)
  std::string control = "throttle";  // "throttle", "brake" or "steer"
  float value = 1;                   // while held
};

}  // namespace ls
