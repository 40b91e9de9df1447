#pragma once
// The physics world: a service of the engine (engine.service<Physics>()) that colliders and rigid
// bodies join while they are enabled and their objects active. It runs once per physics step,
// after the components' onPhysicsStep() and the routines waiting for the step:
//
//   1. Colliders and bodies whose objects are being destroyed leave the world.
//   2. Dynamic bodies integrate: gravity (when they use it) and added forces change the velocity,
//      drag scales it by 1 / (1 + drag * dt), and the body moves by it, in up to 8 sub-steps when
//      it would otherwise cross more than half of its thinnest collider in one step.
//   3. Solids push dynamic bodies out of static and kinematic solids, and dynamic bodies out of one
//      another (shared by mass), along the shallowest way out; an overlap of less than kStepHeight
//      over the top of a solid is always resolved upward, so bodies glide over the seams of floors
//      made of several boxes. The part of the velocity that ran into the contact is taken away.
//   4. Trigger events: onTriggerEnter on the first step a pair overlaps, onTriggerStay on each
//      later step, onTriggerExit on the first step it no longer does.
//   5. onCollisionEnter for solid contacts (touching within kContactSkin) that began this step.
//
// Pair rules. A trigger pair is two overlapping colliders of which at least one is a trigger and
// at least one has a rigid body (dynamic or kinematic), not the same one. A solid contact needs two
// solid colliders and a dynamic body on at least one side. Disabling a collider or its body,
// deactivating or destroying its object ends its pairs without a leave event; a collider that is
// already inside a volume when either of them joins the world enters it on the next step.
//
// Event order is fixed: triggers, then collisions, each in the order of the pairs (colliders are
// numbered as they first join the world), the lower-numbered side first. Each side's events go to
// every component of the collider's object, then of its body's object when the body sits on a
// parent; as in the engine the game was written for, disabled components receive them too.
//
// A broad phase keeps the work to nearby pairs: colliders are hashed into a uniform grid sized
// from their median extent, and only colliders with a body look for partners. The all-pairs check
// it replaces stays selectable for comparison (bench/trigger_step.cpp).

#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace ls {

class Rigidbody;

// What a ray cast hit. The pointers are good for the call that returned them.
struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, nullptr for a static collider
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  [[nodiscard]] GameObject& gameObject() const { return collider->gameObject(); }
};

// A solid contact that began, as one side sees it.
struct Collision {
  Collider* collider = nullptr;    // the other side's collider
  Rigidbody* rigidbody = nullptr;  // the other side's body, nullptr when it is static
  Vec3 point;                      // about where they touch
  Vec3 normal;                     // from the other side toward this one
  Vec3 relativeVelocity;           // this side's velocity minus the other's, as they met
  [[nodiscard]] GameObject& gameObject() const { return collider->gameObject(); }
};

enum class BroadPhase { Grid, AllPairs };

class Physics final : public Service {
 public:
  explicit Physics(Engine& engine);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  static constexpr float kContactSkin = 0.01f;  // solids this close count as touching
  static constexpr float kStepHeight = 0.05f;   // overlaps this low over a top are resolved upward

  // settings
  Vec3 gravity{0, -9.81f, 0};
  void setBroadPhase(BroadPhase mode) { broadPhase_ = mode; }
  [[nodiscard]] BroadPhase broadPhase() const { return broadPhase_; }

  // queries
  // Cast a ray: the first collider hit within maxDistance (triggers only when asked). A collider
  // the ray starts inside is not hit, so a ray from inside the caster's own body sees past it.
  [[nodiscard]] std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                                  bool hitTriggers = false) const;
  [[nodiscard]] bool inTrigger(const Collider& a, const Collider& b) const;  // Check if a trigger pair is current.
  [[nodiscard]] bool inContact(const Collider& a, const Collider& b) const;  // Check if a solid contact is current.
  [[nodiscard]] std::size_t triggerPairCount() const { return triggerPairs_.size(); }
  [[nodiscard]] std::size_t colliderCount() const { return colliders_.size(); }

  // the step (called by the engine)
  void onPhysicsStep(float dt) override;

  // membership: colliders and bodies join and leave as they are enabled and disabled
  void add(Collider& c);
  void remove(Collider& c);
  void add(Rigidbody& b);
  void remove(Rigidbody& b);

 private:
  struct Entry {  // a collider's shape for this step
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
    WorldShape shape;
    Bounds bounds;
    bool trigger = false;
    bool dynamic = false;  // moves with a dynamic body
  };
  struct Pair {  // a current trigger pair or contact
    uint64_t a = 0, b = 0;  // collider ids, a < b
    Collider* ca = nullptr;
    Collider* cb = nullptr;
    friend bool operator<(const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
  };
  struct PendingEvent;

  void leaveDestroyed();
  void buildEntries();
  void moveBodies(float dt, std::vector<PendingEvent>& events);
  void findTriggerPairs(std::vector<PendingEvent>& events);
  void deliver(const std::vector<PendingEvent>& events);
  template <class Accept>
  void candidatePairs(const std::vector<Bounds>& boxes, const std::vector<char>& seeks, Accept accept,
                      std::vector<std::pair<uint32_t, uint32_t>>& out) const;

  BroadPhase broadPhase_ = BroadPhase::Grid;
  uint64_t nextId_ = 0;
  std::vector<Collider*> colliders_;  // in the world, by id
  std::vector<Rigidbody*> bodies_;    // in the world, by id
  std::vector<Entry> entries_;        // this step's shapes, one per collider, by id
  std::vector<Pair> triggerPairs_;    // current, by ids
  std::vector<Pair> contactPairs_;    // current, by ids
};

}  // namespace ls
