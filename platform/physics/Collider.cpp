// Colliders and the geometry of their shapes: bounds, contacts between two shapes, ray casts.
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/Lanes.h"
#include "platform/physics/Physics.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ls {
namespace {

constexpr float kGeometryEpsilon = 1e-6f;  // lengths and areas below it count as none

// A rotation's axes (the columns of its matrix): cheaper than turning three vectors one by one.
struct Basis {
  Vec3 x, y, z;
  [[nodiscard]] Vec3 operator*(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
};

// Expects a unit quaternion; any other length would give axes that are not unit vectors. A quarter
// turn about y has w = y = 0.7071, so yy and wy are both 0.5: x comes out as (0, 0, -1) and z as
// (1, 0, 0).
Basis basisOf(Quat q) {
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  return {{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)},
          {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)},
          {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)}};
}

Vec3 absV(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vec3 minV(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 maxV(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
float at(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// ---- points and segments ----

Vec3 closestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
  Vec3 ab = b - a;
  float len2 = ab.sqrMagnitude();
  // Both sides are squared, so the cutoff is a length of 1e-6. It also keeps the division below
  // away from zero: a sphere's segment has no length and ends here.
  if (len2 < kGeometryEpsilon * kGeometryEpsilon) return a;
  float t = std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// The closest points of two segments (p1-q1 and p2-q2).
void closestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
  // Solves for the best place s on the first segment as if both were endless lines, derives t on
  // the second from it, and solves s again if t had to be pulled back to an end.
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = d1.sqrMagnitude(), e = d2.sqrMagnitude(), f = dot(d2, r);
  float s = 0, t = 0;
  // a and e are squared lengths, so a segment shorter than about 0.001 is treated as a point. Two
  // spheres take this way out.
  if (a <= kGeometryEpsilon && e <= kGeometryEpsilon) {
    c1 = p1;
    c2 = p2;
    return;
  }
  if (a <= kGeometryEpsilon) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = dot(d1, r);
    if (e <= kGeometryEpsilon) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = dot(d1, d2), denom = a * e - b * b;
      // denom shrinks to zero as the segments become parallel. Every s is then equally good on the
      // endless lines, so the start is taken and the steps below settle t and, if needed, s.
      s = denom > kGeometryEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // The best point lies past an end of the second segment, so t is fixed at that end and s
      // becomes the spot on the first segment nearest to it. Keeping the old s would pair points
      // that need not be closest.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

// A direction at right angles to `v` (for contacts whose centres coincide).
Vec3 anyPerpendicular(Vec3 v) {
  // The helper axis changes for steep vectors because a cross product with a near-parallel axis is
  // almost zero. A zero vector, as from a sphere's segment, gives a zero product and ends as up.
  Vec3 c = cross(v, std::fabs(v.y) < 0.9f ? Vec3::up() : Vec3::right());
  return c.sqrMagnitude() > kGeometryEpsilon ? c.normalized() : Vec3::up();
}

// ---- boxes ----

Vec3 toBoxLocal(const WorldShape& b, Vec3 p) {
  // Dot products with the axes undo the box's rotation without inverting a matrix. That holds only
  // while the axes are of unit length and at right angles; fromBoxLocal is the way back.
  Vec3 d = p - b.center;
  return {dot(d, b.axes[0]), dot(d, b.axes[1]), dot(d, b.axes[2])};
}

Vec3 fromBoxLocal(const WorldShape& b, Vec3 q) { return b.center + b.axes[0] * q.x + b.axes[1] * q.y + b.axes[2] * q.z; }

// A box for the signed distance from points to it (negative inside), asked some twenty-five times
// a test by a capsule's search along its segment: the three axes go side by side in the lanes of
// one register.
struct BoxLanes {
  Lanes center, half, byX, byY, byZ;  // byX: the x of each axis, so a dot product is three lanes at once
  Vec3 axes[3];
  explicit BoxLanes(const WorldShape& b)
      : center(lanesOf(b.center)),
        half(lanesOf(b.half)),
        byX{b.axes[0].x, b.axes[1].x, b.axes[2].x, 0},
        byY{b.axes[0].y, b.axes[1].y, b.axes[2].y, 0},
        byZ{b.axes[0].z, b.axes[1].z, b.axes[2].z, 0},
        axes{b.axes[0], b.axes[1], b.axes[2]} {}

  // The distance from `p`, and with `outward` the direction that leads out.
  [[nodiscard]] float distance(Lanes p, Vec3* outward = nullptr) const {
    const Lanes d = p - center;
    const Lanes q = splat(d[0]) * byX + splat(d[1]) * byY + splat(d[2]) * byZ;  // toBoxLocal's dots
    // How far the point lies beyond the faces on each axis, negative between them. With half
    // extents of 1, local (3, 0, 2) gives (2, -1, 1): outside is (2, 0, 1) and the distance is the
    // root of 5, about 2.24. Local (0.5, 0, 0) gives (-0.5, -1, -1) and a distance of -0.5.
    const Lanes excess = absolute(q) - half;
    // max(excess, 0) as std::max takes it: 0 where the excess is below 0, else the excess
    const Lanes zero = splat(0);
    const Lanes outside = select(excess < zero, zero, excess);
    const float inside = std::min(std::max(excess[0], std::max(excess[1], excess[2])), 0.0f);
    const float outsideSq = outside[0] * outside[0] + outside[1] * outside[1] + outside[2] * outside[2];
    if (outward) {
      Vec3 local;
      if (outsideSq > 0) {
        // The absolute value above folded all corners into one, so the signs of q put the
        // direction back on the point's own side.
        local = {std::copysign(outside[0], q[0]), std::copysign(outside[1], q[1]), std::copysign(outside[2], q[2])};
      } else {
        // Inside: out through the nearest face.
        const int k = excess[0] >= excess[1] && excess[0] >= excess[2] ? 0 : excess[1] >= excess[2] ? 1 : 2;
        // A point at the very centre has q of 0 and counts as positive, so there is a way out even
        // there.
        const float s = q[k] < 0 ? -1.0f : 1.0f;
        local = {k == 0 ? s : 0, k == 1 ? s : 0, k == 2 ? s : 0};
      }
      *outward = (axes[0] * local.x + axes[1] * local.y + axes[2] * local.z).normalized();
    }
    // At most one of the two terms is non-zero: inside is 0 once any excess is positive, and
    // outsideSq is 0 while none is.
    return std::sqrt(outsideSq) + inside;
  }
};

// A separating-axis test over fifteen directions: three face normals of each box and the nine
// cross products of their edges. One axis with a gap wider than the skin proves there is no
// contact; otherwise the axis of least overlap becomes the normal.
std::optional<Contact> boxBox(const WorldShape& a, const WorldShape& b, float skin) {
  Vec3 d = a.center - b.center;
  float best = std::numeric_limits<float>::max();
  Vec3 bestAxis = Vec3::up();
  auto test = [&](Vec3 axis, float preference) {
    float len = axis.magnitude();
    // True here means "not separated by this axis". Normalizing so short a product would turn
    // rounding noise into a direction.
    if (len < 1e-4f) return true;  // parallel edges: the face axes decide
    axis = axis / len;
    float ra = 0, rb = 0;
    for (int i = 0; i < 3; ++i) {
      // Adds up each box's reach along the axis from its centre, so ra + rb is the centre distance
      // at which the two just touch.
      ra += at(a.half, i) * std::fabs(dot(a.axes[i], axis));
      rb += at(b.half, i) * std::fabs(dot(b.axes[i], axis));
    }
    float dist = dot(d, axis);
    float overlap = ra + rb - std::fabs(dist);
    // Two boxes reaching 1 each with centres 2.05 apart overlap by -0.05: kept with a skin of 0.1,
    // parted with a skin of 0.01.
    if (overlap < -skin) return false;
    // Edge axes must win clearly: face contacts rest more steadily.
    if (overlap + preference < best) {
      best = overlap + preference;
      // dist is measured from b to a, so this sign makes the normal push a away from b, as Contact
      // asks.
      bestAxis = dist >= 0 ? axis : -axis;
    }
    return true;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(a.axes[i], 0)) return std::nullopt;
  for (int i = 0; i < 3; ++i)
    if (!test(b.axes[i], 0)) return std::nullopt;
  constexpr float kEdgePreference = 1e-3f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(cross(a.axes[i], b.axes[j]), kEdgePreference)) return std::nullopt;
  Contact c;
  c.normal = bestAxis;
  c.depth = best;
  // Roughly where they meet: the point of b nearest a's centre.
  Vec3 q = toBoxLocal(b, a.center);
  // Clamping to the half extents moves an outside point to the nearest spot on the box and leaves
  // a centre already inside b where it is.
  c.point = fromBoxLocal(b, minV(maxV(q, -b.half), b.half));
  return c;
}

// A capsule against a box: the deepest point of the segment (signed distance is convex along it),
// then that point's sphere against the box.
std::optional<Contact> capsuleBox(const WorldShape& cap, const WorldShape& box, float skin) {
  auto pointAt = [&](float t) { return cap.p0 + (cap.p1 - cap.p0) * t; };
  const BoxLanes lanes(box);
  const Lanes start = lanesOf(cap.p0), step = lanesOf(cap.p1 - cap.p0);
  auto distanceAt = [&](float t) { return lanes.distance(start + step * splat(t)); };  // at pointAt(t)
  // Distance changes no faster than the point moves: the middle of the segment settles most
  // far-apart pairs with one look.
  float halfLength = 0.5f * (cap.p1 - cap.p0).magnitude();
  // With a middle distance of 2, a half length of 1 and a radius of 0.5, no part of the capsule
  // can be nearer than 0.5, so any smaller skin ends the test here.
  if (distanceAt(0.5f) - halfLength - cap.radius > skin) return std::nullopt;
  float t = 0;
  if (halfLength > kGeometryEpsilon) {
    // A golden-section search: with this ratio one inner point of the old interval is also an
    // inner point of the new one, so each round costs a single new distance. The interval falls
    // below 1e-4 after some twenty rounds, before the cap of 24.
    constexpr float kGolden = 0.6180339887f;
    float lo = 0, hi = 1;
    float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    float f1 = distanceAt(x1), f2 = distanceAt(x2);
    for (int i = 0; i < 24 && hi - lo > 1e-4f; ++i) {
      // Since the distance is convex, the lower of the two inner points tells which outer part
      // cannot hold the minimum: here the part beyond x2, otherwise the part before x1.
      if (f1 <= f2) {
        hi = x2;
        x2 = x1;
        f2 = f1;
        x1 = hi - kGolden * (hi - lo);
        f1 = distanceAt(x1);
      } else {
        lo = x1;
        x1 = x2;
        f1 = f2;
        x2 = lo + kGolden * (hi - lo);
        f2 = distanceAt(x2);
      }
    }
    t = 0.5f * (lo + hi);
    // The ends are candidates too: the search can stop just short of them.
    float ft = distanceAt(t);
    float f0 = lanes.distance(start), fEnd = lanes.distance(lanesOf(cap.p1));
    // The start wins ties, while the end must be strictly nearer than the point found. A capsule
    // lying level on a face can have equal distances all along and then touches at p0.
    if (f0 <= ft && f0 <= fEnd)
      t = 0;
    else if (fEnd < ft)
      t = 1;
  }
  Vec3 p = pointAt(t);
  Vec3 outward;
  float dist = lanes.distance(lanesOf(p), &outward);
  // The distance is negative inside the box, so depth can exceed the radius: a radius of 0.5 gives
  // 0.1 at a distance of 0.4, and 0.7 at -0.2.
  float depth = cap.radius - dist;
  if (depth < -skin) return std::nullopt;
  Contact c;
  c.normal = outward.sqrMagnitude() > 0 ? outward : Vec3::up();
  c.depth = depth;
  // Stepping back by the signed distance lands on the box's surface whether the point was outside
  // or inside.
  c.point = p - c.normal * dist;
  return c;
}

std::optional<Contact> capsuleCapsule(const WorldShape& a, const WorldShape& b, float skin) {
  Vec3 ca, cb;
  // Spheres come through here too, as capsules whose segment is a single point; the test is then
  // the distance between centres.
  closestSegmentSegment(a.p0, a.p1, b.p0, b.p1, ca, cb);
  Vec3 d = ca - cb;
  float dist = d.magnitude();
  float depth = a.radius + b.radius - dist;
  if (depth < -skin) return std::nullopt;
  Contact c;
  if (dist > kGeometryEpsilon) {
    c.normal = d / dist;
  } else {
    // The segments touch or cross, so their closest points give no direction. The line between the
    // centres is tried first, then a direction derived from a's segment.
    Vec3 centres = a.center - b.center;
    c.normal = centres.sqrMagnitude() > kGeometryEpsilon ? centres.normalized() : anyPerpendicular(a.p1 - a.p0);
  }
  c.depth = depth;
  c.point = cb + c.normal * b.radius;
  return c;
}

// Swapping the shapes reverses only which one the normal moves; the depth and the meeting point
// stay as they are.
Contact flipped(Contact c) {
  c.normal = -c.normal;
  return c;
}

// ---- rays ----

std::optional<float> raySphere(Vec3 o, Vec3 d, Vec3 centre, float r) {
  Vec3 m = o - centre;
  // With a unit direction the hit solves t*t + 2*b*t + c = 0. From 5 in front of the centre of a
  // sphere of radius 1, b is -5, c is 24 and the root term is 1, so t is 4.
  float b = dot(m, d), c = m.sqrMagnitude() - r * r;
  // The origin is outside and the ray is not heading towards the centre.
  if (c > 0 && b > 0) return std::nullopt;
  float disc = b * b - c;
  if (disc < 0) return std::nullopt;
  float t = -b - std::sqrt(disc);
  // From inside the sphere the near root lies behind the origin, which counts as no hit.
  if (t < 0) return std::nullopt;
  return t;
}

std::optional<float> rayCapsule(const WorldShape& s, Vec3 o, Vec3 d) {
  // Must come before the cap tests: an origin in the middle of the capsule can be outside both end
  // spheres and would otherwise hit one of them from within.
  if ((o - closestOnSegment(o, s.p0, s.p1)).sqrMagnitude() < s.radius * s.radius) return std::nullopt;
  std::optional<float> best;
  auto keep = [&](std::optional<float> t) {
    // The smallest distance is the true surface: the end spheres lie wholly within the capsule, so
    // a hit on a buried part of one never comes before the hit on the outside.
    if (t && (!best || *t < *best)) best = t;
  };
  keep(raySphere(o, d, s.p0, s.radius));
  keep(raySphere(o, d, s.p1, s.radius));
  Vec3 axis = s.p1 - s.p0;
  float len = axis.magnitude();
  if (len > kGeometryEpsilon) {
    axis = axis / len;
    Vec3 m = o - s.p0;
    // Taking out the part along the axis turns the endless cylinder into a circle, and the same
    // quadratic applies with a as its leading factor.
    Vec3 dPerp = d - axis * dot(d, axis), mPerp = m - axis * dot(m, axis);
    float a = dPerp.sqrMagnitude(), b = dot(mPerp, dPerp), c = mPerp.sqrMagnitude() - s.radius * s.radius;
    // A ray running along the axis cannot enter through the side, so only the caps count.
    if (a > kGeometryEpsilon) {
      float disc = b * b - a * c;
      if (disc >= 0) {
        float t = (-b - std::sqrt(disc)) / a;
        float along = dot(m + d * t, axis);
        // The quadratic is for an endless cylinder; a hit past either end of the segment is left
        // to the caps.
        if (t >= 0 && along >= 0 && along <= len) keep(t);
      }
    }
  }
  return best;
}

// Intersects the ray with the three pairs of parallel faces in box space, keeping the latest entry
// and the earliest exit. `normal` is written only on a hit.
std::optional<float> rayBox(const WorldShape& s, Vec3 o, Vec3 d, Vec3& normal) {
  Vec3 lo = toBoxLocal(s, o);
  Vec3 ld = {dot(d, s.axes[0]), dot(d, s.axes[1]), dot(d, s.axes[2])};
  float tmin = -std::numeric_limits<float>::max(), tmax = std::numeric_limits<float>::max();
  int axis = -1;
  float sign = 1;
  for (int i = 0; i < 3; ++i) {
    float oi = at(lo, i), di = at(ld, i), h = at(s.half, i);
    // Parallel to this pair of faces: the ray is either outside them for good or not limited by
    // them, and the division below would blow up.
    if (std::fabs(di) < kGeometryEpsilon) {
      if (oi < -h || oi > h) return std::nullopt;
      continue;
    }
    float t1 = (-h - oi) / di, t2 = (h - oi) / di;
    // Entry is through the lower face unless the times need swapping. With h = 1, a ray from -5
    // going up the axis enters at 4 and leaves at 6 with the normal pointing down the axis; from
    // +5 going down, the normal points up it.
    float enterSign = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      enterSign = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = enterSign;
    }
    tmax = std::min(tmax, t2);
    // The ray enters one pair of faces only after leaving another, so it passes beside the box.
    if (tmin > tmax) return std::nullopt;
  }
  if (axis < 0 || tmin < 0) return std::nullopt;  // starts inside (or the box is behind)
  normal = s.axes[axis] * sign;
  return tmin;
}

}  // namespace

// ---- shapes ------------------------------------------------------------------------------

Bounds Bounds::merged(const Bounds& o) const { return {minV(min, o.min), maxV(max, o.max)}; }

Bounds WorldShape::bounds() const {
  if (kind == Kind::Box) {
    Vec3 e;
    // Each axis adds its absolute reach in x, y and z, which gives the tightest upright box. A
    // cube with half extents of 1 turned 45 degrees about y reaches 1.414 in x and z.
    for (int i = 0; i < 3; ++i) e = e + absV(axes[i]) * at(half, i);
    return {center - e, center + e};
  }
  Vec3 r{radius, radius, radius};
  return {minV(p0, p1) - r, maxV(p0, p1) + r};
}

void WorldShape::translate(Vec3 by) {
  // All three points move whatever the kind, so center and the segment stay in step. The axes,
  // half extents and radius do not depend on position.
  center += by;
  p0 += by;
  p1 += by;
}

void WorldShape::project(Vec3 axis, float& lo, float& hi) const {
  if (kind == Kind::Box) {
    float c = dot(center, axis), r = 0;
    for (int i = 0; i < 3; ++i) r += at(half, i) * std::fabs(dot(axes[i], axis));
    lo = c - r;
    hi = c + r;
    return;
  }
  float a = dot(p0, axis), b = dot(p1, axis);
  lo = std::min(a, b) - radius;
  hi = std::max(a, b) + radius;
}

float WorldShape::smallestExtent() const {
  if (kind == Kind::Box) return 2 * std::min(half.x, std::min(half.y, half.z));
  return 2 * radius;
}

std::optional<Contact> findContact(const WorldShape& a, const WorldShape& b, float skin) {
  using K = WorldShape::Kind;
  if (a.kind == K::Box && b.kind == K::Box) return boxBox(a, b, skin);
  if (a.kind == K::Capsule && b.kind == K::Capsule) return capsuleCapsule(a, b, skin);
  if (a.kind == K::Capsule) return capsuleBox(a, b, skin);
  // capsuleBox wants the capsule first, so its normal would move b; flipping it restores the rule
  // that the normal moves a.
  auto c = capsuleBox(b, a, skin);
  if (!c) return std::nullopt;
  return flipped(*c);
}

std::optional<float> castRay(const WorldShape& s, Vec3 origin, Vec3 direction, float maxDistance, Vec3& normal) {
  std::optional<float> t;
  if (s.kind == WorldShape::Kind::Box) {
    t = rayBox(s, origin, direction, normal);
  } else {
    t = rayCapsule(s, origin, direction);
    if (t) {
      // rayCapsule gives only a distance. The normal runs from the nearest point of the segment
      // out to the hit, which is right for the caps and the side alike.
      Vec3 p = origin + direction * *t;
      normal = (p - closestOnSegment(p, s.p0, s.p1)).normalized();
    }
  }
  // `normal` may already be written when a hit is refused for being too far, so it means something
  // only when a distance is returned.
  if (!t || *t > maxDistance) return std::nullopt;
  return t;
}

// ---- Collider ----------------------------------------------------------------------------

void Collider::reflect(TypeBuilder<Collider>& t) { t.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center); }
LS_REGISTER_COMPONENT(Collider);

Collider::~Collider() {
  // By now the derived collider is already destroyed, so nothing reached from this call may ask
  // for its shape: shapeInputs and makeWorldShape are pure virtual at this level.
  if (world_) world_->remove(*this);
}

void Collider::onEnable() { engine().service<Physics>().add(*this); }

void Collider::watchedFieldChanged() {
  // Writes made outside the world need no notice: worldShape compares the fields itself on its
  // next call.
  if (world_) world_->noteCollider(*this);
}

void Collider::onDisable() {
  if (world_) world_->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Asked for every collider on every step: compare type records, not run-time type names.
  static const TypeInfo* const bodyType = &typeInfoOf<Rigidbody>();
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    for (auto& c : o->components())
      if (&c->type() == bodyType) {
        auto* body = static_cast<Rigidbody*>(c.get());
        // A body that is not in the world is passed over and the search goes on, so a body further
        // up can still take the collider.
        if (body->inWorld()) return body;
      }
  return nullptr;
}

bool Collider::movedSinceCached() const {
  // The whole chain is checked because pose() is built from every parent: a parent's move shifts
  // this collider too.
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    if (o->transformStamp() > cachedAt_) return true;
  return false;
}

// The reference is to the cached shape, whose contents a later call may replace; copy it to
// compare before and after.
const WorldShape& Collider::worldShape() const {
  ShapeInputs inputs = shapeInputs();
  // Compared bit for bit: a NaN field is the same NaN on the next call, not a change every call.
  if (cachedAt_ != 0 && std::memcmp(inputs.data(), cachedInputs_.data(), sizeof inputs) == 0 && !movedSinceCached())
    return cachedShape_;
  // Set even when the shape comes out the same, so the next call can take the short way out above.
  cachedAt_ = GameObject::transformClock();
  cachedInputs_ = inputs;
  WorldShape s = makeWorldShape();
  // Only a shape that really differs counts as a change (a body set back where it was has not moved).
  if (shapeVersion_ == 0 || std::memcmp(&s, &cachedShape_, sizeof s) != 0) {
    // Shape, bounds and version change together, so an unchanged version means the bounds still
    // hold too. The first call always stores and takes the version from 0 to 1.
    cachedShape_ = s;
    cachedBounds_ = s.bounds();
    ++shapeVersion_;
  }
  return cachedShape_;
}

Collider::Pose Collider::pose() const {
  const GameObject& g = gameObject();
  Pose p{g.localPosition(), g.localRotation(), g.localScale()};
  for (const GameObject* o = g.parent(); o; o = o->parent()) {
    // Scale, then turn, then shift, one parent at a time. A local position of (1, 0, 0) under a
    // parent scaled by 2, turned a quarter about y and placed at (0, 5, 0) becomes (2, 0, 0), then
    // (0, 0, -2), then (0, 5, -2).
    p.position = o->localRotation() * scale(p.position, o->localScale()) + o->localPosition();
    p.rotation = o->localRotation() * p.rotation;
    // Scales multiply component by component, so the result is one plain scale and a box stays a
    // box.
    p.scale = scale(p.scale, o->localScale());
  }
  return p;
}

// ---- BoxCollider ----

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) { t.base<Collider>().field("size", &BoxCollider::size); }
LS_REGISTER_COMPONENT(BoxCollider);

Collider::ShapeInputs BoxCollider::shapeInputs() const {
  // Every field makeWorldShape reads must be listed here, or writing it would leave the old shape
  // in the cache. Unused places hold a fixed 0 so that the bitwise comparison can match.
  return {center->x, center->y, center->z, size->x, size->y, size->z, 0};
}

WorldShape BoxCollider::makeWorldShape() const {
  Pose p = pose();
  Basis r = basisOf(p.rotation);
  WorldShape s;
  s.kind = WorldShape::Kind::Box;
  // The offset is in local units, so it is scaled before it is turned.
  s.center = p.position + r * scale(center, p.scale);
  s.axes[0] = r.x;
  s.axes[1] = r.y;
  s.axes[2] = r.z;
  // Half extents must not be negative, since bounds, project and the contact tests add them up as
  // reaches. A size of (2, 1, 1) under a scale of (-3, 1, 1) gives (3, 0.5, 0.5).
  s.half = absV(scale(size, p.scale)) * 0.5f;
  s.p0 = s.p1 = s.center;
  return s;
}

// ---- SphereCollider ----

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) { t.base<Collider>().field("radius", &SphereCollider::radius); }
LS_REGISTER_COMPONENT(SphereCollider);

Collider::ShapeInputs SphereCollider::shapeInputs() const {
  return {center->x, center->y, center->z, radius, 0, 0, 0};
}

WorldShape SphereCollider::makeWorldShape() const {
  Pose p = pose();
  Vec3 s = absV(p.scale);
  WorldShape w;
  w.kind = WorldShape::Kind::Capsule;
  w.center = p.position + basisOf(p.rotation) * scale(center, p.scale);
  // Both ends at the centre make the capsule a sphere, so spheres need no code of their own in
  // contacts and rays.
  w.p0 = w.p1 = w.center;
  // A sphere cannot stretch, so the largest scale wins: a radius of 0.5 under a scale of (1, 3, 2)
  // becomes 1.5.
  w.radius = std::fabs(radius) * std::max(s.x, std::max(s.y, s.z));
  return w;
}

// ---- CapsuleCollider ----

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
  t.base<Collider>()
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}
LS_REGISTER_COMPONENT(CapsuleCollider);

Collider::ShapeInputs CapsuleCollider::shapeInputs() const {
  // The raw direction is recorded, not the clamped one, so going from 2 to 5 rebuilds the shape
  // but leaves the version alone, as the result is the same.
  return {center->x, center->y, center->z, radius, height, static_cast<float>(direction.get()), 0};
}

WorldShape CapsuleCollider::makeWorldShape() const {
  Pose p = pose();
  Vec3 s = absV(p.scale);
  // Out-of-range directions go to the nearest axis: -1 means x and 5 means z.
  int k = std::clamp(direction.get(), 0, 2);
  Basis r = basisOf(p.rotation);
  float along = at(s, k);
  // The radius follows the larger of the two scales across the capsule; the scale along it affects
  // only the height.
  float across = k == 0 ? std::max(s.y, s.z) : k == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  WorldShape w;
  w.kind = WorldShape::Kind::Capsule;
  w.center = p.position + r * scale(center, p.scale);
  w.radius = std::fabs(radius) * across;
  // The height includes both caps, so a height of 2 with a radius of 0.5 leaves 0.5 on each side
  // of the centre. A height no greater than twice the radius leaves 0, and the capsule becomes a
  // sphere of that radius.
  float halfSegment = std::max(0.0f, std::fabs(height) * along * 0.5f - w.radius);
  Vec3 axis = k == 0 ? r.x : k == 1 ? r.y : r.z;
  w.p0 = w.center - axis * halfSegment;
  w.p1 = w.center + axis * halfSegment;
  return w;
}

}  // namespace ls
