/*
 * Turns the solid shapes of a scene into a flat grid of free and blocked cells and finds walkable
 * routes over it. The constructor does all the reading of the scene: it gathers shapes, keeps
 * those in the walker's height band, sizes the grid and marks cells. The result is a snapshot, so
 * a changed scene needs a new NavGrid. A path query moves blocked ends to free cells, runs A* and
 * drops the waypoints a straight walk can skip.
 */
#include "app/NavGrid.h"

#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace ls {
namespace {

// Horizontal distance from p to a shape, when the shape reaches into the height band.
float distanceXZ(const WorldShape& s, Vec3 p) {
  // The box may be turned, so its nearest point is found by clamping the offset along each of its
  // own axes. Height is dropped only afterwards.
  if (s.kind == WorldShape::Kind::Box) {
    Vec3 d = p - s.center;
    Vec3 closest = s.center;
    const float half[3] = {s.half.x, s.half.y, s.half.z};
    for (int i = 0; i < 3; ++i) closest += s.axes[i] * std::clamp(dot(d, s.axes[i]), -half[i], half[i]);
    Vec3 gap = p - closest;
    return std::sqrt(gap.x * gap.x + gap.z * gap.z);
  }
  // Other shapes are a segment with a radius, laid flat. An upright one has len2 0, and t stays 0
  // to avoid dividing by it.
  Vec3 a{s.p0.x, 0, s.p0.z}, b{s.p1.x, 0, s.p1.z}, q{p.x, 0, p.z};
  Vec3 ab = b - a;
  float len2 = ab.sqrMagnitude();
  float t = len2 > 0 ? std::clamp(dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return std::max(0.0f, distance(q, a + ab * t) - s.radius);
}

void collectSolids(GameObject* o, bool doorsOpen, std::vector<WorldShape>& out) {
  if (!o->activeInHierarchy()) return;
  // A door (tagged "Door") opens as the walker comes: the way through it counts as free, unless
  // the walker asks for the doors as they stand (after it got stuck at one).
  if (doorsOpen && o->compareTag("Door")) return;
  // Colliders tied to a rigid body are left out as moving things, except on a door, which counts
  // where it stands once doorsOpen is false.
  for (Collider* c : o->getComponents<Collider>())
    if (c->enabled() && !c->isTrigger && (!c->attachedRigidbody() || o->compareTag("Door")))
      out.push_back(c->worldShape());
  for (std::size_t i = 0; i < o->childCount(); ++i) collectSolids(o->child(i), doorsOpen, out);
}

}  // namespace

NavGrid::NavGrid(Engine& engine, Vec3 from, Vec3 to, Options options) : o_(options) {
  std::vector<WorldShape> solids;
  for (GameObject* r : engine.roots()) collectSolids(r, o_.doorsOpen, solids);
  float lo = o_.feetY + 0.1f, hi = o_.feetY + o_.height;
  std::vector<WorldShape> band;
  float minX = std::min(from.x, to.x), maxX = std::max(from.x, to.x);
  float minZ = std::min(from.z, to.z), maxZ = std::max(from.z, to.z);
  for (auto& s : solids) {
    Bounds b = s.bounds();
    if (b.max.y < lo || b.min.y > hi) continue;  // floors below the feet, ceilings above the head
    band.push_back(s);
    minX = std::min(minX, b.min.x);
    maxX = std::max(maxX, b.max.x);
    minZ = std::min(minZ, b.min.z);
    maxZ = std::max(maxZ, b.max.z);
  }
  // The search area: around both ends, grown to hold the obstacles between them but kept bounded.
  float reach = distance(Vec3{from.x, 0, from.z}, Vec3{to.x, 0, to.z}) + 30;
  // With from.x 0, to.x 10 and equal z, reach is 40, so however far the obstacles spread, x runs
  // at most from -44 to 54 with the default margin: 392 cells of 0.25.
  minX = std::max(minX, std::min(from.x, to.x) - reach) - o_.margin;
  maxX = std::min(maxX, std::max(from.x, to.x) + reach) + o_.margin;
  minZ = std::max(minZ, std::min(from.z, to.z) - reach) - o_.margin;
  maxZ = std::min(maxZ, std::max(from.z, to.z) + reach) + o_.margin;
  minX_ = minX;
  minZ_ = minZ;
  w_ = std::max(1, static_cast<int>(std::ceil((maxX - minX) / o_.cell)));
  h_ = std::max(1, static_cast<int>(std::ceil((maxZ - minZ) / o_.cell)));
  cells_.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), 0);
  for (auto& s : band) {
    Bounds b = s.bounds().expanded(o_.radius + o_.cell);
    int x0, z0, x1, z1;
    cellOf(b.min, x0, z0);
    cellOf(b.max, x1, z1);
    for (int z = std::max(0, z0); z <= std::min(h_ - 1, z1); ++z)
      for (int x = std::max(0, x0); x <= std::min(w_ - 1, x1); ++x) {
        Vec3 c = centreOf(x, z);
        // The sample height matters for a tilted box, whose nearest point in plan changes with it.
        c.y = std::clamp((lo + hi) / 2, b.min.y, b.max.y);
        if (distanceXZ(s, c) < o_.radius) cells_[static_cast<std::size_t>(z * w_ + x)] = 1;
      }
  }
}

void NavGrid::cellOf(Vec3 p, int& x, int& z) const {
  // floor, not a bare cast: 0.1 left of the grid with cells of 0.25 gives -1, outside, where
  // truncation would give column 0.
  x = static_cast<int>(std::floor((p.x - minX_) / o_.cell));
  z = static_cast<int>(std::floor((p.z - minZ_) / o_.cell));
}

Vec3 NavGrid::centreOf(int x, int z) const {
  return {minX_ + (static_cast<float>(x) + 0.5f) * o_.cell, o_.feetY, minZ_ + (static_cast<float>(z) + 0.5f) * o_.cell};
}

bool NavGrid::blocked(Vec3 p) const {
  int x, z;
  cellOf(p, x, z);
  return blockedCell(x, z);
}

bool NavGrid::nearestFree(int& x, int& z) const {
  if (!blockedCell(x, z)) return true;
  // Search square rings of growing size, at most 39 cells out. The first free cell in scan order
  // wins, so it need not be the closest of its ring; on failure x and z keep their values.
  for (int r = 1; r < 40; ++r)
    for (int dz = -r; dz <= r; ++dz)
      for (int dx = -r; dx <= r; ++dx) {
        if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
        if (!blockedCell(x + dx, z + dz)) {
          x += dx;
          z += dz;
          return true;
        }
      }
  return false;
}

bool NavGrid::clearLine(Vec3 a, Vec3 b) const {
  float len = distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z});
  // Samples lie at most half a cell apart: a length of 1 with cells of 0.25 takes 8 steps. The
  // minimum of 1 keeps t defined when a and b coincide.
  int steps = std::max(1, static_cast<int>(std::ceil(len / (o_.cell * 0.5f))));
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    if (blocked(lerp(a, b, t))) return false;
  }
  return true;
}

std::vector<Vec3> NavGrid::path(Vec3 from, Vec3 to) const {
  int sx, sz, gx, gz;
  cellOf(from, sx, sz);
  cellOf(to, gx, gz);
  // Read before nearestFree moves the goal cell, since it decides below whether the path may end
  // exactly at `to`.
  bool goalFree = !blockedCell(gx, gz);
  if (!inside(sx, sz) || !inside(gx, gz) || !nearestFree(sx, sz) || !nearestFree(gx, gz)) return {};
  std::vector<float> cost(cells_.size(), INFINITY);
  std::vector<int> came(cells_.size(), -1);
  using Node = std::pair<float, int>;
  std::priority_queue<Node, std::vector<Node>, std::greater<>> open;
  auto idx = [&](int x, int z) { return z * w_ + x; };
  // The cheapest cost over open ground, in cells: 3 across and 1 along gives 3.414, two straight
  // steps and a diagonal. It does not overestimate, so the search may stop once the goal is
  // popped.
  auto heuristic = [&](int x, int z) {
    float dx = static_cast<float>(std::abs(x - gx)), dz = static_cast<float>(std::abs(z - gz));
    return (dx + dz) + (1.41421356f - 2) * std::min(dx, dz);
  };
  cost[static_cast<std::size_t>(idx(sx, sz))] = 0;
  open.push({heuristic(sx, sz), idx(sx, sz)});
  const int goal = idx(gx, gz);
  while (!open.empty()) {
    auto [f, cur] = open.top();
    open.pop();
    if (cur == goal) break;
    int cx = cur % w_, cz = cur / w_;
    float base = cost[static_cast<std::size_t>(cur)];
    // The queue cannot lower a priority, so a better route pushes a second entry and the outdated
    // one is recognised here by its higher cost. The 1e-3 absorbs float rounding.
    if (f - heuristic(cx, cz) > base + 1e-3f) continue;  // a stale entry
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dz) continue;
        int nx = cx + dx, nz = cz + dz;
        if (blockedCell(nx, nz)) continue;
        if (dx && dz && (blockedCell(cx + dx, cz) || blockedCell(cx, cz + dz))) continue;  // no corner cutting
        float step = (dx && dz) ? 1.41421356f : 1.0f;
        int n = idx(nx, nz);
        if (base + step < cost[static_cast<std::size_t>(n)]) {
          cost[static_cast<std::size_t>(n)] = base + step;
          came[static_cast<std::size_t>(n)] = cur;
          open.push({base + step + heuristic(nx, nz), n});
        }
      }
  }
  if (came[static_cast<std::size_t>(goal)] < 0 && goal != idx(sx, sz)) return {};
  std::vector<Vec3> cellsPath;
  for (int c = goal; c >= 0; c = came[static_cast<std::size_t>(c)]) cellsPath.push_back(centreOf(c % w_, c / w_));
  std::reverse(cellsPath.begin(), cellsPath.end());
  if (goalFree) cellsPath.back() = Vec3{to.x, o_.feetY, to.z};
  // Pull the path straight: keep a waypoint only where the line from the last kept one is blocked.
  std::vector<Vec3> out;
  Vec3 anchor = Vec3{from.x, o_.feetY, from.z};
  std::size_t i = 0;
  while (i < cellsPath.size()) {
    // If no waypoint is in clear view, as when `from` stands in a blocked cell, far stays at i and
    // the next cell is taken, so the loop still advances.
    std::size_t far = i;
    for (std::size_t j = cellsPath.size(); j-- > i;)
      if (clearLine(anchor, cellsPath[j])) {
        far = j;
        break;
      }
    out.push_back(cellsPath[far]);
    anchor = cellsPath[far];
    i = far + 1;
  }
  return out;
}

}  // namespace ls
