// The solid pass of the physics step: dynamic bodies integrate, move in sub-steps and are pushed
// out of the solids they ran into; the contacts that began are reported. Bodies at rest whose
// inputs are the same bits as on their last worked-out step are passed over (Physics::Rest).
#include "platform/physics/Physics.h"

#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ls {

namespace {

constexpr int kMaxSubSteps = 8;
constexpr int kPushIterations = 4;

}  // namespace

Physics::RestStamp Physics::restStamp(float dt) const {
  RestStamp s;
  s.entriesBuilt = entriesBuilt_;
  s.bodiesEpoch = bodiesEpoch_;
  s.bodyKinds = bodyKinds_;
  s.reparents = GameObject::reparentCount();
  s.gravity = gravity;
  s.dt = dt;
  return s;
}

void Physics::wakeNear(uint32_t entry, const Bounds& before, const Bounds& after) const {
  // A collider that changed where it was or where it is now may be a partner of a body at rest
  // (or stop being one): that body is worked out again. Its own shapes are compared in full.
  const Bounds was = before.expanded(kContactSkin), now = after.expanded(kContactSkin);
  const Rigidbody* body = entries_[entry].body;
  for (Rest& r : rests_)
    if (r.body != body && r.hasRegion && (r.region.overlaps(was) || r.region.overlaps(now))) r.woken = true;
}

void Physics::moveBodies(float dt) {
  if (dynamicBodiesAt_[0] != bodiesEpoch_ || dynamicBodiesAt_[1] != bodyKinds_) {
    dynamicBodies_.clear();
    bodies_.sweep();
    for (Rigidbody* b : bodies_.items())
      if (b->isDynamic()) dynamicBodies_.push_back(b);
    dynamicBodiesAt_[0] = bodiesEpoch_;
    dynamicBodiesAt_[1] = bodyKinds_;
  }
  // Bodies at rest keep their memos while the world they were made in stands.
  const bool restOn = memoOn_ && broadPhase_ == BroadPhase::Grid;
  const RestStamp stamp = restStamp(dt);
  if (!restOn || std::memcmp(&stamp, &restStamp_, sizeof stamp) != 0) {
    rests_.clear();
    restShapes_.clear();
  }
  restStamp_ = stamp;
  // Where each body starts, for the memos.
  startVelocity_.clear();
  startLocal_.clear();
  moverForced_.clear();
  for (Rigidbody* b : dynamicBodies_) {
    startVelocity_.push_back(b->velocity);
    startLocal_.push_back(b->gameObject().localPosition());
    moverForced_.push_back(b->forced_ ? 1 : 0);
  }

  // Velocities first: gravity, forces, drag. Forces last for one step, on any body.
  for (Rigidbody* b : dynamicBodies_) {
    Vec3 v = b->velocity;
    if (b->useGravity) v += gravity * dt;
    v += b->force_ * (dt / std::max(b->mass, 1e-4f));
    v = v * (1 / (1 + std::max(b->drag, 0.0f) * dt));
    b->velocity = v;
  }
  for (Rigidbody* b : forced_) {
    b->force_ = {};
    b->forced_ = false;
  }
  forced_.clear();

  // The dynamic bodies and the solid shapes that move with each.
  movers_.clear();
  for (Rigidbody* b : dynamicBodies_) movers_.push_back({b});
  if (movers_.empty()) {
    contactPairs_.clear();
    rests_.clear();
    return;
  }
  if (moverOf_.size() != entries_.size()) moverOf_.assign(entries_.size(), -1);
  seekers_.clear();
  for (uint32_t i : dynamicEntries_) {
    Entry& e = entries_[i];
    auto m = std::lower_bound(movers_.begin(), movers_.end(), e.body->id_,
                              [](const Mover& mv, uint64_t id) { return mv.body->id_ < id; });
    moverOf_[i] = static_cast<int>(m - movers_.begin());
    ++m->count;
    if (!e.trigger) {
      m->thinnest = std::min(m->thinnest, e.shape.smallestExtent());
      if (e.finite) seekers_.push_back(i);
    }
  }
  uint32_t first = 0;
  for (auto& m : movers_) {
    m.first = first;
    first += m.count;
    m.count = 0;
  }
  moverEntries_.resize(first);
  for (uint32_t i : dynamicEntries_) {
    Mover& m = movers_[static_cast<std::size_t>(moverOf_[i])];
    moverEntries_[m.first + m.count++] = i;
  }
  int subSteps = 1;
  for (auto& m : movers_) {
    float travel = m.body->velocity.magnitude() * dt;
    if (m.thinnest < std::numeric_limits<float>::max() && travel > 0)
      subSteps = std::max(subSteps, toIntSaturated(std::ceil(travel / std::max(0.5f * m.thinnest, 1e-3f))));
  }
  subSteps = std::min(subSteps, kMaxSubSteps);

  auto sweptBox = [&](uint32_t i) {
    const Entry& e = entries_[i];
    Vec3 travel = e.body->velocity * dt;
    return e.bounds.merged({e.bounds.min + travel, e.bounds.max + travel}).expanded(kContactSkin);
  };
  // Which bodies at rest are passed over: those whose inputs are the same bits as their memo's,
  // unless a moving body's swept box comes into their region (which wakes them, and they may
  // wake others in turn).
  const std::size_t nm = movers_.size();
  moverResting_.assign(nm, 0);
  auto moverOfBody = [&](const Rigidbody* b) {
    auto m = std::lower_bound(movers_.begin(), movers_.end(), b->id_,
                              [](const Mover& mv, uint64_t id) { return mv.body->id_ < id; });
    return m != movers_.end() && m->body == b ? static_cast<std::size_t>(m - movers_.begin()) : nm;
  };
  auto bitsEqual = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  std::size_t resting = 0;
  for (const Rest& r : rests_) {
    const std::size_t m = moverOfBody(r.body);
    if (m == nm || r.woken || moverForced_[m] || r.subSteps != subSteps || r.shapeCount != movers_[m].count) continue;
    const Rigidbody& b = *r.body;
    if (!bitsEqual(r.velocity, startVelocity_[m]) || !bitsEqual(r.localPosition, startLocal_[m]) ||
        !bitsEqual(r.mass, b.mass) || !bitsEqual(r.drag, b.drag) || r.useGravity != b.useGravity)
      continue;
    bool same = true;
    for (uint32_t k = 0; same && k < r.shapeCount; ++k) {
      const RestShape& was = restShapes_[r.firstShape + k];
      const uint32_t i = moverEntries_[movers_[m].first + k];
      const Entry& e = entries_[i];
      // Its bounds are as its transform gives them, or as its last step left them (moved by the same
      // steps as its shape, they may end a bit off where the shape came back exactly).
      same = was.entry == i && was.trigger == e.trigger && bitsEqual(was.shape, e.shape) &&
             (bitsEqual(was.bounds, e.bounds) || bitsEqual(was.endBounds, e.bounds));
    }
    if (!same) continue;
    moverResting_[m] = 1;
    ++resting;
  }
  if (resting > 0) {
    for (bool woke = true; woke;) {
      woke = false;
      for (uint32_t i : seekers_) {
        if (moverResting_[static_cast<std::size_t>(moverOf_[i])]) continue;
        const Bounds box = sweptBox(i);
        for (const Rest& r : rests_) {
          const std::size_t m = moverOfBody(r.body);
          if (m == nm || !moverResting_[m] || !r.hasRegion || !box.overlaps(r.region)) continue;
          moverResting_[m] = 0;
          woke = true;
        }
      }
    }
  }
  if (restingEntry_.size() != entries_.size()) restingEntry_.assign(entries_.size(), 0);
  restingEntries_.clear();
  for (std::size_t m = 0; m < nm; ++m) {
    if (!moverResting_[m]) continue;
    ++restingSteps_;
    for (uint32_t k = movers_[m].first; k < movers_[m].first + movers_[m].count; ++k) {
      restingEntry_[moverEntries_[k]] = 1;
      restingEntries_.push_back(moverEntries_[k]);
    }
  }
  auto isResting = [&](uint32_t i) { return restingEntry_[i] != 0; };
  // What the others start from, for the memos made at the end.
  startShapes_.resize(moverEntries_.size());
  for (std::size_t k = 0; k < moverEntries_.size(); ++k) {
    const Entry& e = entries_[moverEntries_[k]];
    startShapes_[k] = {moverEntries_[k], e.trigger, e.bounds, e.bounds, e.shape};
  }
  moverMetMover_.assign(nm, 0);
  moverHasRegion_.assign(nm, 0);
  moverRegion_.resize(nm);
  for (uint32_t i : seekers_) {
    const auto m = static_cast<std::size_t>(moverOf_[i]);
    const Bounds box = sweptBox(i);
    moverRegion_[m] = moverHasRegion_[m] ? moverRegion_[m].merged(box) : box;
    moverHasRegion_[m] = 1;
  }

  auto shift = [&](Mover& m, Vec3 by) {
    GameObject& g = m.body->gameObject();
    g.setPosition(g.position() + by);
    for (uint32_t k = m.first; k < m.first + m.count; ++k) {
      Entry& e = entries_[moverEntries_[k]];
      e.shape.translate(by);
      e.bounds = {e.bounds.min + by, e.bounds.max + by};
      near_[moverEntries_[k]].bounds = e.bounds;
      e.moved = true;
      markChanged(moverEntries_[k]);
    }
  };

  // Pairs worth a look: the boxes of moving shapes are swept over the whole step. The grid holds
  // the swept boxes while the pairs are found, so that it misses none. Bodies passed over take no
  // part: no moving box comes near them.
  auto isSeeker = [&](const Entry& e) { return e.dynamic && !e.trigger && e.finite; };
  auto boxOf = [&](uint32_t i) { return isSeeker(entries_[i]) ? sweptBox(i) : gridBox(i); };
  if (broadPhase_ == BroadPhase::Grid)
    for (uint32_t i : seekers_)
      if (!isResting(i)) placeInGrid(i, sweptBox(i));
  candidates_.clear();
  if (broadPhase_ == BroadPhase::AllPairs) {  // the plain check of every pair, for comparison
    for (uint32_t i = 0; i < entries_.size(); ++i)
      for (uint32_t j = i + 1; j < entries_.size(); ++j) {
        const Entry &a = entries_[i], &b = entries_[j];
        if ((isSeeker(a) || isSeeker(b)) && boxOf(i).overlaps(boxOf(j)) && !a.trigger && !b.trigger &&
            (a.body != b.body || !a.body))
          candidates_.emplace_back(i, j);
      }
  }
  for (uint32_t i : seekers_) {
    if (broadPhase_ == BroadPhase::AllPairs) break;
    if (isResting(i)) continue;
    const Bounds box = sweptBox(i);
    forCandidates(i, [&](uint32_t j) {
      const Entry &a = entries_[i], &b = entries_[j];
      if (isSeeker(b) && j < i) return;  // that seeker has already looked at this pair
      if (b.trigger || isResting(j) || !box.overlaps(boxOf(j))) return;
      if (a.body == b.body && a.body) return;
      if (b.dynamic) {  // two moving bodies met: neither is alone for a memo
        moverMetMover_[static_cast<std::size_t>(moverOf_[i])] = 1;
        moverMetMover_[static_cast<std::size_t>(moverOf_[j])] = 1;
      }
      candidates_.emplace_back(std::min(i, j), std::max(i, j));
    });
  }
  std::sort(candidates_.begin(), candidates_.end());
  if (memoOn_) contactMemo_.reserve(candidates_.size());

  touches_.assign(candidates_.size(), Touch{});
  auto velocityOf = [&](const Entry& e) { return e.dynamic ? e.body->velocity : Vec3::zero(); };
  auto weightOf = [&](const Entry& e) { return e.dynamic ? 1 / std::max(e.body->mass, 1e-4f) : 0.0f; };

  for (int s = 0; s < subSteps; ++s) {
    for (std::size_t m = 0; m < nm; ++m)
      if (!moverResting_[m]) shift(movers_[m], movers_[m].body->velocity * (dt / static_cast<float>(subSteps)));
    for (int iteration = 0; iteration < kPushIterations; ++iteration) {
      bool pushed = false;
      for (std::size_t k = 0; k < candidates_.size(); ++k) {
        Entry& a = entries_[candidates_[k].first];
        Entry& b = entries_[candidates_[k].second];
        auto found = memoOn_ ? contactMemo_.find(candidates_[k].first, candidates_[k].second, a.shape, b.shape,
                                                 kContactSkin)
                             : findContact(a.shape, b.shape, kContactSkin);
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
        if (!touches_[k].touching) touches_[k] = {true, c, velocityOf(a) - velocityOf(b)};
        if (c.depth <= 0) continue;
        float wa = weightOf(a), wb = weightOf(b), w = wa + wb;
        if (w <= 0) continue;
        if (wa > 0)
          shift(movers_[static_cast<std::size_t>(moverOf_[candidates_[k].first])], c.normal * (c.depth * wa / w));
        if (wb > 0)
          shift(movers_[static_cast<std::size_t>(moverOf_[candidates_[k].second])], c.normal * (-c.depth * wb / w));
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
  // The moved shapes back in the grid where they ended.
  for (uint32_t i : dynamicEntries_) {
    if (!isResting(i)) {
      Entry& e = entries_[i];
      e.finite = e.bounds.finite();
      syncNear(i);
      placeInGrid(i, gridBox(i));
    }
  }
  // Bodies passed over end the step as their last worked-out step ended.
  for (std::size_t m = 0; m < nm; ++m)
    if (moverResting_[m]) movers_[m].body->velocity = startVelocity_[m];
  for (const Rest& r : rests_) {
    const std::size_t m = moverOfBody(r.body);
    if (m == nm || !moverResting_[m]) continue;
    for (uint32_t k = 0; k < r.shapeCount; ++k) {
      const RestShape& was = restShapes_[r.firstShape + k];
      Entry& e = entries_[was.entry];
      if (bitsEqual(e.bounds, was.endBounds)) continue;
      e.bounds = was.endBounds;
      e.finite = e.bounds.finite();
      syncNear(was.entry);
      placeInGrid(was.entry, gridBox(was.entry));
      markChanged(was.entry);  // its trigger pairs are looked at with these bounds, as the step did
    }
  }

  // Contacts that began this step.
  nextPairs_.clear();
  for (std::size_t k = 0; k < candidates_.size(); ++k) {
    if (!touches_[k].touching) continue;
    const Entry &a = entries_[candidates_[k].first], &b = entries_[candidates_[k].second];
    Pair p{a.id, b.id, a.collider, b.collider, candidates_[k].first, candidates_[k].second};
    if (!std::binary_search(contactPairs_.begin(), contactPairs_.end(), p)) {
      PendingEvent e;
      e.kind = PendingEvent::Kind::Collide;
      e.a = a.collider;
      e.b = b.collider;
      e.bodyA = a.body;
      e.bodyB = b.body;
      e.ia = candidates_[k].first;
      e.ib = candidates_[k].second;
      e.contact = touches_[k].contact;
      e.relativeVelocity = touches_[k].relativeVelocity;
      collisionEvents_.push_back(e);
    }
    nextPairs_.push_back(p);
  }
  // The contacts of bodies passed over stand as they were.
  if (!restingEntries_.empty()) {
    const std::size_t found = nextPairs_.size();
    for (const Pair& p : contactPairs_)
      if (isResting(p.ia) || isResting(p.ib)) nextPairs_.push_back(p);
    if (nextPairs_.size() != found) std::sort(nextPairs_.begin(), nextPairs_.end());
  }
  std::swap(contactPairs_, nextPairs_);

  // The memos for the next step: the bodies passed over keep theirs; a body whose worked-out step
  // left it exactly as it was, alone among moving bodies and with no force, gets one.
  nextRests_.clear();
  nextRestShapes_.clear();
  if (restOn) {
    std::size_t kept = 0;
    for (std::size_t m = 0; m < nm; ++m) {
      const Mover& mv = movers_[m];
      Rigidbody& b = *mv.body;
      if (moverResting_[m]) {
        while (rests_[kept].body != &b) ++kept;
        Rest r = rests_[kept];
        const uint32_t from = r.firstShape;
        r.firstShape = static_cast<uint32_t>(nextRestShapes_.size());
        for (uint32_t k = 0; k < r.shapeCount; ++k) nextRestShapes_.push_back(restShapes_[from + k]);
        nextRests_.push_back(r);
        continue;
      }
      if (moverMetMover_[m] || moverForced_[m]) continue;
      if (!bitsEqual(b.velocity, startVelocity_[m]) || !bitsEqual(b.gameObject().localPosition(), startLocal_[m]))
        continue;
      bool same = true;
      for (uint32_t k = mv.first; same && k < mv.first + mv.count; ++k) {
        const Entry& e = entries_[moverEntries_[k]];
        same = bitsEqual(e.shape, startShapes_[k].shape);
        startShapes_[k].endBounds = e.bounds;
      }
      if (!same) continue;
      Rest r;
      r.body = &b;
      r.velocity = startVelocity_[m];
      r.localPosition = startLocal_[m];
      r.mass = b.mass;
      r.drag = b.drag;
      r.useGravity = b.useGravity;
      r.subSteps = subSteps;
      r.hasRegion = moverHasRegion_[m] != 0;
      r.region = moverRegion_[m];
      r.firstShape = static_cast<uint32_t>(nextRestShapes_.size());
      r.shapeCount = mv.count;
      for (uint32_t k = mv.first; k < mv.first + mv.count; ++k) nextRestShapes_.push_back(startShapes_[k]);
      nextRests_.push_back(r);
    }
  }
  std::swap(rests_, nextRests_);
  std::swap(restShapes_, nextRestShapes_);
  for (uint32_t i : restingEntries_) restingEntry_[i] = 0;
  for (uint32_t i : dynamicEntries_) moverOf_[i] = -1;
}

}  // namespace ls
