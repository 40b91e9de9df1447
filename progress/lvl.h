#pragma once
// The level root switch of the game scene: every level lives in the one game scene under its own
// root, all inactive; when this component is created (before any component of the scene starts)
// it switches on the root of the selected level, so only that level's components ever start.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

class lvl : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<lvl>& t);

  std::vector<ls::Ref<ls::GameObject>> lvls;  // the level roots; entry 0 is level 1
  bool UseMyKey = false;                      // ignore the settings store and play `key`
  int key = 0;                                // the level played when UseMyKey is set (1-based)

  void onWake() override;  // called once, when created: the selected level's root goes on
};
