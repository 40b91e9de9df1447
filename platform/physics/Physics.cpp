#include "platform/physics/Physics.h"

#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace ls {

struct Physics::PendingEvent {
  enum class Kind { Enter, Stay, Exit, Collide };
  Kind kind = Kind::Enter;
  Ref<Collider> a, b;
  Contact contact;    // Collide: normal toward a
  Vec3 relativeVelocity;  // Collide: a's velocity minus b's
};

namespace {

constexpr int kMaxSubSteps = 8;
constexpr int kPushIterations = 4;
constexpr std::size_t kMaxCellsPerCollider = 64;  // bigger colliders are checked against all

// ---- the uniform grid ----

constexpr int64_t kCellBias = 1 << 20;

uint64_t cellKey(int64_t x, int64_t y, int64_t z) {
  auto part = [](int64_t v) { return static_cast<uint64_t>(std::clamp<int64_t>(v + kCellBias, 0, (1 << 21) - 1)); };
  return part(x) << 42 | part(y) << 21 | part(z);
}

struct CellRange {
  int64_t x0, y0, z0, x1, y1, z1;
  [[nodiscard]] std::size_t count() const {
    return static_cast<std::size_t>((x1 - x0 + 1) * (y1 - y0 + 1) * (z1 - z0 + 1));
  }
};

bool finite(const Bounds& b) {
  return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
         std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

CellRange cellsOf(const Bounds& b, float inv) {
  auto lo = [inv](float v) { return static_cast<int64_t>(std::floor(std::clamp(v * inv, -1e9f, 1e9f))); };
  return {lo(b.min.x), lo(b.min.y), lo(b.min.z), lo(b.max.x), lo(b.max.y), lo(b.max.z)};
}

float cellSizeFor(const std::vector<Bounds>& boxes) {
  std::vector<float> extents;
  extents.reserve(boxes.size());
  for (auto& b : boxes)
    if (finite(b)) extents.push_back(std::max(b.max.x - b.min.x, std::max(b.max.y - b.min.y, b.max.z - b.min.z)));
  if (extents.empty()) return 1;
  auto mid = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
  std::nth_element(extents.begin(), mid, extents.end());
  return std::clamp(2 * *mid, 0.05f, 1e4f);
}

}  // namespace

Physics::Physics(Engine&) {}

Physics::~Physics() {
  for (Collider* c : colliders_) c->world_ = nullptr;
  for (Rigidbody* b : bodies_) b->world_ = nullptr;
}

// ---- membership ----------------------------------------------------------------------------

void Physics::add(Collider& c) {
  if (c.world_ == this) return;
  if (c.id_ == 0) c.id_ = ++nextId_;
  c.world_ = this;
  auto at = std::lower_bound(colliders_.begin(), colliders_.end(), c.id_,
                             [](const Collider* x, uint64_t id) { return x->id_ < id; });
  colliders_.insert(at, &c);
}

void Physics::remove(Collider& c) {
  if (c.world_ != this) return;
  c.world_ = nullptr;
  auto at = std::lower_bound(colliders_.begin(), colliders_.end(), c.id_,
                             [](const Collider* x, uint64_t id) { return x->id_ < id; });
  if (at != colliders_.end() && *at == &c) colliders_.erase(at);
  // Its pairs end here, without a leave event.
  auto involves = [&c](const Pair& p) { return p.ca == &c || p.cb == &c; };
  std::erase_if(triggerPairs_, involves);
  std::erase_if(contactPairs_, involves);
}

void Physics::add(Rigidbody& b) {
  if (b.world_ == this) return;
  if (b.id_ == 0) b.id_ = ++nextId_;
  b.world_ = this;
  auto at = std::lower_bound(bodies_.begin(), bodies_.end(), b.id_,
                             [](const Rigidbody* x, uint64_t id) { return x->id_ < id; });
  bodies_.insert(at, &b);
}

void Physics::remove(Rigidbody& b) {
  if (b.world_ != this) return;
  b.world_ = nullptr;
  b.force_ = {};
  auto at = std::lower_bound(bodies_.begin(), bodies_.end(), b.id_,
                             [](const Rigidbody* x, uint64_t id) { return x->id_ < id; });
  if (at != bodies_.end() && *at == &b) bodies_.erase(at);
}

// ---- queries -------------------------------------------------------------------------------

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers) const {
  if (direction.sqrMagnitude() < 1e-12f || !(maxDistance >= 0)) return std::nullopt;
  Vec3 dir = direction.normalized();
  std::optional<RaycastHit> best;
  for (Collider* c : colliders_) {
    if ((c->isTrigger && !hitTriggers) || c->gameObject().destroyPending()) continue;
    Vec3 normal;
    float limit = best ? best->distance : maxDistance;
    auto t = castRay(c->worldShape(), origin, dir, limit, normal);
    if (!t || (best && *t >= best->distance)) continue;  // on a tie the earlier collider wins
    RaycastHit hit;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.distance = *t;
    hit.point = origin + dir * *t;
    hit.normal = normal;
    best = hit;
  }
  return best;
}

namespace {
template <class P>
bool hasPair(const std::vector<P>& pairs, const Collider& a, const Collider& b) {
  for (auto& p : pairs)
    if ((p.ca == &a && p.cb == &b) || (p.ca == &b && p.cb == &a)) return true;
  return false;
}
}  // namespace

bool Physics::inTrigger(const Collider& a, const Collider& b) const { return hasPair(triggerPairs_, a, b); }
bool Physics::inContact(const Collider& a, const Collider& b) const { return hasPair(contactPairs_, a, b); }

// ---- broad phase ---------------------------------------------------------------------------

// Every pair (i < j) whose boxes overlap, with at least one side that seeks partners and that
// `accept` takes, in ascending order whichever broad phase found it.
template <class Accept>
void Physics::candidatePairs(const std::vector<Bounds>& boxes, const std::vector<char>& seeks, Accept accept,
                             std::vector<std::pair<uint32_t, uint32_t>>& out) const {
  out.clear();
  const auto n = static_cast<uint32_t>(boxes.size());
  if (broadPhase_ == BroadPhase::AllPairs) {
    for (uint32_t i = 0; i < n; ++i)
      for (uint32_t j = i + 1; j < n; ++j)
        if (boxes[i].overlaps(boxes[j]) && (seeks[i] || seeks[j]) && accept(i, j)) out.emplace_back(i, j);
    return;
  }
  if (std::find(seeks.begin(), seeks.end(), 1) == seeks.end()) return;

  float inv = 1 / cellSizeFor(boxes);
  std::vector<uint32_t> big;  // too large (or not finite) for the grid: checked against all
  std::vector<CellRange> ranges(n);
  std::vector<char> isBig(n, 0);
  std::size_t cellCount = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (finite(boxes[i])) {
      ranges[i] = cellsOf(boxes[i], inv);
      if (ranges[i].count() <= kMaxCellsPerCollider) {
        cellCount += ranges[i].count();
        continue;
      }
    }
    big.push_back(i);
    isBig[i] = 1;
  }

  // A hash of cells, each chaining the colliders that cover it.
  struct Item {
    uint64_t cell;
    uint32_t collider;
    int32_t next;
  };
  std::vector<Item> items;
  items.reserve(cellCount);
  int slotBits = 4;
  while ((std::size_t{1} << slotBits) < cellCount * 2) ++slotBits;
  std::vector<int32_t> head(std::size_t{1} << slotBits, -1);
  // Fibonacci hashing: the top bits of the product depend on every bit of the cell.
  auto slotOf = [slotBits](uint64_t key) { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - slotBits)); };
  for (uint32_t i = 0; i < n; ++i) {
    if (isBig[i]) continue;
    const CellRange& r = ranges[i];
    for (int64_t x = r.x0; x <= r.x1; ++x)
      for (int64_t y = r.y0; y <= r.y1; ++y)
        for (int64_t z = r.z0; z <= r.z1; ++z) {
          uint64_t key = cellKey(x, y, z);
          std::size_t slot = slotOf(key);
          items.push_back({key, i, head[slot]});
          head[slot] = static_cast<int32_t>(items.size() - 1);
        }
  }

  std::vector<uint32_t> seen(n, UINT32_MAX);  // the seeker that last looked at each collider
  for (uint32_t i = 0; i < n; ++i) {
    if (!seeks[i]) continue;
    auto consider = [&](uint32_t j) {
      if (j == i || seen[j] == i) return;
      seen[j] = i;
      if (seeks[j] && j < i) return;  // that seeker has already looked at this pair
      if (!boxes[i].overlaps(boxes[j])) return;
      uint32_t lo = std::min(i, j), hi = std::max(i, j);
      if (accept(lo, hi)) out.emplace_back(lo, hi);
    };
    if (isBig[i]) {
      for (uint32_t j = 0; j < n; ++j) consider(j);
      continue;
    }
    const CellRange& r = ranges[i];
    for (int64_t x = r.x0; x <= r.x1; ++x)
      for (int64_t y = r.y0; y <= r.y1; ++y)
        for (int64_t z = r.z0; z <= r.z1; ++z) {
          uint64_t key = cellKey(x, y, z);
          for (int32_t k = head[slotOf(key)]; k >= 0; k = items[static_cast<std::size_t>(k)].next)
            if (items[static_cast<std::size_t>(k)].cell == key) consider(items[static_cast<std::size_t>(k)].collider);
        }
    for (uint32_t j : big) consider(j);
  }
  std::sort(out.begin(), out.end());
}

// ---- the step ------------------------------------------------------------------------------

void Physics::onPhysicsStep(float dt) {
  leaveDestroyed();
  buildEntries();
  std::vector<PendingEvent> collisions;
  moveBodies(dt, collisions);
  std::vector<PendingEvent> triggers;
  findTriggerPairs(triggers);
  entries_.clear();
  deliver(triggers);
  deliver(collisions);
}

void Physics::leaveDestroyed() {
  std::vector<Collider*> goneColliders;
  for (Collider* c : colliders_)
    if (c->gameObject().destroyPending()) goneColliders.push_back(c);
  for (Collider* c : goneColliders) remove(*c);
  std::vector<Rigidbody*> goneBodies;
  for (Rigidbody* b : bodies_)
    if (b->gameObject().destroyPending()) goneBodies.push_back(b);
  for (Rigidbody* b : goneBodies) remove(*b);
}

void Physics::buildEntries() {
  entries_.clear();
  entries_.reserve(colliders_.size());
  for (Collider* c : colliders_) {
    Entry e;
    e.collider = c;
    e.body = bodies_.empty() ? nullptr : c->attachedRigidbody();
    e.shape = c->worldShape();
    e.bounds = e.shape.bounds();
    e.trigger = c->isTrigger;
    e.dynamic = e.body && e.body->isDynamic();
    entries_.push_back(e);
  }
}

void Physics::moveBodies(float dt, std::vector<PendingEvent>& events) {
  // Velocities first: gravity, forces, drag.
  for (Rigidbody* b : bodies_) {
    if (b->isDynamic()) {
      Vec3 v = b->velocity;
      if (b->useGravity) v += gravity * dt;
      v += b->force_ * (dt / std::max(b->mass, 1e-4f));
      v = v * (1 / (1 + std::max(b->drag, 0.0f) * dt));
      b->velocity = v;
    }
    b->force_ = {};
  }

  // The dynamic bodies and the solid shapes that move with each.
  struct Mover {
    Rigidbody* body;
    std::vector<uint32_t> entries;
    float thinnest = std::numeric_limits<float>::max();
  };
  std::vector<Mover> movers;
  std::vector<int> moverOf(entries_.size(), -1);
  for (Rigidbody* b : bodies_)
    if (b->isDynamic()) movers.push_back({b, {}});
  if (movers.empty()) {
    contactPairs_.clear();
    return;
  }
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].dynamic) continue;
    auto m = std::find_if(movers.begin(), movers.end(), [&](const Mover& mv) { return mv.body == entries_[i].body; });
    moverOf[i] = static_cast<int>(m - movers.begin());
    m->entries.push_back(i);
    if (!entries_[i].trigger) m->thinnest = std::min(m->thinnest, entries_[i].shape.smallestExtent());
  }
  int subSteps = 1;
  for (auto& m : movers) {
    float travel = m.body->velocity.magnitude() * dt;
    if (m.thinnest < std::numeric_limits<float>::max() && travel > 0)
      subSteps = std::max(subSteps, static_cast<int>(std::ceil(travel / std::max(0.5f * m.thinnest, 1e-3f))));
  }
  subSteps = std::min(subSteps, kMaxSubSteps);

  auto shift = [&](Mover& m, Vec3 by) {
    GameObject& g = m.body->gameObject();
    g.setPosition(g.position() + by);
    for (uint32_t i : m.entries) {
      entries_[i].shape.translate(by);
      entries_[i].bounds = {entries_[i].bounds.min + by, entries_[i].bounds.max + by};
    }
  };

  // Pairs worth a look: the boxes of moving shapes are swept over the whole step.
  std::vector<Bounds> boxes(entries_.size());
  std::vector<char> seeks(entries_.size(), 0);
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    Bounds b = entries_[i].bounds;
    if (entries_[i].dynamic && !entries_[i].trigger) {
      Vec3 travel = entries_[i].body->velocity * dt;
      b = b.merged({b.min + travel, b.max + travel});
      seeks[i] = 1;
    }
    boxes[i] = b.expanded(kContactSkin);
  }
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  candidatePairs(
      boxes, seeks,
      [&](uint32_t i, uint32_t j) {
        const Entry &a = entries_[i], &b = entries_[j];
        return !a.trigger && !b.trigger && (a.dynamic || b.dynamic) && (a.body != b.body || !a.body);
      },
      pairs);

  struct Touch {
    bool touching = false;
    Contact contact;
    Vec3 relativeVelocity;
  };
  std::vector<Touch> touches(pairs.size());
  auto velocityOf = [&](const Entry& e) { return e.dynamic ? e.body->velocity : Vec3::zero(); };
  auto weightOf = [&](const Entry& e) { return e.dynamic ? 1 / std::max(e.body->mass, 1e-4f) : 0.0f; };

  for (int s = 0; s < subSteps; ++s) {
    for (auto& m : movers) shift(m, m.body->velocity * (dt / static_cast<float>(subSteps)));
    for (int iteration = 0; iteration < kPushIterations; ++iteration) {
      bool pushed = false;
      for (std::size_t k = 0; k < pairs.size(); ++k) {
        Entry& a = entries_[pairs[k].first];
        Entry& b = entries_[pairs[k].second];
        auto found = findContact(a.shape, b.shape, kContactSkin);
        if (!found) continue;
        Contact c = *found;
        if (c.depth > 0 && std::fabs(c.normal.y) < 0.7f) {
          float aLo, aHi, bLo, bHi;
          a.shape.project(Vec3::up(), aLo, aHi);
          b.shape.project(Vec3::up(), bLo, bHi);
          bool aAbove = aLo + aHi > bLo + bHi;
          float rise = aAbove ? bHi - aLo : aHi - bLo;
          if (rise > 0 && rise < kStepHeight) {
            c.normal = aAbove ? Vec3::up() : -Vec3::up();
            c.depth = rise;
          }
        }
        if (!touches[k].touching) touches[k] = {true, c, velocityOf(a) - velocityOf(b)};
        if (c.depth <= 0) continue;
        float wa = weightOf(a), wb = weightOf(b), w = wa + wb;
        if (w <= 0) continue;
        if (wa > 0) shift(movers[static_cast<std::size_t>(moverOf[pairs[k].first])], c.normal * (c.depth * wa / w));
        if (wb > 0) shift(movers[static_cast<std::size_t>(moverOf[pairs[k].second])], c.normal * (-c.depth * wb / w));
        float closing = dot(velocityOf(a) - velocityOf(b), c.normal);
        if (closing < 0) {
          float impulse = -closing / w;
          if (wa > 0) a.body->velocity += c.normal * (impulse * wa);
          if (wb > 0) b.body->velocity -= c.normal * (impulse * wb);
        }
        pushed = true;
      }
      if (!pushed) break;
    }
  }

  // Contacts that began this step.
  std::vector<Pair> now;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    if (!touches[k].touching) continue;
    const Entry &a = entries_[pairs[k].first], &b = entries_[pairs[k].second];
    Pair p{a.collider->id_, b.collider->id_, a.collider, b.collider};
    if (!std::binary_search(contactPairs_.begin(), contactPairs_.end(), p)) {
      PendingEvent e;
      e.kind = PendingEvent::Kind::Collide;
      e.a = a.collider;
      e.b = b.collider;
      e.contact = touches[k].contact;
      e.relativeVelocity = touches[k].relativeVelocity;
      events.push_back(std::move(e));
    }
    now.push_back(p);
  }
  contactPairs_ = std::move(now);
}

void Physics::findTriggerPairs(std::vector<PendingEvent>& events) {
  std::vector<Bounds> boxes(entries_.size());
  std::vector<char> seeks(entries_.size(), 0);
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    boxes[i] = entries_[i].bounds;
    seeks[i] = entries_[i].body != nullptr;
  }
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  candidatePairs(
      boxes, seeks,
      [&](uint32_t i, uint32_t j) {
        const Entry &a = entries_[i], &b = entries_[j];
        if (!a.trigger && !b.trigger) return false;
        if (a.body == b.body) return false;  // both static, or parts of one body
        auto c = findContact(a.shape, b.shape, 0);
        return c && c->depth > 0;
      },
      pairs);

  std::vector<Pair> now;
  now.reserve(pairs.size());
  for (auto& [i, j] : pairs) now.push_back({entries_[i].collider->id_, entries_[j].collider->id_, entries_[i].collider, entries_[j].collider});

  // Walk the old and new lists together, in pair order.
  auto event = [&](PendingEvent::Kind kind, const Pair& p) {
    PendingEvent e;
    e.kind = kind;
    e.a = p.ca;
    e.b = p.cb;
    events.push_back(std::move(e));
  };
  std::size_t o = 0, k = 0;
  while (o < triggerPairs_.size() || k < now.size()) {
    if (k == now.size() || (o < triggerPairs_.size() && triggerPairs_[o] < now[k])) {
      event(PendingEvent::Kind::Exit, triggerPairs_[o++]);
    } else if (o == triggerPairs_.size() || now[k] < triggerPairs_[o]) {
      event(PendingEvent::Kind::Enter, now[k++]);
    } else {
      event(PendingEvent::Kind::Stay, now[k++]);
      ++o;
    }
  }
  triggerPairs_ = std::move(now);
}

// ---- events --------------------------------------------------------------------------------

namespace {

// The objects that hear a collider's events: its own, then its body's when that sits higher up.
std::vector<Ref<GameObject>> listenersOf(Collider& c) {
  std::vector<Ref<GameObject>> out{&c.gameObject()};
  if (Rigidbody* body = c.attachedRigidbody(); body && &body->gameObject() != &c.gameObject())
    out.emplace_back(&body->gameObject());
  return out;
}

template <class Fn>
void toComponents(const Ref<GameObject>& object, uint32_t hook, Fn fn) {
  for (std::size_t i = 0; object && i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    if (c->type().hooks & hook) fn(*c);
  }
}

}  // namespace

void Physics::deliver(const std::vector<PendingEvent>& events) {
  using Kind = PendingEvent::Kind;
  for (const PendingEvent& e : events) {
    for (int side = 0; side < 2; ++side) {
      const Ref<Collider>& self = side == 0 ? e.a : e.b;
      const Ref<Collider>& other = side == 0 ? e.b : e.a;
      // A collider switched off by an earlier event has left its pairs: nothing more for them.
      if (!self || !other || !self->inWorld() || !other->inWorld()) break;
      if (e.kind == Kind::Collide) {
        Collision hit;
        hit.collider = other.get();
        hit.rigidbody = other->attachedRigidbody();
        hit.point = e.contact.point;
        hit.normal = side == 0 ? e.contact.normal : -e.contact.normal;
        hit.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
        for (auto& object : listenersOf(*self))
          toComponents(object, kHookCollision, [&](Component& c) {
            if (other) c.onCollisionEnter(hit);
          });
        continue;
      }
      for (auto& object : listenersOf(*self))
        toComponents(object, kHookTrigger, [&](Component& c) {
          if (!other) return;
          switch (e.kind) {
            case Kind::Enter: c.onTriggerEnter(*other); break;
            case Kind::Stay: c.onTriggerStay(*other); break;
            default: c.onTriggerExit(*other); break;
          }
        });
    }
  }
}

}  // namespace ls
