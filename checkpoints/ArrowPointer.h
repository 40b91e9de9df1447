#pragma once
// The direction arrow: each frame it turns its own object to point at the current checkpoint (the
// active object tagged "CP"). With none (between a checkpoint leaving and the next one starting)
// it keeps its last direction; the last checkpoint of a chain stays, so the arrow goes on pointing
// at it once the chain is done.

#include "platform/core/Component.h"

class ArrowPointer : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<ArrowPointer>& t);
  void onUpdate() override;  // called each frame: turn towards the current checkpoint
};
