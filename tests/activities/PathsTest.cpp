// Characters on paths and chases: the patrol's modes (the random pick never takes the last point),
// its 4-second wait, the walkers held until the start button, the animator fed from the velocity,
// the planar mover, the car hold, the chase's fifth and sixth hit, the win-or-fail trigger, the
// timed switch to the quiz and the environment swap.
#include "activities/NM_Patrol.h"
#include "mission/LevelStartCutscene.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Slider.h"
#include "tests/activities/ActivityTestSupport.h"

#include <set>

namespace activities::test {
namespace {

// An Animator with the two float parameters x and y, spliced into the component list of walkers
// whose motion the tests read back. The text has no comma at either end, so the scene around it
// must supply both.
const char* kFloats = R"({"type": "Animator", "controller": {
    "parameters": [{"name": "x", "type": "Float"}, {"name": "y", "type": "Float"}],
    "layers": [{"name": "Base", "states": [{"name": "Walk"}]}]}})";

using Paths = Activity;

// The ground the walkers' navigation mesh is baked from.
const char* kFloor = R"({"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},)";

// ---- patrol on the navigation mesh ----

std::string patrolScene(int points, bool moveToStart, bool isRandom) {
  // kFloor ends in a comma, so another object must follow it; here the points and then the walker
  // do.
  std::string s = kFloor;
  std::string list;
  for (int i = 0; i < points; ++i) {
    // Point i stands at x = 3i: P0 at 0, P1 at 3, P2 at 6. The departure test divides by the same
    // 3 to turn a destination back into a point number, so the two must change together.
    s += R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" + std::to_string(3 * i) + R"(, 0, 0]},)";
    list += std::string(i ? ", " : "") + "\"P" + std::to_string(i) + "\"";
  }
  // NM_Patrol is loaded disabled beside startNavmesh, and the tests expect the start button to
  // switch it on. The walker stands at x = -2, so all points lie in the +x direction and its first
  // walk has a positive x velocity.
  return s + R"({"name": "Walker", "position": [-2, 0, 0], "components": [{"type": "NavMeshAgent", "speed": 10},)" + kFloats +
         R"(, {"type": "NM_Patrol", "enabled": false, "points": [)" + list + R"(], "MoveToStart": )" +
         (moveToStart ? "true" : "false") + R"(, "isRandom": )" + (isRandom ? "true" : "false") +
         R"(}, {"type": "startNavmesh"}]})";
}

// One row of the patrol table: the scene's settings and what twelve departures must show. The name
// becomes part of the test's name, so it has to stay free of spaces and punctuation.
struct PatrolMode {
  const char* name;
  int points;
  bool moveToStart, isRandom;
  std::set<int> visited;  // points ever walked to over the departures
  // Left empty for a random walk, which skips the order check.
  std::vector<int> firstFour;  // for the modes that fix the order
};

class PatrolModes : public Activity, public ::testing::WithParamInterface<PatrolMode> {};

// Runs the walker until it has set off twelve times and compares the points with the row. A
// departure is seen from outside as go falling from true to false between two frames, and the
// agent's destination is read in that same frame.
TEST_P(PatrolModes, DeparturesGoWhereTheModeSays) {
  const PatrolMode& m = GetParam();
  load(patrolScene(m.points, m.moveToStart, m.isRandom));
  run.frames(1);
  auto* agent = run.get<ls::NavMeshAgent>("Walker");
  auto* patrol = run.get<NM_Patrol>("Walker");
  ASSERT_TRUE(run.press("GameManager/PopCanvas/StartOK"));
  EXPECT_TRUE(patrol->enabled());

  std::vector<int> order;
  std::set<int> visited;
  bool wasGoing = false;
  // 60 * 120 frames are two minutes at 60 frames a second. The bound ends the loop if the walker
  // stalls, and the size check below then reports it.
  for (int f = 0; f < 60 * 120 && order.size() < 12; ++f) {
    run.frames(1);
    if (wasGoing && !patrol->go) {
      // The added half makes the cast round to the nearest point: x = 5.99 gives 1.997 + 0.5 =
      // 2.497 and so 2, where plain truncation would give 1.
      int point = static_cast<int>(agent->destination().x / 3 + 0.5f);
      order.push_back(point);
      visited.insert(point);
    }
    wasGoing = patrol->go;
  }
  // A fatal check, since the slice of four below would run past the end of a shorter list.
  ASSERT_EQ(order.size(), 12u);
  // Equality works both ways: a point outside the set fails, and so does an expected one not
  // reached in twelve walks. For four random points, 0, 1 and 2 must all come up and 3 must not.
  EXPECT_EQ(visited, m.visited);
  if (!m.firstFour.empty()) {
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 4), m.firstFour);
  }
}

// Three points in order must wrap within the first four departures: 0, 1, 2, 0. With two random
// points, leaving out the last leaves a single candidate, so the order is fixed there too; four
// points leave three candidates and no order to check.
INSTANTIATE_TEST_SUITE_P(
    Modes, PatrolModes,
    ::testing::Values(PatrolMode{"StaysOnPointZero", 3, false, false, {0}, {0, 0, 0, 0}},
                      PatrolMode{"InOrderAndWraps", 3, true, false, {0, 1, 2}, {0, 1, 2, 0}},
                      PatrolMode{"RandomOfTwoAlwaysZero", 2, false, true, {0}, {0, 0, 0, 0}},
                      PatrolMode{"RandomNeverTheLast", 4, false, true, {0, 1, 2}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Paths, PatrolWaitsForTheStartButtonThenSetsOffFourSecondsLater) {
  load(patrolScene(2, true, false));
  run.frames(1);
  auto* agent = run.get<ls::NavMeshAgent>("Walker");
  // Ten seconds are well past the four-second wait, so a wait that had begun at load would already
  // have given the agent a path.
  run.seconds(10);
  EXPECT_FALSE(agent->hasPath()) << "held until the start button";
  ASSERT_TRUE(run.press("GameManager/PopCanvas/StartOK"));
  // 3.9 s without a path and 4.1 s with one pin the departure to the four-second mark, counted
  // from the button press.
  run.seconds(3.9);
  EXPECT_FALSE(agent->hasPath());
  run.seconds(0.2);
  EXPECT_TRUE(agent->hasPath());
  run.frames(2);
  auto* anim = run.get<ls::Animator>("Walker");
  EXPECT_FLOAT_EQ(anim->GetFloat("x"), agent->velocity().x);
  // Rules out that the equality above holds merely because both values are zero.
  EXPECT_GT(anim->GetFloat("x"), 0.0f);
}

// The goal is a 3-4-5 triangle away: from the origin to (3, 0, 4) is 5 units, so at speed 2 the
// velocity is (2 * 3/5, 0, 2 * 4/5) = (1.2, 0, 1.6). Three different components show which one
// reaches each animator parameter.
TEST_F(Paths, WalkToGoalFeedsTheVerticalVelocityAsY) {
  load(std::string(kFloor) + R"({"name": "Goal", "position": [3, 0, 4]},
    {"name": "Goer", "components": [{"type": "NavMeshAgent", "speed": 2},)" + kFloats +
       R"(, {"type": "NM_MoveToDes", "enabled": false, "goal": "Goal"}, {"type": "startNavmesh"}]},
    {"name": "Nav", "components": [{"type": "NavMeshAgent"}, {"type": "navmesh", "desti": "Goal"}]},
    {"name": "Idle", "components": [{"type": "NavMeshAgent"}, {"type": "navmesh"}]})");
  // Nav and Idle are checked before the button is pressed: their navmesh component is loaded
  // enabled and acts in the first frame, while Goer still waits.
  run.frames(1);
  auto* nav = run.get<ls::NavMeshAgent>("Nav");
  // The scene gives this agent no speed, and Idle below has the same 1 although it has nowhere to
  // go.
  EXPECT_EQ(nav->speed, 1.0f);
  EXPECT_TRUE(nav->destination() == ls::Vec3(3, 0, 4));
  EXPECT_EQ(run.get<ls::NavMeshAgent>("Idle")->speed, 1.0f);
  EXPECT_FALSE(run.get<ls::NavMeshAgent>("Idle")->hasPath()) << "no destination, no path";

  ASSERT_TRUE(run.press("GameManager/PopCanvas/StartOK"));
  // Five frames at speed 2 cover at most about 0.17 of the 5 units, so the walker is still on its
  // way when its velocity is read.
  run.frames(5);
  auto* anim = run.get<ls::Animator>("Goer");
  EXPECT_NEAR(anim->GetFloat("x"), 1.2f, 1e-3f);
  EXPECT_EQ(anim->GetFloat("y"), 0.0f) << "the vertical velocity, not the forward one (1.6)";
}

// ---- planar mover ----

TEST_F(Paths, PlanarMoverGoesToOneRandomSpotInTheXYPlane) {
  std::set<int> chosen;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    // The seed must be set before the load, so that the spot is drawn from this seed's sequence.
    // The twelve seeds together have to reach all three spots.
    run.engine().random().reseed(seed);
    load(R"({"name": "S0", "position": [4, 3, 9]}, {"name": "S1", "position": [-4, 1, 2]}, {"name": "S2", "position": [0, -5, 1]},
            {"name": "Mover", "position": [0, 0, 7], "components": [{"type": "patrol", "speed": 2, "movespots": ["S0", "S1", "S2"]}]})");
    run.frames(1);
    ls::GameObject* mover = run.find("Mover");
    int spot = intField("Mover", "patrol", "randomspot");
    // Fatal, because the number is used below to build the name of the spot to look up.
    ASSERT_TRUE(spot >= 0 && spot <= 2);
    chosen.insert(spot);
    EXPECT_EQ(mover->position().z, 0.0f) << "depth dropped";
    // The mover started at x = y = 0 and its z of 7 is gone, so its distance from the origin is
    // exactly the step taken: 2 / 60, about 0.033.
    EXPECT_NEAR(mover->position().magnitude(), 2.0f / 60, 1e-4f) << "one frame's step";
    // Five seconds at speed 2 allow 10 units, twice the distance to the farthest spots, S0 and S2,
    // both 5 away in the plane. The exact comparison below therefore also rules out overshooting
    // or circling the spot.
    run.seconds(5);
    ls::Vec3 s = run.find("S" + std::to_string(spot))->position();
    EXPECT_TRUE(mover->position() == ls::Vec3(s.x, s.y, 0)) << "stops on the spot, seed " << seed;
  }
  EXPECT_EQ(chosen.size(), 3u);
}

// ---- car hold ----

class CarHold : public Activity, public ::testing::WithParamInterface<bool> {};

// Runs once with the camera reference set and once with null. The camera object exists in both
// scenes and starts inactive, so the second run also shows that an unreferenced camera is left
// alone.
TEST_P(CarHold, DragHoldsTheCarForItsTimeWithTheOptionalCamera) {
  const bool withCam = GetParam();
  load(std::string(R"({"name": "Car", "components": [{"type": "Rigidbody", "useGravity": false}]},
    {"name": "Cam", "active": false, "components": [{"type": "Camera"}]},
    {"name": "Hold", "components": [{"type": "carstop", "car": "Car", "time": 3, "cam": )") +
       (withCam ? "\"Cam\"" : "null") + "}]}");
  run.frames(1);
  auto* body = run.get<ls::Rigidbody>("Car");
  EXPECT_EQ(body->drag, 100.0f);
  EXPECT_EQ(active("Cam"), withCam);
  // 2.9 s and then 3.1 s lie on either side of the configured 3 s, so the drag must drop between
  // them.
  run.seconds(2.9);
  EXPECT_EQ(body->drag, 100.0f);
  run.seconds(0.2);
  EXPECT_EQ(body->drag, 0.05f);
  // Holds for both runs: a camera that was switched on is off again, and the other one was not
  // touched.
  EXPECT_FALSE(active("Cam"));
}

INSTANTIATE_TEST_SUITE_P(Camera, CarHold, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithCamera" : "WithoutCamera"; });

// ---- chase and end-of-level triggers ----

const char* kVisitor = R"({"name": "Visitor", "position": [10, 0, 0], "components": [
    {"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]})";

TEST_F(Paths, ChaseWinsOnTheFifthHitAndNotAgainOnTheSixth) {
  // The slider's range reaches down to -100 because the sixth hit takes health to 100 - 120 = -20,
  // and the slider has to show that value as well.
  load(std::string(R"({"name": "Chase", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
      {"type": "collisionchase", "slid": "./Canvas/Health", "levelupp": "GameManager"}],
     "children": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
       {"name": "Health", "components": [{"type": "Slider", "minValue": -100, "maxValue": 100, "value": 100}]}]}]},)") + kVisitor);
  // Half speed is set before the first frame to show that the chase puts the time scale back to 1
  // when it starts.
  run.engine().time().setTimeScale(0.5f);
  run.frames(1);
  EXPECT_EQ(run.engine().time().timeScale(), 1.0f);
  auto* slider = run.get<ls::Slider>("Chase/Canvas/Health");
  visit("Visitor", "Player");
  EXPECT_EQ(intField("Chase", "collisionchase", "health"), 100) << "only the criminal counts";
  // Health falls by 20 a hit: 80, 60, 40, 20, then 0 on the fifth, which brings the success. The
  // sixth gives -20 and must leave the success count at 1.
  for (int hit = 1; hit <= 6; ++hit) {
    visit("Visitor", "criminal");
    EXPECT_EQ(intField("Chase", "collisionchase", "health"), 100 - 20 * hit);
    EXPECT_EQ(slider->value(), static_cast<float>(100 - 20 * hit));
    EXPECT_EQ(successes(), hit >= 5 ? 1 : 0) << "hit " << hit;
  }
  EXPECT_EQ(count("levelup"), 1);
}

// One row of the end-trigger table: who arrives, how the trigger's go flag is set, and the reports
// expected.
struct Arrival {
  const char* name;
  const char* tag;
  bool go;
  int successes, failures;  // after two entries
};

class EndTrigger : public Activity, public ::testing::WithParamInterface<Arrival> {};

TEST_P(EndTrigger, EachEntryOfThePlayerReports) {
  const Arrival& a = GetParam();
  load(std::string(R"({"name": "End", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
      {"type": "Lvl6scr", "gamemanager": "GameManager", "go": )") + (a.go ? "true" : "false") + "}]}," + kVisitor);
  run.frames(1);
  // The same visitor comes twice because the trigger has no once-only guard: two entries of the
  // player give two reports.
  visit("Visitor", a.tag);
  visit("Visitor", a.tag);
  EXPECT_EQ(successes(), a.successes);
  EXPECT_EQ(failures(), a.failures);
}

// The vehicle row sets go to true, so a trigger that wrongly accepted the tag would show up as a
// success.
INSTANTIATE_TEST_SUITE_P(Arrivals, EndTrigger,
                         ::testing::Values(Arrival{"PlayerWins", "Player", true, 2, 0}, Arrival{"PlayerFails", "Player", false, 0, 2},
                                           Arrival{"VehicleIgnored", "PlayerVehicle", true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Paths, EnvironmentSwapsHalfASecondAfterEachEntry) {
  load(std::string(R"({"name": "Old"}, {"name": "New", "active": false},
    {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
      {"type": "changeenv", "env1": "Old", "env2": "New"}]},)") + kVisitor);
  run.frames(1);
  ls::GameObject* visitor = run.find("Visitor");
  // The tag is set before the move, so it is already in place when the overlap begins.
  visitor->setTag("PlayerVehicle");
  visitor->setPosition({0, 0, 0});
  // 0.4 s and 0.6 s after the entry enclose the half-second delay. The visitor stays inside
  // meanwhile, so the swap does not depend on its leaving.
  run.seconds(0.4);
  EXPECT_TRUE(active("Old"));
  EXPECT_FALSE(active("New"));
  run.seconds(0.2);
  EXPECT_FALSE(active("Old"));
  EXPECT_TRUE(active("New"));

  // Two entries 0.2 s apart swap twice: the second undoes a change made in between.
  visitor->setPosition({10, 0, 0});
  // These frames let the physics notice that the visitor has left; otherwise the next move inside
  // would not count as a new entry.
  run.frames(3);
  // Old is switched back on so that the next swap has something visible to change.
  run.find("Old")->setActive(true);
  visit("Visitor", "Player");
  run.seconds(0.1);
  visit("Visitor", "Player");
  // The first entry's half second must have run out by now and the second's must not. Old is then
  // switched on once more, and only a second pending swap can turn it off again.
  run.seconds(0.3);
  EXPECT_FALSE(active("Old"));
  run.find("Old")->setActive(true);
  run.seconds(0.2);
  EXPECT_FALSE(active("Old")) << "the second entry's swap";
  EXPECT_TRUE(active("New"));
}

// ---- timed switch to the quiz ----

TEST_F(Paths, TwelveSecondsAfterTheStartTheTeacherGivesWayToTheQuiz) {
  // All three targets start opposite to their final state: the quiz object inactive, the cutscene
  // component disabled and the teacher's Animator enabled. Each check after the switch thus sees a
  // real change.
  load(R"({"name": "Quiz", "active": false},
    {"name": "Teacher", "components": [{"type": "Animator", "controller": {"layers": [{"name": "Base", "states": [{"name": "Talk"}]}]}}]},
    {"name": "Cam", "components": [{"type": "LevelStartCutscene", "enabled": false}]},
    {"name": "Switch", "components": [{"type": "Lvl3scr", "quizgame": "Quiz", "teacher": "Teacher", "cam": "Cam"}]})");
  run.frames(1);
  // 11.9 s and then 12.1 s, plus the first frame, lie on either side of the twelve-second mark.
  run.seconds(11.9);
  EXPECT_TRUE(run.get<ls::Animator>("Teacher")->enabled());
  EXPECT_FALSE(active("Quiz"));
  EXPECT_FALSE(run.get<LevelStartCutscene>("Cam")->enabled());
  run.seconds(0.2);
  EXPECT_FALSE(run.get<ls::Animator>("Teacher")->enabled());
  EXPECT_TRUE(active("Quiz"));
  EXPECT_TRUE(run.get<LevelStartCutscene>("Cam")->enabled());
}

}  // namespace
}  // namespace activities::test
