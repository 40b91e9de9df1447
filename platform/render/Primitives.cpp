#include "platform/render/Primitives.h"

#include "platform/core/Math.h"

#include <array>
#include <cmath>

namespace ls::render {
namespace {

void addTriangle(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec2 ta, Vec2 tb, Vec2 tc) {
  // Clockwise seen from outside in the left-handed frame: the normal is (b - a) x (c - a).
  Vec3 n = cross(b - a, c - a).normalized();
  if (n == Vec3::zero()) return;  // a sliver at a pole adds nothing
  for (auto [p, t] : {std::pair{a, ta}, std::pair{b, tb}, std::pair{c, tc}})
    out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
}

// For the closed shapes about the origin: wind the triangle so that its normal points away from
// the centre, whatever order the rings gave its corners in.
void addOutward(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec2 ta, Vec2 tb, Vec2 tc) {
  if (dot(cross(b - a, c - a), a + b + c) < 0) addTriangle(out, a, c, b, ta, tc, tb);
  else addTriangle(out, a, b, c, ta, tb, tc);
}

void addQuad(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  // a b c d go round the face clockwise seen from outside, a at the picture's bottom left.
  addTriangle(out, a, b, c, {0, 1}, {0, 0}, {1, 0});
  addTriangle(out, a, c, d, {0, 1}, {1, 0}, {1, 1});
}

std::vector<MeshVertex> box() {
  std::vector<MeshVertex> v;
  const float h = 0.5f;
  auto p = [&](float x, float y, float z) { return Vec3{x * h, y * h, z * h}; };
  addQuad(v, p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1));  // -z (front)
  addQuad(v, p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1));      // +z
  addQuad(v, p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1));      // +x
  addQuad(v, p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1));  // -x
  addQuad(v, p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1));      // +y
  addQuad(v, p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1));  // -y
  return v;
}

// A surface of revolution about y: `ring(i)` gives radius and height of ring i (0 at the bottom).
template <class Ring>
std::vector<MeshVertex> lathe(int rings, int segments, Ring ring, bool capBottom, bool capTop) {
  std::vector<MeshVertex> v;
  auto at = [&](int r, int s) {
    auto [radius, y] = ring(r);
    float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    return Vec3{radius * std::cos(a), y, radius * std::sin(a)};
  };
  auto uv = [&](int r, int s) {
    return Vec2{static_cast<float>(s) / static_cast<float>(segments), 1 - static_cast<float>(r) / static_cast<float>(rings)};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      Vec3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      addOutward(v, a, c, b, uv(r, s), uv(r + 1, s + 1), uv(r + 1, s));
      addOutward(v, a, d, c, uv(r, s), uv(r, s + 1), uv(r + 1, s + 1));
    }
  auto cap = [&](int r) {
    Vec3 centre{0, ring(r).second, 0};
    for (int s = 0; s < segments; ++s) {
      Vec3 a = at(r, s), b = at(r, s + 1);
      addOutward(v, centre, a, b, {0.5f, 0.5f}, {0, 0}, {1, 0});
    }
  };
  if (capBottom) cap(0);
  if (capTop) cap(rings);
  return v;
}

std::vector<MeshVertex> sphere() {
  const int rings = 8;
  return lathe(rings, 12, [&](int r) {
    float a = kPi * (static_cast<float>(r) / rings - 0.5f);
    return std::pair{0.5f * std::cos(a), 0.5f * std::sin(a)};
  }, false, false);
}

std::vector<MeshVertex> capsule() {
  // 1 wide and 1 tall: a straight body over the middle half and rounded ends a quarter tall each,
  // which reads as a capsule once scaled to a person's height.
  const int half = 4;
  return lathe(2 * half + 1, 12, [&](int r) {
    const float radius = 0.5f, end = 0.25f;
    if (r <= half) {
      float a = kPi * 0.5f * (static_cast<float>(r) / half - 1);
      return std::pair{radius * std::cos(a), end * std::sin(a) - end};
    }
    float a = kPi * 0.5f * static_cast<float>(r - half - 1) / half;
    return std::pair{radius * std::cos(a), end * std::sin(a) + end};
  }, false, false);
}

std::vector<MeshVertex> cylinder() {
  return lathe(1, 16, [](int r) { return std::pair{0.5f, r == 0 ? -0.5f : 0.5f}; }, true, true);
}

std::vector<MeshVertex> plane() {
  std::vector<MeshVertex> v;
  addQuad(v, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f});
  return v;
}

std::vector<MeshVertex> quad() {
  std::vector<MeshVertex> v;
  addQuad(v, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
  return v;
}

}  // namespace

const std::vector<MeshVertex>& primitiveVertices(PrimitiveMesh mesh) {
  static const std::array<std::vector<MeshVertex>, 6> all{box(), sphere(), capsule(), cylinder(), plane(), quad()};
  return all[static_cast<std::size_t>(mesh)];
}

}  // namespace ls::render
