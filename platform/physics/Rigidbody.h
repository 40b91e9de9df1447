#pragma once
// A rigid body: makes its object (and the colliders on it and below it) move under the physics
// world's rules. Each physics step a dynamic body (not kinematic) gains gravity when it uses it and
// the forces added since the last step, loses speed to drag, moves by its velocity, and is pushed
// out of the solids it ran into. A kinematic body is moved only by code (a path follower, an
// animation); it pushes dynamic bodies and meets triggers but nothing moves it.
//
// Drag: each step the velocity is multiplied by 1 / (1 + drag * dt), so drag 0 keeps it and a drag
// of 100 (a car held still) takes two thirds of it away every 0.02 s step.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Watched.h"

#include <cstdint>

namespace ls {

class Physics;

class Rigidbody final : public Component {
 public:
  static void reflect(TypeBuilder<Rigidbody>& t);
  ~Rigidbody() override;

  float mass = 1;           // shares the push when two dynamic bodies meet
  float drag = 0;           // see above
  bool useGravity = true;
  Watched<bool, Rigidbody> isKinematic{this, false};  // tells the world, which keeps its moving bodies apart
  Vec3 velocity;            // world units per second

  // lifecycle: a body is in the world between onEnable and onDisable
  void onEnable() override;
  void onDisable() override;

  // motion
  void addForce(Vec3 force);  // Push with a force over the next physics step (mass-weighted).
  [[nodiscard]] float speed() const { return velocity.magnitude(); }  // Get the length of the velocity.
  [[nodiscard]] bool isDynamic() const { return !isKinematic; }
  [[nodiscard]] bool inWorld() const { return world_ != nullptr; }

 private:
  friend class Physics;
  template <class, class>
  friend class Watched;
  void watchedFieldChanged();
  Physics* world_ = nullptr;
  uint64_t id_ = 0;
  Vec3 force_;          // added since the last step
  bool forced_ = false;  // on the world's list of bodies whose force is cleared after the step
};

}  // namespace ls
