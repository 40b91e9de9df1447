// The minimap follows the player transform and turns with the player camera it is handed.
#include "app/Runner.h"
#include "platform/services/NavigationHUD.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

TEST(NavigationHUD, FollowsThePlayerItIsPointedAt) {
  Runner run;
  auto r = run.loadSceneJson(R"({"objects": [
    {"name": "Player", "position": [1, 0, 2], "rotation": [0, 30, 0], "children": [
      {"name": "Camera", "rotation": [10, 15, 0]}]},
    {"name": "Car", "position": [5, 0, 5], "rotation": [0, 200, 0]},
    {"name": "HUD", "children": [
      {"name": "Minimap", "components": [{"type": "NavigationHUD", "playerCamera": "Player/Camera", "playerTransform": "Player"}]}]}]})");
  ASSERT_TRUE(r.ok()) << r.errors[0];
  auto* map = run.get<NavigationHUD>("HUD/Minimap");
  EXPECT_EQ(map->mapCentre(), Vec3(1, 0, 2));
  EXPECT_NEAR(map->mapHeading(), 45.0f, 1e-3);
  run.find("Player")->setPosition({3, 0, 4});
  EXPECT_EQ(map->mapCentre(), Vec3(3, 0, 4));
  // Getting into the car hands the map the car; without a camera it turns with the car.
  map->playerCamera = nullptr;
  map->playerTransform = run.find("Car");
  EXPECT_EQ(map->mapCentre(), Vec3(5, 0, 5));
  EXPECT_NEAR(map->mapHeading(), 200.0f, 1e-3);
}

}  // namespace
}  // namespace ls::test
