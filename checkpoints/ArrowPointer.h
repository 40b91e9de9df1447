#pragma once
// The direction arrow: each frame it turns its own object to point at the current checkpoint (the
// active object tagged "CP"). With none (between a checkpoint leaving and the next one starting)
// it keeps its last direction; the last checkpoint of a chain stays, so the arrow goes on pointing
// at it once the chain is done.
//
// With `followPlayer` the arrow also stands `height` above whoever the player is each frame: the
// walking player (active, tagged "Player"), else the car being driven (tagged "PlayerVehicle"),
// so it stays in view all the way, on foot and at the wheel.

#include "platform/core/Component.h"

class ArrowPointer : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<ArrowPointer>& t);

  bool followPlayer = false;
  float height = 2.4f;  // above the followed object's origin

  void onUpdate() override;  // called each frame: follow the player, turn towards the current checkpoint
};
