#pragma once
// A race finish: whoever arrives is named in the log, and the level fails the moment a collider
// tagged "Rival" arrives. The player's own arrival changes nothing here (the level's objective
// checkpoints handle that).

#include "platform/core/Component.h"

namespace ls {
class Collider;
}
class LevelManager;

class RaceDestination : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<RaceDestination>& t);

  ls::Ref<LevelManager> LM;  // taken from the object tagged "LevelManager"

  // lifecycle
  void onStart() override;                            // called once: the level
  void onTriggerEnter(ls::Collider& other) override;  // called when a collider arrives
};
