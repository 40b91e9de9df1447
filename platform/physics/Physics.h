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
// The step is incremental. Each collider's world shape is kept until its object, a parent or the
// shape's fields change (platform/physics/Collider.h), and the world hears of those changes as
// they are made (the objects and the fields tell it), so a step looks only at the colliders that
// changed, the moving bodies and the current pairs, however many colliders stand still; the
// broad phase (platform/physics/
// CellGrid.h), a uniform grid sized from the colliders' median extent, lives from step to step and
// moves only the colliders that moved; a trigger pair between two colliders that did not change
// stands as it was, and only the changed colliders look for partners. Ray casts walk the grid's
// cells along the ray. The solid pass (platform/physics/PhysicsSolids.cpp) takes a contact test it
// has made before for the same two shapes from a memo (platform/physics/ContactMemo.h), and passes
// over a body at rest while everything its step reads stays the same bits (Physics::Rest), so
// results are the same as if every step were worked out. Colliders and bodies that leave are
// swept out of the lists in one pass. Nothing is allocated on a step once the world has settled. The all-pairs
// check the grid replaces stays selectable for comparison (bench/trigger_step.cpp).
//
// A collider whose shape is not finite (a NaN or infinite position or size) takes part in nothing
// and is reported once; one too big for the grid is checked against every collider.

#include "platform/physics/CellGrid.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactMemo.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

#include <algorithm>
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

class Physics final : public Service, private TransformWatcher {
 public:
  explicit Physics(Engine& engine);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  static constexpr float kContactSkin = 0.01f;  // solids this close count as touching
  static constexpr float kStepHeight = 0.05f;   // overlaps this low over a top are resolved upward

  // settings
  Vec3 gravity{0, -9.81f, 0};
  void setBroadPhase(BroadPhase mode) {
    broadPhase_ = mode;
    entriesDirty_ = true;
  }
  [[nodiscard]] BroadPhase broadPhase() const { return broadPhase_; }
  // Whether the step takes results it has worked out before for the same inputs: contact tests
  // asked again (platform/physics/ContactMemo.h) and bodies at rest (below). Off, everything is
  // worked out afresh, for comparison; the results are the same bit for bit.
  void setMemos(bool on) {
    memoOn_ = on;
    rests_.clear();
  }
  [[nodiscard]] const ContactMemo& contactMemo() const { return contactMemo_; }
  [[nodiscard]] uint64_t restingSteps() const { return restingSteps_; }  // body steps taken as they were

  // queries
  // The box a ray from `origin` along `direction` (of unit length) reaches within `distance`,
  // widened as the casts' own look at bounds widens each box: a collider whose bounds do not meet
  // it cannot be hit by that ray.
  [[nodiscard]] static Bounds rayReach(Vec3 origin, Vec3 direction, float distance);
  // Cast a ray: the first collider hit within maxDistance (triggers only when asked). A collider
  // the ray starts inside is not hit, so a ray from inside the caster's own body sees past it.
  [[nodiscard]] std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                                  bool hitTriggers = false) const;
  [[nodiscard]] bool inTrigger(const Collider& a, const Collider& b) const;  // Check if a trigger pair is current.
  [[nodiscard]] bool inContact(const Collider& a, const Collider& b) const;  // Check if a solid contact is current.
  [[nodiscard]] std::size_t triggerPairCount() const {
    sweepPairs();
    return triggerPairs_.size();
  }
  [[nodiscard]] std::size_t colliderCount() const { return colliders_.size(); }
  [[nodiscard]] const CellGrid& grid() const { return grid_; }  // for tests: the broad phase as it stands

  // the step (called by the engine)
  void onPhysicsStep(float dt) override;

  // membership: colliders and bodies join and leave as they are enabled and disabled
  void add(Collider& c);
  void remove(Collider& c);
  void add(Rigidbody& b);
  void remove(Rigidbody& b);

  // told by colliders and bodies (their watched fields, forces)
  void noteCollider(Collider& c) const;  // Look at the collider again before the next step or query.
  void bodyKindChanged() { ++bodyKinds_; }
  void noteForce(Rigidbody& b);

 private:
  // A collider as the world sees it on this step, kept between steps. What the partner search and
  // the pair merge read of every entry they meet fits the first cache line.
  struct alignas(64) Entry {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
    uint64_t id = 0;       // the collider's
    bool trigger = false;
    bool dynamic = false;  // moves with a dynamic body
    bool finite = true;    // a shape with no NaN or infinity: one that takes part
    bool moved = false;    // shifted by this step's motion: its shape must be read again
    uint8_t hears = 0;     // the hooks its object and its body's object have (kHookTrigger...)
    Bounds bounds;
    uint32_t hearsAt = 0;  // the low half of GameObject::componentsAdded() + 1 when `hears` was
                           // found (0: never); every entry is found again when the high half moves
    // read when its shape is
    uint64_t version = 0;  // the collider's shape version the shape was copied at
    WorldShape shape;
  };
  // What a partner search reads of each entry it meets, by entry, packed close: in a large world the
  // entries the grid names are scattered, and most are passed over on these alone.
  struct alignas(32) Near {  // two to a cache line, never one across two
    enum : uint8_t { kFinite = 1, kTrigger = 2, kBody = 4 };
    Bounds bounds;
    uint32_t seenBy = 0;  // the last partner search that met it
    uint8_t flags = 0;
  };
  struct Pair {  // a current trigger pair or contact
    uint64_t a = 0, b = 0;  // collider ids, a < b
    Collider* ca = nullptr;
    Collider* cb = nullptr;
    uint32_t ia = 0, ib = 0;  // their entries
    // A trigger pair carries what its events need, so that the events of a pair that stands read
    // no entry: its bodies (the entries' own, brought along whenever those are found again) and
    // whether each side hears trigger events, as found at hearsAt (the low half of
    // GameObject::componentsAdded() + 1; 0: not found).
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;
    uint32_t hearsAt = 0;
    uint8_t hears = 0;  // 1: side a hears, 2: side b
    friend bool operator<(const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
  };
  struct PendingEvent {
    enum class Kind { Enter, Stay, Exit, Collide };
    Kind kind = Kind::Enter;
    Collider* a = nullptr;
    Collider* b = nullptr;
    Rigidbody* bodyA = nullptr;  // their bodies as the step found them
    Rigidbody* bodyB = nullptr;
    uint32_t ia = 0, ib = 0;     // their entries
    uint64_t hearsAt = 0;   // trigger events: GameObject::componentsAdded() + 1 when `hears` was found
    uint8_t hears = 0;      // as the pair's
    Contact contact;        // Collide: normal toward a
    Vec3 relativeVelocity;  // Collide: a's velocity minus b's
  };
  struct Mover {  // a dynamic body and the solid shapes that move with it
    Rigidbody* body = nullptr;
    uint32_t first = 0, count = 0;  // its entries in moverEntries_
    float thinnest = std::numeric_limits<float>::max();
  };
  // A dynamic body whose last worked-out step left it exactly as it was: its position, velocity
  // and shapes the same bits, no force, no other moving body among its candidates. The step is a
  // plain function of what it reads, so while those inputs stay the same bits (the velocity and
  // position it starts from, its mass, drag and gravity flag, its shapes, the step's sub-step
  // count) and nothing changes within the swept boxes of its solid shapes, the next step would
  // leave it as it is again: it is passed over, its contacts stand, and no event changes. Any
  // collider that changes within its region, any moving body that comes into it, any collider or
  // body joining or leaving, a parent changed, a body turned kinematic or back, other gravity or
  // another dt, and it is worked out again.
  struct Rest {
    Rigidbody* body = nullptr;
    Vec3 velocity, localPosition;
    float mass = 0, drag = 0;
    bool useGravity = false;
    bool woken = false;     // a change came within its region since
    bool hasRegion = false;  // false: no solid shape, nothing can touch it
    int subSteps = 0;
    Bounds region;
    uint32_t firstShape = 0, shapeCount = 0;  // its entries as they stood, in restShapes_
  };
  struct RestShape {
    uint32_t entry = 0;
    bool trigger = false;
    Bounds bounds, endBounds;  // at the start of its step and at the end
    WorldShape shape;          // the same at both
  };
  struct RestStamp {  // what every memo of a body at rest was made under
    uint64_t entriesBuilt = 0, bodiesEpoch = 0, bodyKinds = 0, reparents = 0;
    Vec3 gravity;
    float dt = 0;
  };
  [[nodiscard]] RestStamp restStamp(float dt) const;
  void wakeNear(uint32_t entry, const Bounds& before, const Bounds& after) const;  // a collider changed
  struct Touch {
    bool touching = false;
    Contact contact;
    Vec3 relativeVelocity;
  };
  using IndexPair = std::pair<uint32_t, uint32_t>;
  // Colliders or bodies in id order. One that leaves leaves a hole, filled again if it comes back
  // and swept out in one pass before the list is next read in order: taking down a scene of many
  // thousand costs a pass, not a shift of the whole list for each one.
  template <class T>
  class ById {
   public:
    void add(T* t, uint64_t id);
    void remove(const T* t, uint64_t id);
    void sweep();  // close the holes
    [[nodiscard]] std::size_t size() const { return items_.size() - holes_; }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] bool swept() const { return holes_ == 0; }
    // In id order; holes are nullptr until swept.
    [[nodiscard]] const std::vector<T*>& items() const { return items_; }

   private:
    std::vector<T*> items_;
    std::vector<uint64_t> ids_;
    std::size_t holes_ = 0;
  };

  // Bring the entries and the grid up to date with the colliders as they stand now.
  // In a step, colliders of objects being destroyed leave the world on the way.
  void refresh() const;
  void rebuildEntries() const;
  void findBodies(bool bodiesStale) const;  // each entry's body and whether it moves on its own
  void transformChanged(GameObject& moved) override;
  void noteBelow(const GameObject& o) const;
  [[nodiscard]] bool hears(uint32_t entry, uint32_t hook) const;
  [[nodiscard]] uint64_t hearsNow() const;  // componentsAdded() + 1, the entries' and pairs' stamps kept to it
  void pairsFindBodies() const;             // the trigger pairs take their entries' bodies again
  [[nodiscard]] bool needsRebuild() const;
  void markChanged(uint32_t i) const;
  // Mark entry i when its collider's shape or trigger flag differs from what its pairs were
  // looked at with (or `marked`: it was marked before the entries were made afresh).
  void markIfUnpaired(uint32_t i, bool marked) const;
  void placeInGrid(uint32_t i, const Bounds& box) const;
  void warnAboutShape(Entry& e) const;
  [[nodiscard]] Bounds gridBox(uint32_t i) const;
  // Visit every entry that may share a box with entry i (i itself excluded; some more than once).
  template <class Fn>
  void forCandidates(uint32_t i, Fn fn) const;

  void leaveDestroyed();
  void moveBodies(float dt);
  void findTriggerPairs();
  void deliver(const std::vector<PendingEvent>& events);
  [[nodiscard]] bool leftDuringDelivery(const Collider* c) const {
    return !leftWhileDelivering_.empty() &&
           std::find(leftWhileDelivering_.begin(), leftWhileDelivering_.end(), c) != leftWhileDelivering_.end();
  }

  BroadPhase broadPhase_ = BroadPhase::Grid;
  Engine& engine_;
  uint64_t nextId_ = 0;
  uint64_t bodiesEpoch_ = 1;          // counts bodies joining and leaving
  uint64_t pairedBodiesEpoch_ = 0;    // the bodies epoch of the last trigger pass
  mutable ById<Collider> colliders_;  // in the world (swept when the entries are made)
  ById<Rigidbody> bodies_;            // in the world (swept when the moving ones are found)
  // Current pairs by ids. A collider that leaves ends its pairs; they are swept out before the
  // pairs are next read, by the ids noted here.
  mutable std::vector<Pair> triggerPairs_;
  mutable std::vector<Pair> contactPairs_;
  mutable std::vector<uint64_t> leftIds_;
  void sweepPairs() const;

  // the entries and the grid: brought up to date by queries too, hence mutable
  mutable std::vector<Entry> entries_;  // one per collider, by id
  mutable std::vector<Near> near_;       // the same, as the partner search reads them
  void syncNear(uint32_t i) const;      // after an entry's bounds, flags or body changed
  mutable bool entriesDirty_ = true;    // the colliders in the world changed
  mutable CellGrid grid_;
  mutable std::size_t gridBuiltFor_ = 0;  // how many colliders the grid's cell size was chosen for
  mutable uint64_t searches_ = 0;
  mutable uint64_t hearsHigh_ = 0;  // the high half of the components count the entries' hearsAt go with
  mutable uint64_t entriesBodiesEpoch_ = 0;  // the bodies epoch and reparent count the entries' bodies
  mutable uint64_t entriesReparents_ = 0;    // were found at
  mutable std::vector<uint32_t> changedList_;  // the entries marked changed
  // the same as bits by entry: their trigger pairs are looked at again on the next trigger pass
  mutable std::vector<uint64_t> changedBits_;
  mutable std::vector<uint64_t> markedIds_;  // scratch: ids of the entries marked as they are made afresh
  [[nodiscard]] bool isChanged(uint32_t i) const { return (changedBits_[i / 64] >> (i % 64)) & 1; }
  mutable std::vector<Collider*> noted_;        // colliders to look at again (nullptr: left since)
  mutable const GameObject* lastNoted_ = nullptr;  // the object whose colliders were noted last
  mutable uint64_t entriesBuilt_ = 0;           // counts the times the entries were made afresh
  uint64_t bodyKinds_ = 0;                      // counts bodies turned kinematic or dynamic
  mutable uint64_t entriesBodyKinds_ = 0;       // the count the entries' `dynamic` was found at
  mutable std::vector<uint32_t> dynamicEntries_;  // entries that move with a dynamic body, in order
  std::vector<Rigidbody*> dynamicBodies_;       // in the world and dynamic, by id
  uint64_t dynamicBodiesAt_[2] = {0, 0};        // the bodies epoch and kind count they were found at
  std::vector<Rigidbody*> forced_;              // bodies with a force added since the last step

  // scratch, kept so that a step allocates nothing once the world has settled
  std::vector<Collider*> goneColliders_;
  std::vector<Rigidbody*> goneBodies_;
  std::vector<Mover> movers_;
  std::vector<int> moverOf_;
  std::vector<uint32_t> moverEntries_;
  std::vector<uint32_t> seekers_;
  std::vector<IndexPair> candidates_;
  std::vector<Touch> touches_;
  ContactMemo contactMemo_;
  bool memoOn_ = true;
  mutable std::vector<Rest> rests_;  // bodies at rest, in id order
  std::vector<Rest> nextRests_;
  std::vector<RestShape> restShapes_, nextRestShapes_;
  RestStamp restStamp_;
  uint64_t restingSteps_ = 0;
  // scratch of the solid pass, by mover: where it started and what it met
  std::vector<Vec3> startVelocity_, startLocal_;
  std::vector<uint8_t> moverForced_, moverResting_, moverMetMover_, moverHasRegion_;
  std::vector<Bounds> moverRegion_;
  std::vector<RestShape> startShapes_;  // by place in moverEntries_
  std::vector<uint8_t> restingEntry_;   // by entry: of a body passed over this step
  std::vector<uint32_t> restingEntries_;
  std::vector<Pair> nextPairs_;
  std::vector<PendingEvent> triggerEvents_, collisionEvents_;
  mutable std::vector<float> extents_;
  // colliders that left the world while events were being delivered
  bool delivering_ = false;
  uint64_t deliveryBodiesEpoch_ = 0, deliveryReparents_ = 0, deliveryEntriesBuilt_ = 0;
  std::vector<const Collider*> leftWhileDelivering_;
};

}  // namespace ls
