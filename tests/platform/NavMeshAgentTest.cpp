// The navigation agent on the scene's navigation mesh: it walks round walls at its speed, turns
// at its angular speed, stops short by its stopping distance, climbs with the ground, refuses a goal
// off the mesh, and walks on a mesh baked again when the scene's solids change.
#include "app/Runner.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "tests/platform/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace ls::test {
namespace {

// A 20 by 20 floor (top at y 0) and a wall from x -4 to 4 across z 0, unless asked for none.
std::string floorScene(const std::string& more, bool wall = true) {
  std::string s = R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},)";
  if (wall)
    s += R"({"name": "Wall", "position": [0, 1.5, 0], "components": [{"type": "BoxCollider", "size": [8, 3, 0.4]}]},)";
  return s + more + "]}";
}

const std::string kWalker =
    R"({"name": "Walker", "position": [0, 0, -5], "components": [{"type": "NavMeshAgent", "speed": 4}]})";

class NavAgent : public ::testing::Test {
 protected:
  NavMeshAgent* load(const std::string& json) {
    auto r = run.loadSceneJson(json);
    EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
    return run.get<NavMeshAgent>("Walker");
  }
  // Walk for up to `seconds`, failing when the walker is ever inside `keepOut` (grown by `by`).
  void walkClearOf(NavMeshAgent* a, Bounds keepOut, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.1f); ++i) {
      run.frames(1);
      Vec3 p = a->gameObject().position();
      ASSERT_FALSE(p.x > keepOut.min.x && p.x < keepOut.max.x && p.z > keepOut.min.z && p.z < keepOut.max.z)
          << "walked through the wall at " << p.x << ", " << p.z;
    }
  }
  Runner run{framesOf(0.1f)};
};

TEST_F(NavAgent, WalksRoundAWallNotThroughItAndArrives) {
  NavMeshAgent* a = load(floorScene(kWalker));
  a->SetDestination({0, 0, 5});
  EXPECT_TRUE(a->pathPending());
  run.frames(1);
  EXPECT_FALSE(a->pathPending());
  ASSERT_TRUE(a->pathError().empty()) << a->pathError();
  ASSERT_GE(a->corners().size(), 3u) << "a straight line would cross the wall";
  EXPECT_GT(a->remainingDistance(), 10.0f) << "the way round is longer than the 10 straight across";
  EXPECT_NEAR(a->velocity().magnitude(), 4, 1e-3);
  walkClearOf(a, Bounds{{-4.2f, 0, -0.2f}, {4.2f, 3, 0.2f}}, 6);
  Vec3 p = a->gameObject().position();
  EXPECT_NEAR(p.x, 0, 0.01);
  EXPECT_NEAR(p.z, 5, 0.01);
  EXPECT_NEAR(p.y, 0, 1e-4) << "it keeps its height above flat ground";
  EXPECT_EQ(a->remainingDistance(), 0.0f);
  EXPECT_EQ(a->velocity(), Vec3::zero());
}

TEST_F(NavAgent, AGoalOrAStartOffTheGroundIsRefusedWithAMessage) {
  struct Case {
    Vec3 start, goal;
    const char* says;
  } cases[] = {
      {{0, 0, -5}, {40, 0, 0}, "the goal (40.00, 0.00, 0.00) is off the walkable ground"},
      {{0, 0, -5}, {0, 6, 5}, "the goal (0.00, 6.00, 5.00) is off the walkable ground"},  // in the air
      {{30, 0, 0}, {0, 0, 5}, "the start (30.00, 0.00, 0.00) is off the walkable ground"},
  };
  for (const Case& c : cases) {
    NavMeshAgent* a = load(floorScene(kWalker));
    a->gameObject().setPosition(c.start);
    run.engine().log().clear();
    a->SetDestination(c.goal);
    run.frames(3);
    EXPECT_EQ(a->pathError(), c.says);
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    EXPECT_EQ(a->gameObject().position(), c.start) << "it stands";
    EXPECT_TRUE(run.engine().log().contains(std::string("navigation: [Walker] cannot walk to")) && run.engine().log().contains(c.says));
  }
}

TEST_F(NavAgent, ClimbsARampWithItsVelocityAndStaysOnTop) {
  // A ramp from z 2 (ground) up to a platform 1 high from z 6 to 10; no wall.
  NavMeshAgent* a = load(floorScene(
      R"({"name": "Ramp", "position": [0, 0.4, 4], "rotation": [-14.036, 0, 0], "components": [{"type": "BoxCollider", "size": [4, 0.2, 4.2]}]},
         {"name": "Deck", "position": [0, 0.5, 8], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},)" + kWalker,
      false));
  a->SetDestination({0, 1, 8});
  float climbing = 0;
  for (int i = 0; i < 40; ++i) {
    run.frames(1);
    climbing = std::max(climbing, a->velocity().y);
  }
  EXPECT_GT(climbing, 0.5f) << "the velocity rises with the path";
  Vec3 p = a->gameObject().position();
  EXPECT_NEAR(p.z, 8, 0.01);
  EXPECT_NEAR(p.y, 1, 0.12) << "on the deck";
}

TEST_F(NavAgent, StopsShortByItsStoppingDistanceAndTurnsAtItsAngularSpeed) {
  NavMeshAgent* a = load(floorScene(kWalker, false));
  a->stoppingDistance = 1.5f;
  a->angularSpeed = 90;  // 9 degrees a frame
  a->gameObject().setRotation(Quat::lookRotation({0, 0, -1}));  // facing away from the goal
  a->SetDestination({0, 0, 5});
  run.frames(1);
  EXPECT_NEAR(angleDegrees(a->gameObject().rotation(), Quat::lookRotation({0, 0, -1})), 9, 0.1);
  run.frames(40);
  EXPECT_NEAR(a->gameObject().position().z, 3.5f, 1e-3);
  EXPECT_NEAR(a->remainingDistance(), 1.5f, 1e-3);
  EXPECT_EQ(a->velocity(), Vec3::zero());
  EXPECT_EQ(a->gameObject().forward(), Vec3(0, 0, 1)) << "turned all the way by now";
}

TEST_F(NavAgent, ANewDestinationKeepsTheOldDistanceUntilItsPathIsReady) {
  NavMeshAgent* a = load(floorScene(kWalker, false));
  a->SetDestination({3, 0, -5});
  run.frames(1);
  EXPECT_NEAR(a->remainingDistance(), 2.6f, 1e-3);
  a->SetDestination({0, 0, 5});
  EXPECT_TRUE(a->pathPending());
  EXPECT_NEAR(a->remainingDistance(), 2.6f, 1e-3);
  run.frames(1);
  EXPECT_GT(a->remainingDistance(), 9.0f);
}

TEST_F(NavAgent, StandsStillWhenDisabledOrTimeStops) {
  NavMeshAgent* a = load(floorScene(kWalker, false));
  a->SetDestination({5, 0, -5});
  a->setEnabled(false);
  run.frames(5);
  EXPECT_EQ(a->gameObject().position(), Vec3(0, 0, -5));
  EXPECT_EQ(a->velocity(), Vec3::zero());
  a->setEnabled(true);
  run.engine().time().setTimeScale(0);
  run.frames(5);
  EXPECT_EQ(a->gameObject().position(), Vec3(0, 0, -5));
}

TEST_F(NavAgent, FieldsAndDestinationComeFromSceneAndBindings) {
  NavMeshAgent* a = load(floorScene(
      R"({"name": "Walker", "position": [0, 0, -5], "components": [{"type": "NavMeshAgent", "speed": 1, "angularSpeed": 45, "stoppingDistance": 0.5}]})",
      false));
  EXPECT_EQ(a->angularSpeed, 45.0f);
  EXPECT_EQ(a->stoppingDistance, 0.5f);
  std::vector<Value> args{Value("0 0 -3")};
  ASSERT_TRUE(run.engine().invoke(*a, "SetDestination", args).ok);
  run.frames(30);
  EXPECT_NEAR(a->gameObject().position().z, -3.5f, 1e-3);
}

TEST_F(NavAgent, TheMeshIsBakedAgainWhenTheScenesSolidsChange) {
  // The wall starts switched off, as a level's furniture does until its root is switched on.
  NavMeshAgent* a = load(floorScene(kWalker));
  GameObject* wall = run.engine().findPath("Wall");
  wall->setActive(false);
  auto& nav = run.engine().service<Navigation>();
  NavPath open = nav.findPath({0, 0, -5}, {0, 0, 5});
  ASSERT_TRUE(open.ok());
  EXPECT_EQ(open.corners.size(), 2u);
  int bakes = nav.bakes();
  run.frames(1);
  nav.findPath({0, 0, -5}, {0, 0, 5});
  EXPECT_EQ(nav.bakes(), bakes) << "nothing changed: the mesh is kept";
  wall->setActive(true);
  run.frames(1);
  NavPath round = nav.findPath({0, 0, -5}, {0, 0, 5});
  EXPECT_EQ(nav.bakes(), bakes + 1);
  EXPECT_GE(round.corners.size(), 3u);
  a->SetDestination({0, 0, 5});
  walkClearOf(a, Bounds{{-4.2f, 0, -0.2f}, {4.2f, 3, 0.2f}}, 6);
}

TEST_F(NavAgent, AnotherEngineOnTheSameSolidsTakesTheBakeAndAMovedWallBakesAgain) {
  load(floorScene(kWalker));
  NavPath first = run.engine().service<Navigation>().findPath({0, 0, -5}, {0, 0, 5});
  ASSERT_GE(first.corners.size(), 3u);
  int runs = Navigation::recastBakes();

  // A scene loaded again in a fresh engine (the next level on the same ground, a replay).
  Runner again{framesOf(0.1f)};
  ASSERT_TRUE(again.loadSceneJson(floorScene(kWalker)).ok());
  auto& nav = again.engine().service<Navigation>();
  NavPath second = nav.findPath({0, 0, -5}, {0, 0, 5});
  EXPECT_EQ(Navigation::recastBakes(), runs) << "the same solids: nothing baked";
  EXPECT_EQ(nav.bakes(), 1);
  ASSERT_EQ(second.corners.size(), first.corners.size());
  for (std::size_t i = 0; i < first.corners.size(); ++i) EXPECT_EQ(second.corners[i], first.corners[i]) << i;

  // A wall moved a little (an edited level file): its bake is its own.
  again.engine().findPath("Wall")->setPosition({1, 1.5f, 0});
  again.frames(1);
  NavPath moved = nav.findPath({0, 0, -5}, {0, 0, 5});
  EXPECT_EQ(Navigation::recastBakes(), runs + 1);
  ASSERT_TRUE(moved.ok());
  EXPECT_NE(moved.corners[1], first.corners[1]);
}

TEST_F(NavAgent, AWideGroundIsBakedRoundWhatStandsOnItAndAWalkFurtherOutWidensIt) {
  // A 200 m field under a wall (its near end to the right): the bake covers the field only round
  // the wall.
  std::string field = R"({"objects": [
    {"name": "Field", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
    {"name": "Wall", "position": [-2, 1.5, 0], "components": [{"type": "BoxCollider", "size": [8, 3, 0.4]}]},)" +
                      kWalker + "]}";
  load(field);
  auto& nav = run.engine().service<Navigation>();
  NavPath round = nav.findPath({0, 0, -5}, {0, 0, 5});
  ASSERT_TRUE(round.ok()) << round.error;
  EXPECT_EQ(nav.bakes(), 1);
  // Round the wall's near end (the way a whole-field bake's huge polygons can miss).
  EXPECT_LT(round.length(), 12.0f);
  EXPECT_NEAR(round.corners[1].x, 2.5f, 0.01f);
  std::vector<WorldShape> solids;
  for (const char* name : {"Field", "Wall"}) solids.push_back(run.get<BoxCollider>(name)->worldShape());
  std::string error;
  auto whole = NavMesh::bake(solids, {}, error);
  ASSERT_TRUE(whole) << error;
  EXPECT_LE(nav.mesh()->polygonCount(), whole->polygonCount());

  // 70 m out on the open field: baked again wider, and the goal is reached, not cut short.
  NavPath far = nav.findPath({0, 0, -5}, {70, 0, 60});
  ASSERT_TRUE(far.ok()) << far.error;
  EXPECT_FALSE(far.partial);
  EXPECT_EQ(nav.bakes(), 2);
  EXPECT_NEAR(far.corners.back().x, 70, 0.01);
  EXPECT_NEAR(far.corners.back().z, 60, 0.01);
  nav.findPath({70, 0, 60}, {0, 0, -5});
  EXPECT_EQ(nav.bakes(), 2) << "inside what is baked now";

  // The scene loaded again: its walkers have asked for nothing far yet, so it takes the first,
  // narrower bake again.
  int runs = Navigation::recastBakes();
  load(field);
  NavPath again = nav.findPath({0, 0, -5}, {0, 0, 5});
  EXPECT_EQ(Navigation::recastBakes(), runs);
  ASSERT_EQ(again.corners.size(), round.corners.size());
  EXPECT_NEAR(again.corners[1].x, 2.5f, 0.01f);
}

TEST_F(NavAgent, ASceneWithoutGroundHasNoMeshAndSaysSo) {
  NavMeshAgent* a = load(R"({"objects": [)" + kWalker + "]}");
  a->SetDestination({0, 0, 5});
  run.frames(2);
  EXPECT_EQ(a->pathError(), "no solid ground to walk on");
  EXPECT_EQ(a->gameObject().position(), Vec3(0, 0, -5));
}

}  // namespace
}  // namespace ls::test
