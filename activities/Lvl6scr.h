#pragma once
// A trigger that ends the level when the walking player enters it: a win or a failure as the
// scene sets `go`. Every entry reports again.

#include "platform/core/Component.h"

class Lvl6scr : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<Lvl6scr>& t);

  ls::Ref<ls::GameObject> gamemanager;  // carries the GameManager
  bool go = false;                      // true: the arrival wins; false: it fails

  void onTriggerEnter(ls::Collider& other) override;  // called when a collider enters the volume
};
