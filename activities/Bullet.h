#pragma once
// A short-lived projectile: it removes itself `lifeTime` seconds after it starts, or at once on
// its first collision with anything.

#include "platform/core/Component.h"

class Bullet : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<Bullet>& t);

  float lifeTime = 3;  // seconds

  void onStart() override;                                  // called once: removal scheduled
  void onCollisionEnter(ls::Collision& collision) override; // called when a solid contact begins
};
