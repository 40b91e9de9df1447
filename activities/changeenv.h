#pragma once
// An environment swap: half a second after the player (on foot or driving) enters the volume, one
// environment goes off and the other comes on. `st` can be bound to a button as well; an empty
// `env1` switches nothing off.

#include "platform/core/Component.h"

#include <string>

class changeenv : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<changeenv>& t);

  static constexpr float kDelay = 0.5f;  // seconds

  ls::Ref<ls::GameObject> env1;  // switched off
  ls::Ref<ls::GameObject> env2;  // switched on
  std::string tagname;           // kept with the scene; unused

  void onTriggerEnter(ls::Collider& other) override;  // called when a collider enters the volume
  void st();                                          // Switch env1 off, then env2 on.
};
