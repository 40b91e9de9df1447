#pragma once
// The bot's map of where it can go: a grid over the ground plane in which a cell is blocked when a
// static solid (a collider without a rigid body) stands within the walker's radius of it, at the
// walker's height. Moving things (bodies such as the car, and objects tagged "Door" with what
// they hold) are not obstacles here: the physics stops the walker at them and the bot plans again. Paths are found with A* and pulled
// straight where the way is clear.

#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace ls {

class Engine;

class NavGrid {
 public:
  struct Options {
    float cell = 0.25f;     // side of a cell, world units
    float radius = 0.4f;    // how far the walker keeps from a wall
    float feetY = 0;        // the height the walker stands at
    float height = 1.8f;    // what it can bump into lies between feet + 0.1 and feet + height
    float margin = 4;       // extra ground around the obstacles and the two ends of a search
    bool doorsOpen = true;  // plan through doors (they open as the walker comes); false: as they stand
  };

  // Map the static solids of the running scene around `from` and `to`.
  NavGrid(Engine& engine, Vec3 from, Vec3 to, Options options);

  // Get waypoints (ground positions, the last one at `to` or the free cell nearest it) from `from`
  // to `to`; empty when no way exists.
  [[nodiscard]] std::vector<Vec3> path(Vec3 from, Vec3 to) const;
  [[nodiscard]] bool blocked(Vec3 p) const;
  [[nodiscard]] bool clearLine(Vec3 a, Vec3 b) const;  // Check that no blocked cell lies on the segment.

 private:
  [[nodiscard]] bool inside(int x, int z) const { return x >= 0 && z >= 0 && x < w_ && z < h_; }
  [[nodiscard]] bool blockedCell(int x, int z) const { return !inside(x, z) || cells_[z * w_ + x]; }
  void cellOf(Vec3 p, int& x, int& z) const;
  [[nodiscard]] Vec3 centreOf(int x, int z) const;
  [[nodiscard]] bool nearestFree(int& x, int& z) const;

  Options o_;
  float minX_ = 0, minZ_ = 0;
  int w_ = 0, h_ = 0;
  std::vector<uint8_t> cells_;
};

}  // namespace ls
