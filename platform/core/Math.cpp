/*
 * Implements the vector, rotation and colour maths, passing quaternion work to glm through small
 * converters. Inputs without a usable direction, such as zero-length or opposite vectors, take
 * their own branches before any division or axis normalisation. Cosines are clamped before acos,
 * because rounding can push them just past 1, where acos gives NaN.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ls {
namespace {

// The glm constructor takes w first, while Quat stores it last.
glm::quat toGlm(Quat q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quat fromGlm(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 toGlm(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 fromGlm(glm::vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

bool operator==(Vec2 a, Vec2 b) {
  Vec2 d = a - b;
  return d.x * d.x + d.y * d.y < 1e-10f;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  Vec3 d = target - current;
  float dist = d.magnitude();
  // The zero test matters when maxDistanceDelta is negative: the first test then fails even at the
  // target, and d / dist would divide by zero.
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + d / dist * maxDistanceDelta;
}

float moveTowards(float current, float target, float maxDelta) {
  // Landing on the target prevents overshoot: with a step of 3 toward 10, 2 becomes 5, but 8
  // becomes 10.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float angleDegrees(Vec3 from, Vec3 to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0;
  return std::acos(std::clamp(dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

Vec3 rotateTowards(Vec3 current, Vec3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
  float curMag = current.magnitude();
  float tgtMag = target.magnitude();
  // A near-zero vector has no direction to turn, so this falls back to a straight move.
  if (curMag < 1e-6f || tgtMag < 1e-6f) return moveTowards(current, target, maxMagnitudeDelta);
  Vec3 from = current / curMag;
  Vec3 to = target / tgtMag;
  float angle = std::acos(std::clamp(dot(from, to), -1.0f, 1.0f));
  float newMag = moveTowards(curMag, tgtMag, maxMagnitudeDelta);
  if (angle <= maxRadiansDelta || angle < 1e-7f) return to * newMag;
  Vec3 axis = cross(from, to);
  if (axis.sqrMagnitude() < 1e-12f) {
    // Opposite directions: any perpendicular axis serves.
    axis = cross(from, std::fabs(from.y) < 0.99f ? Vec3::up() : Vec3::right());
  }
  // The axis is from x to, so a positive angle turns toward the target.
  glm::quat q = glm::angleAxis(maxRadiansDelta, glm::normalize(toGlm(axis)));
  return fromGlm(q * toGlm(from)) * newMag;
}

Vec3 slerp(Vec3 a, Vec3 b, float t) {
  t = clamp01(t);
  float ma = a.magnitude();
  float mb = b.magnitude();
  // Length and direction are blended separately: halfway from (2,0,0) to (0,4,0) the length is 3
  // and the turn 45 degrees, giving about (2.12, 2.12, 0).
  float mag = ma + (mb - ma) * t;
  if (ma < 1e-6f || mb < 1e-6f) return lerp(a, b, t);
  Vec3 da = a / ma;
  Vec3 db = b / mb;
  float angle = std::acos(std::clamp(dot(da, db), -1.0f, 1.0f));
  if (angle < 1e-6f) return da * mag;
  Vec3 axis = cross(da, db);
  // Opposite vectors give no cross product, so a perpendicular axis is picked; right replaces up
  // when da is itself nearly vertical.
  if (axis.sqrMagnitude() < 1e-12f) axis = cross(da, std::fabs(da.y) < 0.99f ? Vec3::up() : Vec3::right());
  glm::quat q = glm::angleAxis(angle * t, glm::normalize(toGlm(axis)));
  return fromGlm(q * toGlm(da)) * mag;
}

float roundHalfEven(float v) { return std::nearbyint(v); }  // default rounding mode is to-nearest-even
int toIntSaturated(float v) {
  if (std::isnan(v)) return 0;
  // The bound is 2^31 because the largest int has no exact float; casting a float outside the int
  // range is undefined.
  if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// 2.5 gives 2 and 3.5 gives 4.
int roundToIntHalfEven(float v) { return toIntSaturated(std::nearbyint(v)); }

Quat Quat::euler(Vec3 d) {
  glm::quat qx = glm::angleAxis(d.x * kDeg2Rad, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(d.y * kDeg2Rad, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(d.z * kDeg2Rad, glm::vec3(0, 0, 1));
  // The rightmost factor acts first, so z is applied, then x, then y. eulerAngles() relies on this
  // order.
  return fromGlm(qy * qx * qz);
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.normalized();
  // normalized() returns an exact zero for a tiny axis, so comparing with 0 is enough.
  if (n.sqrMagnitude() == 0) return identity();
  return fromGlm(glm::angleAxis(degrees * kDeg2Rad, toGlm(n)));
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.sqrMagnitude() == 0) return identity();
  Vec3 r = cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) {
    // Looking straight along `up`: pick any right axis.
    r = cross(std::fabs(f.z) < 0.99f ? Vec3::forward() : Vec3::right(), f);
  }
  r = r.normalized();
  // Recomputing up from f and r keeps the three axes perpendicular, so the `up` passed in need
  // only be approximate.
  Vec3 u = cross(f, r);
  glm::mat3 m(toGlm(r), toGlm(u), toGlm(f));
  return fromGlm(glm::normalize(glm::quat_cast(m)));
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.normalized();
  Vec3 b = to.normalized();
  if (a.sqrMagnitude() == 0 || b.sqrMagnitude() == 0) return identity();
  float angle = angleDegrees(a, b);
  Vec3 axis = cross(a, b);
  if (axis.sqrMagnitude() < 1e-12f) {
    // A vanishing cross product means parallel or opposite; the angle tells which. Opposite
    // vectors need a half turn about some perpendicular axis.
    if (angle < 90) return identity();
    axis = cross(a, std::fabs(a.y) < 0.99f ? Vec3::up() : Vec3::right());
  }
  return angleAxis(angle, axis);
}

Vec3 Quat::eulerAngles() const {
  // Decompose q = qy * qx * qz.
  glm::mat3 m = glm::mat3_cast(toGlm(normalized()));
  // m[col][row]
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.0f, 1.0f);
  float ex, ey, ez;
  // Near x = ±90 degrees, y and z turn about the same line and cannot be told apart. The other
  // branch sets z to 0 and gives y the whole turn: (90, 30, 10) reads back as (90, 20, 0), the
  // same rotation.
  if (std::fabs(sx) < 0.9999f) {
    ex = std::asin(sx);
    ey = std::atan2(m[2][0], m[2][2]);
    ez = std::atan2(m[0][1], m[1][1]);
  } else {
    ex = sx > 0 ? kPi / 2 : -kPi / 2;
    ey = std::atan2(-m[0][2], m[0][0]);
    ez = 0;
  }
  auto wrap = [](float rad) {
    float deg = rad * kRad2Deg;
    deg = std::fmod(deg, 360.0f);
    // fmod keeps the sign, so -30 becomes 330. Values within 1e-4 of 360 become 0, so a tiny
    // negative angle does not read as nearly a full turn.
    if (deg < 0) deg += 360.0f;
    if (deg >= 360.0f - 1e-4f) deg = 0;
    return deg;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::inverse() const { return fromGlm(glm::inverse(toGlm(*this))); }
Quat Quat::normalized() const {
  glm::quat q = toGlm(*this);
  float len = glm::length(q);
  return len < 1e-12f ? identity() : fromGlm(q / len);
}

bool operator==(Quat a, Quat b) {
  // q and -q are the same rotation, hence the absolute value. Both inputs must be unit length; the
  // tolerance is then about 0.16 degrees.
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  return std::fabs(d) > 1.0f - 1e-6f;
}

float angleDegrees(Quat a, Quat b) {
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  // Uses the tolerance of operator==, so rotations that compare equal are 0 degrees apart.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

// glm::slerp takes the shorter way round.
Quat slerp(Quat a, Quat b, float t) { return fromGlm(glm::slerp(toGlm(a), toGlm(b), clamp01(t))); }

bool operator==(Color a, Color b) {
  return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
         std::fabs(a.a - b.a) < 1e-4f;
}

Color lerp(Color a, Color b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace ls
