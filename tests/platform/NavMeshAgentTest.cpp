// The navigation agent: the path of a new destination is ready at the next update, then the agent
// walks straight to it on the ground plane at its speed and stops there.
#include "app/Runner.h"
#include "tests/platform/ServiceTestSupport.h"
#include "platform/nav/NavMeshAgent.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

class NavAgent : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* o = run.engine().createObject("Walker");
    o->setPosition({0, 2, 0});
    agent = o->addComponent<NavMeshAgent>();
    agent->speed = 3;
  }
  Runner run{framesOf(0.1f)};
  NavMeshAgent* agent = nullptr;
};

TEST_F(NavAgent, WithoutADestinationItHasNoPathAndNothingLeft) {
  // A patrol sends its agent off when no path is pending and less than half a unit is left.
  run.frames(1);
  EXPECT_FALSE(agent->pathPending());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->remainingDistance(), 0.0f);
  EXPECT_EQ(agent->gameObject().position(), Vec3(0, 2, 0));
}

TEST_F(NavAgent, WalksStraightOnTheGroundAndArrives) {
  agent->SetDestination({6, 9, 8});  // 10 units away on the ground; its height is ignored
  EXPECT_TRUE(agent->pathPending());
  run.frames(1);
  EXPECT_FALSE(agent->pathPending());
  EXPECT_NEAR(agent->remainingDistance(), 9.7f, 1e-4);
  EXPECT_EQ(agent->velocity(), Vec3(1.8f, 0, 2.4f));
  EXPECT_EQ(agent->gameObject().forward(), Vec3(0.6f, 0, 0.8f));  // faces where it walks
  run.frames(31);  // 3.2 s at 3 units a second: 0.4 left
  EXPECT_NEAR(agent->remainingDistance(), 0.4f, 1e-4);
  EXPECT_EQ(agent->gameObject().position(), Vec3(5.76f, 2, 7.68f));
  run.frames(2);  // the last step stops on the spot, it does not overshoot
  EXPECT_EQ(agent->gameObject().position(), Vec3(6, 2, 8));
  EXPECT_EQ(agent->remainingDistance(), 0.0f);
  EXPECT_EQ(agent->velocity(), Vec3::zero());
  run.frames(5);
  EXPECT_EQ(agent->gameObject().position(), Vec3(6, 2, 8));
}

TEST_F(NavAgent, ANewDestinationKeepsTheOldDistanceUntilItsPathIsReady) {
  agent->SetDestination({3, 0, 0});
  run.frames(1);
  EXPECT_NEAR(agent->remainingDistance(), 2.7f, 1e-4);
  agent->SetDestination({0.3f, 0, -10});
  EXPECT_TRUE(agent->pathPending());
  EXPECT_NEAR(agent->remainingDistance(), 2.7f, 1e-4);
  run.frames(1);
  EXPECT_NEAR(agent->remainingDistance(), 10 - 0.3f, 1e-4);
}

TEST_F(NavAgent, StandsStillWhenDisabledOrTimeStops) {
  agent->SetDestination({10, 0, 0});
  agent->setEnabled(false);
  run.frames(5);
  EXPECT_EQ(agent->gameObject().position(), Vec3(0, 2, 0));
  EXPECT_EQ(agent->velocity(), Vec3::zero());
  agent->setEnabled(true);
  run.engine().time().setTimeScale(0);
  run.frames(5);
  EXPECT_EQ(agent->gameObject().position(), Vec3(0, 2, 0));
}

TEST_F(NavAgent, SpeedAndDestinationComeFromSceneAndBindings) {
  auto r = run.loadSceneJson(R"({"objects": [{"name": "Npc", "components": [{"type": "NavMeshAgent", "speed": 1}]}]})");
  ASSERT_TRUE(r.ok());
  auto* npc = run.get<NavMeshAgent>("Npc");
  std::vector<Value> args{Value("0 0 5")};
  ASSERT_TRUE(run.engine().invoke(*npc, "SetDestination", args).ok);
  run.frames(10);
  EXPECT_EQ(npc->gameObject().position(), Vec3(0, 0, 1));
}

}  // namespace
}  // namespace ls::test
