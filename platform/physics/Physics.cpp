#include "platform/physics/Physics.h"

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace ls {

namespace {

constexpr float kHugeExtent = 1e6f;  // a collider wider than this is told about once

float widest(const Bounds& b) { return std::max(b.max.x - b.min.x, std::max(b.max.y - b.min.y, b.max.z - b.min.z)); }

// How far a box is widened, along an axis reaching out to `coordinate`, before a quick look at
// whether a ray meets it: enough that rounding never turns away a collider the exact cast would hit.
float raySlack(float coordinate) { return 1e-3f + 1e-5f * std::fabs(coordinate); }

// A ray as the quick look at bounds needs it: most colliders of a cell the ray crosses are passed
// over on their bounds, before the exact cast. The look leans to yes: each box is widened a little.
struct RayProbe {
  float from[3], along[3], inverse[3];
  RayProbe(Vec3 o, Vec3 d)
      : from{o.x, o.y, o.z}, along{d.x, d.y, d.z}, inverse{1 / d.x, 1 / d.y, 1 / d.z} {}

  // Whether the ray may meet the box before `reach`.
  [[nodiscard]] bool mayMeet(const Bounds& b, float reach) const {
    const float lo[3] = {b.min.x, b.min.y, b.min.z}, hi[3] = {b.max.x, b.max.y, b.max.z};
    float enter = 0, exit = reach + 1e-3f;
    for (int a = 0; a < 3; ++a) {
      const float slack = raySlack(std::max(std::fabs(lo[a]), std::fabs(hi[a])));
      const float l = lo[a] - slack, h = hi[a] + slack;
      if (along[a] == 0) {
        if (from[a] < l || from[a] > h) return false;
        continue;
      }
      // A NaN (a start on the face, a direction too small to divide by) leaves the interval as it is.
      float t1 = (l - from[a]) * inverse[a], t2 = (h - from[a]) * inverse[a];
      if (t1 > t2) std::swap(t1, t2);
      enter = std::max(enter, t1);
      exit = std::min(exit, t2);
      if (enter > exit) return false;
    }
    return true;
  }
};

}  // namespace

Physics::Physics(Engine& engine) : engine_(engine) {}

Physics::~Physics() {
  for (Collider* c : colliders_.items()) {
    if (!c) continue;
    c->world_ = nullptr;
    c->noted_ = false;
    c->gameObject().unwatchTransform();
  }
  for (Rigidbody* b : bodies_.items()) {
    if (!b) continue;
    b->world_ = nullptr;
    b->forced_ = false;
  }
}

// ---- members by id -------------------------------------------------------------------------

template <class T>
void Physics::ById<T>::add(T* t, uint64_t id) {
  auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
  auto slot = at - ids_.begin();
  if (at != ids_.end() && *at == id && !items_[static_cast<std::size_t>(slot)]) {  // back in its own hole
    items_[static_cast<std::size_t>(slot)] = t;
    --holes_;
    return;
  }
  ids_.insert(at, id);
  items_.insert(items_.begin() + slot, t);
}

template <class T>
void Physics::ById<T>::remove(const T* t, uint64_t id) {
  auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
  if (at == ids_.end() || *at != id) return;
  T*& item = items_[static_cast<std::size_t>(at - ids_.begin())];
  if (item != t) return;
  item = nullptr;
  ++holes_;
}

template <class T>
void Physics::ById<T>::sweep() {
  if (holes_ == 0) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]) {
      items_[kept] = items_[i];
      ids_[kept] = ids_[i];
      ++kept;
    }
  items_.resize(kept);
  ids_.resize(kept);
  holes_ = 0;
}

void Physics::sweepPairs() const {
  if (leftIds_.empty()) return;
  std::sort(leftIds_.begin(), leftIds_.end());
  auto left = [&](const Pair& p) {
    return std::binary_search(leftIds_.begin(), leftIds_.end(), p.a) ||
           std::binary_search(leftIds_.begin(), leftIds_.end(), p.b);
  };
  std::erase_if(triggerPairs_, left);
  std::erase_if(contactPairs_, left);
  leftIds_.clear();
}

// ---- membership ----------------------------------------------------------------------------

void Physics::add(Collider& c) {
  if (c.world_ == this) return;
  if (c.id_ == 0) c.id_ = ++nextId_;
  c.world_ = this;
  c.pairedVersion_ = 0;  // looks for its pairs afresh
  // Pairs it had before it left end as it left, even when it is back before they were swept.
  sweepPairs();
  colliders_.add(&c, c.id_);
  entriesDirty_ = true;
  c.gameObject().watchTransform(*this);
  lastNoted_ = nullptr;
  if (delivering_) std::erase(leftWhileDelivering_, &c);
}

void Physics::remove(Collider& c) {
  if (c.world_ != this) return;
  c.world_ = nullptr;
  colliders_.remove(&c, c.id_);
  entriesDirty_ = true;
  c.gameObject().unwatchTransform();
  if (c.noted_) noted_[c.notedAt_] = nullptr;
  c.noted_ = false;
  lastNoted_ = nullptr;
  if (delivering_) leftWhileDelivering_.push_back(&c);
  // Its pairs end here, without a leave event (swept out before the pairs are read again).
  if (!triggerPairs_.empty() || !contactPairs_.empty()) leftIds_.push_back(c.id_);
}

void Physics::add(Rigidbody& b) {
  if (b.world_ == this) return;
  if (b.id_ == 0) b.id_ = ++nextId_;
  b.world_ = this;
  ++bodiesEpoch_;
  bodies_.add(&b, b.id_);
  if (b.force_.x != 0 || b.force_.y != 0 || b.force_.z != 0) noteForce(b);
}

void Physics::remove(Rigidbody& b) {
  if (b.world_ != this) return;
  b.world_ = nullptr;
  b.force_ = {};
  if (b.forced_) std::erase(forced_, &b);
  b.forced_ = false;
  ++bodiesEpoch_;
  bodies_.remove(&b, b.id_);
}

void Physics::noteForce(Rigidbody& b) {
  if (b.forced_) return;
  b.forced_ = true;
  forced_.push_back(&b);
}

void Physics::noteCollider(Collider& c) const {
  if (c.noted_ || c.world_ != this) return;
  c.noted_ = true;
  c.notedAt_ = static_cast<uint32_t>(noted_.size());
  noted_.push_back(&c);
}

void Physics::transformChanged(GameObject& moved) {
  // An object set in place and turned right after is looked at once.
  if (&moved == lastNoted_) return;
  lastNoted_ = &moved;
  noteBelow(moved);
}

void Physics::noteBelow(const GameObject& o) const {
  // Every collider on the object and below it moved with it; the watches say where they are, and
  // the look at the object's components stops at the last collider of the world on it.
  const uint32_t own = o.ownTransformWatches();
  uint32_t found = 0;
  for (std::size_t i = 0; found < own && i < o.components().size(); ++i)
    if (auto* c = componentAs<Collider>(o.components()[i].get()); c && c->world_ == this) {
      noteCollider(*c);
      ++found;
    }
  if (o.transformWatches() <= own) return;
  for (std::size_t i = 0; i < o.childCount(); ++i)
    if (const GameObject* child = o.child(i); child->transformWatches()) noteBelow(*child);
}

// ---- entries and the grid ------------------------------------------------------------------

Bounds Physics::gridBox(uint32_t i) const { return entries_[i].bounds.expanded(kContactSkin); }

void Physics::syncNear(uint32_t i) const {
  const Entry& e = entries_[i];
  Near& n = near_[i];
  n.bounds = e.bounds;
  n.flags = static_cast<uint8_t>((e.finite ? Near::kFinite : 0) | (e.trigger ? Near::kTrigger : 0) |
                                 (e.body ? Near::kBody : 0));
}

void Physics::placeInGrid(uint32_t i, const Bounds& box) const {
  if (entries_[i].finite) grid_.place(i, box);
}

void Physics::warnAboutShape(Entry& e) const {
  Collider& c = *e.collider;
  if (c.warnedSize_) return;
  if (!e.finite) {
    c.warnedSize_ = true;
    engine_.log().warningf("physics: [{}] collider's shape is not finite (a NaN or infinite position, scale or size); "
                           "it takes part in nothing until it is",
                           c.gameObject().path());
  } else if (widest(e.bounds) > kHugeExtent) {
    c.warnedSize_ = true;
    engine_.log().warningf("physics: [{}] collider is {:g} units across; it is checked against every collider",
                           c.gameObject().path(), widest(e.bounds));
  }
}

void Physics::markChanged(uint32_t i) const {
  uint64_t& word = changedBits_[i / 64];
  const uint64_t bit = uint64_t{1} << (i % 64);
  if (word & bit) return;
  word |= bit;
  changedList_.push_back(i);
}

void Physics::markIfUnpaired(uint32_t i, bool marked) const {
  // The collider is noted as looked at with its shape as it stands now while its line is being
  // read anyway, rather than after the trigger pass: the pass looks at every marked entry, and an
  // entry read again before it is compared with what was noted here. The entries are read only
  // here and when they are made afresh, so a look never misses a change.
  const Entry& e = entries_[i];
  Collider& c = *e.collider;
  if (!marked && e.version == c.pairedVersion_ && e.trigger == c.pairedTrigger_) return;
  c.pairedVersion_ = e.version;
  c.pairedTrigger_ = e.trigger;
  markChanged(i);
}

void Physics::rebuildEntries() const {
  entriesDirty_ = false;
  colliders_.sweep();
  const std::vector<Collider*>& colliders = colliders_.items();
  ++entriesBuilt_;
  // Every collider is read afresh: nothing noted is left to look at.
  for (Collider* c : noted_)
    if (c) c->noted_ = false;
  noted_.clear();
  lastNoted_ = nullptr;
  entriesBodyKinds_ = bodyKinds_;
  dynamicEntries_.clear();
  // Colliders marked and not yet looked at read as looked at already: they stay marked, by id
  // (a collider that left since may be gone, so its entry's id is read, not the collider).
  markedIds_.clear();
  for (uint32_t i : changedList_) markedIds_.push_back(entries_[i].id);
  std::sort(markedIds_.begin(), markedIds_.end());
  entries_.resize(colliders.size());
  near_.assign(colliders.size(), Near{});
  extents_.clear();
  changedList_.clear();
  changedBits_.assign((colliders.size() + 63) / 64, 0);
  entriesBodiesEpoch_ = bodiesEpoch_;
  entriesReparents_ = GameObject::reparentCount();
  for (uint32_t i = 0; i < colliders.size(); ++i) {
    Entry& e = entries_[i];
    Collider* c = colliders[i];
    const WorldShape& shape = c->worldShape();
    e = Entry{};
    e.collider = c;
    e.id = c->id_;
    c->entry_ = i;
    e.shape = shape;
    e.bounds = c->cachedBounds_;
    e.version = c->shapeVersion_;
    e.body = bodies_.empty() ? nullptr : c->attachedRigidbody();
    e.trigger = c->isTrigger;
    e.dynamic = e.body && e.body->isDynamic();
    if (e.dynamic) dynamicEntries_.push_back(i);
    e.finite = e.bounds.finite();
    syncNear(i);
    warnAboutShape(e);
    if (e.finite) extents_.push_back(widest(e.bounds) + 2 * kContactSkin);
    markIfUnpaired(i, !markedIds_.empty() && std::binary_search(markedIds_.begin(), markedIds_.end(), e.id));
  }
  // The standing pairs know their colliders' new places.
  for (auto* pairs : {&triggerPairs_, &contactPairs_})
    for (Pair& p : *pairs) {
      p.ia = p.ca->entry_;
      p.ib = p.cb->entry_;
    }
  pairsFindBodies();
  // The grid keeps its cells while the number of colliders stays within a factor of two of what
  // its cell size was chosen for; past that it is laid out afresh, sized from the median extent.
  const std::size_t n = entries_.size();
  const bool resize = gridBuiltFor_ == 0 || n > 2 * gridBuiltFor_ || 2 * n < gridBuiltFor_;
  float cellSize = grid_.cellSize();
  Vec3 origin = grid_.origin();
  if (resize && !extents_.empty()) {
    auto mid = extents_.begin() + static_cast<std::ptrdiff_t>(extents_.size() / 2);
    std::nth_element(extents_.begin(), mid, extents_.end());
    cellSize = std::clamp(2 * *mid, 0.05f, 1e4f);
    gridBuiltFor_ = n;
    std::vector<Bounds> boxes;  // only when the grid is laid out afresh, which allocates anyway
    boxes.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
      if (entries_[i].finite) boxes.push_back(gridBox(i));
    origin = CellGrid::originFor(cellSize, boxes);
  }
  grid_.reset(cellSize, n, origin);
  for (uint32_t i = 0; i < n; ++i) placeInGrid(i, gridBox(i));
}

bool Physics::needsRebuild() const { return entriesDirty_ || grid_.members() != entries_.size(); }

void Physics::findBodies(bool bodiesStale) const {
  entriesBodyKinds_ = bodyKinds_;
  dynamicEntries_.clear();
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (bodiesStale) {
      e.body = bodies_.empty() ? nullptr : e.collider->attachedRigidbody();
      e.hearsAt = 0;  // its body's object may be another one
    }
    e.dynamic = e.body && e.body->isDynamic();
    if (e.dynamic) dynamicEntries_.push_back(i);
    syncNear(i);
  }
  if (bodiesStale) pairsFindBodies();
}

void Physics::pairsFindBodies() const {
  for (Pair& p : triggerPairs_) {
    p.bodyA = entries_[p.ia].body;
    p.bodyB = entries_[p.ib].body;
    p.hearsAt = 0;  // a body's object may be another one
  }
}

void Physics::refresh() const {
  sweepPairs();
  if (needsRebuild()) {
    rebuildEntries();
    return;
  }
  // The body a collider moves with changes only with the hierarchy or with bodies coming and going;
  // whether it moves on its own, with a body turned kinematic or dynamic.
  const bool bodiesStale = entriesBodiesEpoch_ != bodiesEpoch_ || entriesReparents_ != GameObject::reparentCount();
  if (bodiesStale || entriesBodyKinds_ != bodyKinds_) findBodies(bodiesStale);
  entriesBodiesEpoch_ = bodiesEpoch_;
  entriesReparents_ = GameObject::reparentCount();
  // Only the colliders that moved or whose fields were written are read again. They are scattered
  // in memory, and so are their entries and grid records: those of the colliders a few places
  // ahead are asked for while one is read, the entry's once the collider (which names it) should
  // have come in.
  constexpr std::size_t kAhead = 4;
  const std::size_t count = noted_.size();
  for (std::size_t t = 0; t < count; ++t) {
    if (t + 2 * kAhead < count)
      if (const Collider* ahead = noted_[t + 2 * kAhead]) {
        const char* bytes = reinterpret_cast<const char*>(ahead);
        for (std::size_t at = 0; at < sizeof(Collider); at += 64) __builtin_prefetch(bytes + at);
      }
    if (t + kAhead < count)
      if (const Collider* ahead = noted_[t + kAhead]; ahead && ahead->entry_ < entries_.size()) {
        const char* entry = reinterpret_cast<const char*>(&entries_[ahead->entry_]);
        for (std::size_t at = 0; at < sizeof(Entry); at += 64) __builtin_prefetch(entry + at, 1);
        __builtin_prefetch(&near_[ahead->entry_], 1);
        grid_.prefetchMember(ahead->entry_);
        ahead->gameObject().prefetchTransform();  // its world shape is made from it
      }
    Collider* c = noted_[t];
    if (!c) continue;
    c->noted_ = false;
    const uint32_t i = c->entry_;
    Entry& e = entries_[i];
    const WorldShape& shape = c->worldShape();
    if (c->shapeVersion_ != e.version || e.moved) {
      const Bounds before = e.bounds;
      e.shape = shape;
      e.bounds = c->cachedBounds_;
      e.version = c->shapeVersion_;
      e.moved = false;
      e.finite = e.bounds.finite();
      warnAboutShape(e);
      placeInGrid(i, gridBox(i));
      if (!rests_.empty()) wakeNear(i, before, e.bounds);
    }
    if (e.trigger != c->isTrigger && !rests_.empty()) wakeNear(i, e.bounds, e.bounds);
    e.trigger = c->isTrigger;
    syncNear(i);
    markIfUnpaired(i, false);
  }
  noted_.clear();
  lastNoted_ = nullptr;
}

template <class Fn>
void Physics::forCandidates(uint32_t i, Fn fn) const {
  auto search = static_cast<uint32_t>(++searches_);
  if (search == 0) {  // the count came round: no entry may look met already
    for (Near& n : near_) n.seenBy = 0;
    search = static_cast<uint32_t>(++searches_);
  }
  auto consider = [&](uint32_t j) {
    Near& f = near_[j];
    if (j == i || f.seenBy == search || !(f.flags & Near::kFinite)) return;
    f.seenBy = search;
    fn(j);
  };
  if (!(near_[i].flags & Near::kFinite)) return;  // as the entry's own flag: its line is not needed here
  if (broadPhase_ == BroadPhase::AllPairs || grid_.isBig(i)) {
    for (uint32_t j = 0; j < entries_.size(); ++j) consider(j);
    return;
  }
  grid_.forNeighbours(i, consider);
  for (uint32_t j : grid_.big()) consider(j);
}

// ---- queries -------------------------------------------------------------------------------

Bounds Physics::rayReach(Vec3 origin, Vec3 direction, float distance) {
  const Vec3 end = origin + direction * distance;
  Bounds b{{std::min(origin.x, end.x), std::min(origin.y, end.y), std::min(origin.z, end.z)},
           {std::max(origin.x, end.x), std::max(origin.y, end.y), std::max(origin.z, end.z)}};
  const float slack[3] = {raySlack(std::max(std::fabs(b.min.x), std::fabs(b.max.x))),
                          raySlack(std::max(std::fabs(b.min.y), std::fabs(b.max.y))),
                          raySlack(std::max(std::fabs(b.min.z), std::fabs(b.max.z)))};
  b.min = b.min - Vec3{slack[0], slack[1], slack[2]};
  b.max = b.max + Vec3{slack[0], slack[1], slack[2]};
  return b;
}

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers) const {
  if (direction.sqrMagnitude() < 1e-12f || !(maxDistance >= 0)) return std::nullopt;
  Vec3 dir = direction.normalized();
  refresh();
  // The nearest hit; on a tie the earlier collider (lower id) wins, as a walk in id order finds it.
  const Entry* best = nullptr;
  float bestDistance = maxDistance;
  Vec3 bestNormal;
  const RayProbe probe(origin, dir);
  auto test = [&](uint32_t i) {
    const Entry& e = entries_[i];
    if (!e.finite || (e.trigger && !hitTriggers) || !probe.mayMeet(e.bounds, bestDistance) ||
        e.collider->gameObject().destroyPending())
      return;
    Vec3 normal;
    auto t = castRay(e.shape, origin, dir, bestDistance, normal);
    if (!t || (best && (*t > bestDistance || (*t == bestDistance && e.collider->id_ > best->collider->id_)))) return;
    best = &e;
    bestDistance = *t;
    bestNormal = normal;
  };
  for (uint32_t i : grid_.big()) test(i);
  bool walked = broadPhase_ == BroadPhase::Grid &&
                grid_.walkRay(origin, dir, maxDistance, entries_.size(), [&](const auto& members) {
                  for (uint32_t i : members) test(i);
                  return bestDistance;
                });
  if (!walked) {  // a ray longer in cells than the world has colliders: every one is cheaper
    best = nullptr;
    bestDistance = maxDistance;
    for (uint32_t i = 0; i < entries_.size(); ++i) test(i);
  }
  if (!best) return std::nullopt;
  RaycastHit hit;
  hit.collider = best->collider;
  hit.rigidbody = best->collider->attachedRigidbody();
  hit.distance = bestDistance;
  hit.point = origin + dir * bestDistance;
  hit.normal = bestNormal;
  return hit;
}

namespace {
template <class P>
bool hasPair(const std::vector<P>& pairs, const Collider& a, const Collider& b) {
  for (auto& p : pairs)
    if ((p.ca == &a && p.cb == &b) || (p.ca == &b && p.cb == &a)) return true;
  return false;
}
}  // namespace

bool Physics::inTrigger(const Collider& a, const Collider& b) const {
  sweepPairs();
  return hasPair(triggerPairs_, a, b);
}
bool Physics::inContact(const Collider& a, const Collider& b) const {
  sweepPairs();
  return hasPair(contactPairs_, a, b);
}

// ---- the step ------------------------------------------------------------------------------

void Physics::onPhysicsStep(float dt) {
  leaveDestroyed();
  refresh();
  collisionEvents_.clear();
  triggerEvents_.clear();
  moveBodies(dt);
  findTriggerPairs();
  deliver(triggerEvents_);
  deliver(collisionEvents_);
}

void Physics::leaveDestroyed() {
  // Colliders and bodies of objects being destroyed leave the world (their pairs end without a
  // leave event). Only objects waiting for the removal phase can be such.
  if (!engine_.objectRemovalsPending()) return;
  goneColliders_.clear();
  for (Collider* c : colliders_.items())
    if (c && c->gameObject().destroyPending()) goneColliders_.push_back(c);
  for (Collider* c : goneColliders_) remove(*c);
  goneBodies_.clear();
  for (Rigidbody* b : bodies_.items())
    if (b && b->gameObject().destroyPending()) goneBodies_.push_back(b);
  for (Rigidbody* b : goneBodies_) remove(*b);
}

void Physics::findTriggerPairs() {
  // Which colliders look for their pairs again: those whose shape, trigger flag or body changed.
  // Pairs between two unchanged colliders stand as they were.
  const bool all = broadPhase_ == BroadPhase::AllPairs || pairedBodiesEpoch_ != bodiesEpoch_;
  pairedBodiesEpoch_ = bodiesEpoch_;
  if (all)
    for (uint32_t i = 0; i < entries_.size(); ++i) markChanged(i);
  auto accept = [&](uint32_t i, uint32_t j) {
    // On the packed view first: a body on a side, a trigger on a side, boxes that meet.
    const Near &na = near_[i], &nb = near_[j];
    if (!((na.flags | nb.flags) & Near::kBody) || !((na.flags | nb.flags) & Near::kTrigger) ||
        !na.bounds.overlaps(nb.bounds))
      return false;
    const Entry &a = entries_[i], &b = entries_[j];
    if (!a.body && !b.body) return false;
    if (!a.trigger && !b.trigger) return false;
    if (a.body == b.body) return false;  // parts of one body
    if (!a.bounds.overlaps(b.bounds)) return false;
    auto c = findContact(a.shape, b.shape, 0);
    return c && c->depth > 0;
  };
  candidates_.clear();
  const auto n = static_cast<uint32_t>(entries_.size());
  if (broadPhase_ == BroadPhase::AllPairs) {  // the plain check of every pair, for comparison
    for (uint32_t i = 0; i < n; ++i)
      for (uint32_t j = i + 1; j < n; ++j)
        if (entries_[i].bounds.overlaps(entries_[j].bounds) && entries_[i].finite && entries_[j].finite &&
            accept(i, j))
          candidates_.emplace_back(i, j);
  }
  // The changed colliders are scattered over the world, and so are the cells and neighbours each
  // one meets: while one searches, the records of the searches a few places ahead are asked for,
  // each level once the one it is found through should have come in.
  constexpr std::size_t kAhead = 4;
  const std::size_t searching = broadPhase_ == BroadPhase::Grid ? changedList_.size() : 0;
  for (std::size_t t = 0; t < searching; ++t) {
    if (t + 3 * kAhead < searching) grid_.prefetchMember(changedList_[t + 3 * kAhead]);
    if (t + 2 * kAhead < searching) grid_.prefetchCells(changedList_[t + 2 * kAhead]);
    if (t + kAhead < searching) {
      const uint32_t next = changedList_[t + kAhead];
      __builtin_prefetch(&near_[next]);
      grid_.forNeighbours(next, [&](uint32_t j) { __builtin_prefetch(&near_[j]); });
    }
    const uint32_t i = changedList_[t];
    forCandidates(i, [&](uint32_t j) {
      if (isChanged(j) && j < i) return;  // that one has already looked at this pair
      uint32_t lo = std::min(i, j), hi = std::max(i, j);
      if (accept(lo, hi)) candidates_.emplace_back(lo, hi);
    });
  }
  std::sort(candidates_.begin(), candidates_.end());

  // This step's pairs and their events in one walk, in pair order: the last step's pairs beside the
  // ones found again. A pair between unchanged colliders stands; one with a changed side stands only
  // if it was found again, and leaves otherwise; a pair found that was not there enters. The stamp
  // the pairs' hears bits go with is brought up to date before they are copied.
  const uint64_t added = hearsNow();
  nextPairs_.clear();
  auto freshPair = [&](std::size_t at) {
    const Entry &a = entries_[candidates_[at].first], &b = entries_[candidates_[at].second];
    return Pair{a.id, b.id, a.collider, b.collider, candidates_[at].first, candidates_[at].second, a.body, b.body};
  };
  const auto stamp = static_cast<uint32_t>(added);
  auto event = [&](PendingEvent::Kind kind, Pair& p) {
    if (stamp == 0 || p.hearsAt != stamp) {
      p.hears = static_cast<uint8_t>((hears(p.ia, kHookTrigger) ? 1 : 0) | (hears(p.ib, kHookTrigger) ? 2 : 0));
      p.hearsAt = stamp;
    }
    // Until an event is heard no handler can run, so nothing can make the ones before it heard: a
    // world of triggers nobody listens to lists no events.
    if (p.hears == 0 && stamp != 0 && triggerEvents_.empty()) return;
    PendingEvent e;
    e.kind = kind;
    e.a = p.ca;
    e.b = p.cb;
    e.bodyA = p.bodyA;
    e.bodyB = p.bodyB;
    e.ia = p.ia;
    e.ib = p.ib;
    e.hearsAt = stamp == 0 ? 0 : added;
    e.hears = p.hears;
    triggerEvents_.push_back(e);
  };
  // Entries are in id order, so pairs of entries sort as the pairs of their colliders' ids.
  std::size_t o = 0, k = 0;
  while (o < triggerPairs_.size() || k < candidates_.size()) {
    const int order = k == candidates_.size()     ? -1
                      : o == triggerPairs_.size() ? 1
                      : IndexPair{triggerPairs_[o].ia, triggerPairs_[o].ib} < candidates_[k] ? -1
                      : candidates_[k] < IndexPair{triggerPairs_[o].ia, triggerPairs_[o].ib} ? 1
                                                                                             : 0;
    if (order > 0) {
      nextPairs_.push_back(freshPair(k++));
      event(PendingEvent::Kind::Enter, nextPairs_.back());
    } else if (order == 0) {
      // A pair found again between the same bodies hears as it did.
      const Pair& was = triggerPairs_[o++];
      Pair& now = nextPairs_.emplace_back(freshPair(k++));
      if (now.bodyA == was.bodyA && now.bodyB == was.bodyB) {
        now.hearsAt = was.hearsAt;
        now.hears = was.hears;
      }
      event(PendingEvent::Kind::Stay, now);
    } else if (isChanged(triggerPairs_[o].ia) || isChanged(triggerPairs_[o].ib)) {
      event(PendingEvent::Kind::Exit, triggerPairs_[o++]);
    } else {
      event(PendingEvent::Kind::Stay, nextPairs_.emplace_back(triggerPairs_[o++]));
    }
  }
  std::swap(triggerPairs_, nextPairs_);
  // Looked at: the colliders noted so when they were marked (markIfUnpaired).
  for (uint32_t i : changedList_) changedBits_[i / 64] = 0;
  changedList_.clear();
}

// ---- events --------------------------------------------------------------------------------

namespace {

// The objects that hear a collider's events: its own, then its body's when that sits higher up.
// Objects and components are freed only in the frame's removal phase or between scenes, never
// inside a physics step, so plain pointers serve for the length of the delivery.
struct Listeners {
  GameObject* objects[2] = {nullptr, nullptr};
  Listeners(Collider& c, Rigidbody* body) {
    objects[0] = &c.gameObject();
    if (body && &body->gameObject() != &c.gameObject()) objects[1] = &body->gameObject();
  }
};

template <class Fn>
void toComponents(GameObject* object, uint32_t hook, Fn fn) {
  for (std::size_t i = 0; object && i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    if (c->type().hooks & hook) fn(*c);
  }
}

}  // namespace

uint64_t Physics::hearsNow() const {
  const uint64_t added = GameObject::componentsAdded() + 1;
  if (added >> 32 != hearsHigh_) {
    for (Entry& f : entries_) f.hearsAt = 0;
    for (Pair& p : triggerPairs_) p.hearsAt = 0;
    hearsHigh_ = added >> 32;
  }
  return added;
}

bool Physics::hears(uint32_t entry, uint32_t hook) const {
  // Found again once a component was added anywhere; one taken away leaves a look that finds less.
  const auto now = static_cast<uint32_t>(hearsNow());
  Entry& e = entries_[entry];
  if (now == 0 || e.hearsAt != now) {
    uint32_t hooks = 0;
    for (GameObject* object : Listeners(*e.collider, e.body).objects)
      for (std::size_t i = 0; object && i < object->components().size(); ++i)
        hooks |= object->components()[i]->type().hooks;
    e.hears = static_cast<uint8_t>(hooks & (kHookTrigger | kHookCollision));
    e.hearsAt = now;
  }
  return (e.hears & hook) != 0;
}

void Physics::deliver(const std::vector<PendingEvent>& events) {
  using Kind = PendingEvent::Kind;
  delivering_ = true;
  leftWhileDelivering_.clear();
  deliveryBodiesEpoch_ = bodiesEpoch_;
  deliveryReparents_ = GameObject::reparentCount();
  deliveryEntriesBuilt_ = entriesBuilt_;
  // The bodies the step found hold while no handler moves an object to another parent or turns a
  // body on or off; after that each is looked up again.
  auto bodyOf = [&](Collider* c, Rigidbody* found) {
    return deliveryBodiesEpoch_ == bodiesEpoch_ && deliveryReparents_ == GameObject::reparentCount()
               ? found
               : c->attachedRigidbody();
  };
  for (const PendingEvent& e : events) {
    // While the entries and bodies stand as the step found them, a side whose objects have no
    // component that hears this kind of event is passed over without a look at them.
    const bool asFound = deliveryBodiesEpoch_ == bodiesEpoch_ && deliveryReparents_ == GameObject::reparentCount() &&
                         deliveryEntriesBuilt_ == entriesBuilt_;
    const uint32_t hook = e.kind == Kind::Collide ? kHookCollision : kHookTrigger;
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? e.a : e.b;
      Collider* other = side == 0 ? e.b : e.a;
      Rigidbody* selfBody = side == 0 ? e.bodyA : e.bodyB;
      Rigidbody* otherBody = side == 0 ? e.bodyB : e.bodyA;
      // A collider switched off by an earlier event has left its pairs: nothing more for them.
      if (leftDuringDelivery(self) || leftDuringDelivery(other)) break;
      if (asFound && !(e.hearsAt == GameObject::componentsAdded() + 1 ? (e.hears >> side) & 1
                                                                        : hears(side == 0 ? e.ia : e.ib, hook)))
        continue;
      if (e.kind == Kind::Collide) {
        Collision hit;
        hit.collider = other;
        hit.rigidbody = bodyOf(other, otherBody);
        hit.point = e.contact.point;
        hit.normal = side == 0 ? e.contact.normal : -e.contact.normal;
        hit.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
        for (GameObject* object : Listeners(*self, bodyOf(self, selfBody)).objects)
          toComponents(object, kHookCollision, [&](Component& c) { c.onCollisionEnter(hit); });
        continue;
      }
      for (GameObject* object : Listeners(*self, bodyOf(self, selfBody)).objects)
        toComponents(object, kHookTrigger, [&](Component& c) {
          switch (e.kind) {
            case Kind::Enter: c.onTriggerEnter(*other); break;
            case Kind::Stay: c.onTriggerStay(*other); break;
            default: c.onTriggerExit(*other); break;
          }
        });
    }
  }
  delivering_ = false;
  leftWhileDelivering_.clear();
}

}  // namespace ls
