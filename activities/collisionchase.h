#pragma once
// The chase: each time the target tagged "criminal" enters the volume its health drops by 20 (from
// 100, shown on a slider); the hit that brings it to exactly 0, the fifth, wins the level. Later
// hits go on below 0 and win nothing more.

#include "platform/core/Component.h"

namespace ls {
class Slider;
}

class collisionchase : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<collisionchase>& t);

  static constexpr int kHealth = 100;
  static constexpr int kHit = 20;

  int health = kHealth;              // run time: the target's health
  ls::Ref<ls::Slider> slid;          // shows health
  ls::Ref<ls::GameObject> levelupp;  // carries the GameManager

  void onStart() override;                            // called once: time runs, full health
  void onTriggerEnter(ls::Collider& other) override;  // called when a collider enters the volume
};
