// The bot's map: ways around walls and through gaps, and no way through a closed room.
#include "app/NavGrid.h"
#include "app/Runner.h"

#include <gtest/gtest.h>

namespace ls {
namespace {

// A floor, and a wall along x = 0 from z = -5 to z = 5 with a gap at z in [2, 3.2] when `gap`.
std::string room(bool gap) {
  std::string wallA = R"({"name": "WallA", "position": [0, 1, -1.5], "components": [{"type": "BoxCollider", "size": [0.2, 2, 7]}]})";
  std::string wallB = gap ? R"({"name": "WallB", "position": [0, 1, 4.1], "components": [{"type": "BoxCollider", "size": [0.2, 2, 1.8]}]})"
                          : R"({"name": "WallB", "position": [0, 1, 3.5], "components": [{"type": "BoxCollider", "size": [0.2, 2, 3]}]})";
  return R"({"objects": [{"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},)" +
         wallA + "," + wallB +
         R"(, {"name": "Crate", "position": [0, 0.5, -8], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]}]})";
}

TEST(NavGrid, GoesThroughTheGapAndNotThroughWalls) {
  Runner run;
  ASSERT_TRUE(run.loadSceneJson(room(true)).ok());
  NavGrid grid(run.engine(), {-3, 0, 0}, {3, 0, 0}, {});
  auto path = grid.path({-3, 0, 0}, {3, 0, 0});
  ASSERT_GE(path.size(), 2u);
  EXPECT_EQ(path.back(), Vec3(3, 0, 0));
  Vec3 prev{-3, 0, 0};
  bool crossedInGap = false;
  for (Vec3 p : path) {
    EXPECT_TRUE(grid.clearLine(prev, p));
    if ((prev.x < 0) != (p.x < 0)) {
      float t = -prev.x / (p.x - prev.x);
      float z = prev.z + (p.z - prev.z) * t;
      crossedInGap = z > 2.2f && z < 3.0f;
    }
    prev = p;
  }
  EXPECT_TRUE(crossedInGap);
  EXPECT_TRUE(grid.blocked({0, 0, 0}));
  EXPECT_FALSE(grid.blocked({0, 0, -8}));  // bodies are not obstacles: the physics handles them
}

TEST(NavGrid, ClosedWallHasAWayAroundItsEndsOnly) {
  Runner run;
  ASSERT_TRUE(run.loadSceneJson(room(false)).ok());
  NavGrid grid(run.engine(), {-3, 0, 0}, {3, 0, 0}, {});
  auto path = grid.path({-3, 0, 0}, {3, 0, 0});
  ASSERT_FALSE(path.empty());
  bool aroundAnEnd = false;
  for (Vec3 p : path) aroundAnEnd = aroundAnEnd || p.z > 5 || p.z < -5;
  EXPECT_TRUE(aroundAnEnd);
}

}  // namespace
}  // namespace ls
