// The physics world keeps shapes, the grid and trigger pairs from one step to the next: what must
// make it look again (a moved parent, a changed field, a reparenting), rays walking the grid, and
// colliders too big or not finite for the grid.
#include "app/Runner.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace ls::test {
namespace {

class Counter : public Component {
 public:
  void onTriggerEnter(Collider&) override { ++enters; }
  void onTriggerStay(Collider&) override { ++stays; }
  void onTriggerExit(Collider&) override { ++exits; }
  int enters = 0, stays = 0, exits = 0;
};

// A trigger box that counts the events it hears, and a small ball on a kinematic body: the pair
// the standing-pair tests move about.
struct Volume {
  GameObject* object;
  BoxCollider* box;
  Counter* count;
};
Volume triggerVolume(Engine& e, Vec3 size, GameObject* parent = nullptr) {
  GameObject* g = e.createObject("Volume", parent);
  auto* box = g->addComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = size;
  return {g, box, g->addComponent<Counter>()};
}
GameObject* kinematicBall(Engine& e, Vec3 at, GameObject* parent = nullptr) {
  GameObject* ball = e.createObject("Ball", parent);
  ball->setPosition(at);
  ball->addComponent<SphereCollider>()->radius = 0.25f;
  ball->addComponent<Rigidbody>()->isKinematic = true;
  return ball;
}

void expectSameBounds(const Bounds& a, const Bounds& b, const std::string& what) {
  for (auto [x, y] : {std::pair{a.min, b.min}, std::pair{a.max, b.max}}) {
    EXPECT_NEAR(x.x, y.x, 1e-4f) << what;
    EXPECT_NEAR(x.y, y.y, 1e-4f) << what;
    EXPECT_NEAR(x.z, y.z, 1e-4f) << what;
  }
}

// Every change a shape depends on makes the cached shape again: after each, a collider whose
// shape was read before the change matches a twin made after it.
TEST(PhysicsShapeCache, FollowsEveryChangeItIsMadeFrom) {
  struct Case {
    const char* what;
    std::function<void(GameObject& grand, GameObject& parent, GameObject& self, GameObject& other, Collider& c)> change;
  };
  const Case cases[] = {
      {"own position", [](auto&, auto&, GameObject& s, auto&, auto&) { s.setLocalPosition({1, 2, 3}); }},
      {"own world position", [](auto&, auto&, GameObject& s, auto&, auto&) { s.setPosition({-4, 0, 2}); }},
      {"own rotation", [](auto&, auto&, GameObject& s, auto&, auto&) { s.setEulerAngles({0, 30, 10}); }},
      {"own scale", [](auto&, auto&, GameObject& s, auto&, auto&) { s.setLocalScale({2, 1, 3}); }},
      {"parent moved", [](auto&, GameObject& p, auto&, auto&, auto&) { p.translate({0, 5, 0}); }},
      {"grandparent turned", [](GameObject& g, auto&, auto&, auto&, auto&) { g.rotateLocal({0, 90, 0}); }},
      {"grandparent scaled", [](GameObject& g, auto&, auto&, auto&, auto&) { g.setLocalScale({0.5f, 2, 1}); }},
      {"reparented, world kept", [](auto&, auto&, GameObject& s, GameObject& o, auto&) { s.setParent(&o, true); }},
      {"reparented, local kept", [](auto&, auto&, GameObject& s, GameObject& o, auto&) { s.setParent(&o, false); }},
      {"center", [](auto&, auto&, auto&, auto&, Collider& c) { c.center = {0, 1, 0}; }},
      {"box size", [](auto&, auto&, auto&, auto&, Collider& c) { static_cast<BoxCollider&>(c).size = {3, 1, 1}; }},
  };
  for (auto& k : cases) {
    Runner run;
    Engine& e = run.engine();
    GameObject* grand = e.createObject("Grand");
    grand->setPosition({10, 0, 0});
    GameObject* parent = e.createObject("Parent", grand);
    parent->setLocalPosition({0, 1, 0});
    GameObject* self = e.createObject("Self", parent);
    GameObject* other = e.createObject("Other");
    other->setPosition({0, 0, 7});
    other->setEulerAngles({0, 45, 0});
    auto* c = self->addComponent<BoxCollider>();
    c->size = {1, 2, 1};
    (void)c->worldShape();  // cached before the change
    k.change(*grand, *parent, *self, *other, *c);
    auto* twin = self->addComponent<BoxCollider>();
    twin->center = c->center;
    twin->size = c->size;
    expectSameBounds(c->bounds(), twin->bounds(), k.what);
  }
  // The round shapes' own fields.
  Runner run;
  GameObject* g = run.engine().createObject("Round");
  auto* sphere = g->addComponent<SphereCollider>();
  auto* capsule = g->addComponent<CapsuleCollider>();
  (void)sphere->worldShape();
  (void)capsule->worldShape();
  sphere->radius = 2;
  capsule->height = 6;
  capsule->direction = 0;
  EXPECT_FLOAT_EQ(sphere->bounds().max.x, 2);
  EXPECT_FLOAT_EQ(capsule->bounds().max.x, 3);
  capsule->radius = 1.5f;
  EXPECT_FLOAT_EQ(capsule->bounds().max.y, 1.5f);
}

// A trigger pair between colliders that did not move stands; it ends or begins as soon as one of
// them changes by any of the ways a shape changes.
TEST(PhysicsStandingPairs, EndAndBeginWithChangesThatAreNotMoves) {
  Runner run;
  Engine& e = run.engine();
  GameObject* volumeRoot = e.createObject("VolumeRoot");
  auto [volume, box, count] = triggerVolume(e, {4, 4, 4}, volumeRoot);
  GameObject* ball = kinematicBall(e, {1.5f, 0, 0});
  auto step = [&](int n = 1) {
    for (int i = 0; i < n; ++i) e.frame(0.02f);
  };
  step(3);
  EXPECT_EQ(count->enters, 1);
  EXPECT_EQ(count->stays, 2);

  box->size = {2, 2, 2};  // the volume shrinks away from the ball: a field, not a move
  step();
  EXPECT_EQ(count->exits, 1);
  box->center = {1, 0, 0};  // and reaches it again
  step();
  EXPECT_EQ(count->enters, 2);
  volumeRoot->setPosition({20, 0, 0});  // its parent carries it away
  step();
  EXPECT_EQ(count->exits, 2);
  ball->setPosition({21.5f, 0, 0});  // the ball follows it there
  step();
  EXPECT_EQ(count->enters, 3);
  // With no body on either side the pair ends (the step no longer finds it, so it is left); the
  // ball's shape did not change.
  ball->getComponent<Rigidbody>()->setEnabled(false);
  step();
  EXPECT_EQ(count->exits, 3);
  ball->getComponent<Rigidbody>()->setEnabled(true);
  step();
  EXPECT_EQ(count->enters, 4);
  ball->getComponent<Collider>()->isTrigger = true;  // two triggers, one body: still a pair
  box->isTrigger = false;
  step(2);
  EXPECT_EQ(count->enters, 4);
  EXPECT_EQ(count->exits, 3);
  ball->getComponent<Collider>()->isTrigger = false;  // no trigger on either side: it ends
  step();
  EXPECT_EQ(count->exits, 4);
  EXPECT_EQ(count->stays, 4);
}

// The world looks again only at the colliders it is told about: each way of telling it is seen on
// the next step. Fields written by name (as scenario scripts and copies write them), a collider
// carried by the parent it was moved to (and no longer by the one it left), a listener added to an
// object whose pair already stands, and a body turned dynamic and back.
TEST(PhysicsStandingPairs, SeeChangesTheyAreToldAbout) {
  Runner run;
  Engine& e = run.engine();
  auto [volume, box, count] = triggerVolume(e, {4, 4, 4});
  GameObject* oldParent = e.createObject("OldParent");
  GameObject* carrier = e.createObject("Carrier");
  GameObject* ball = kinematicBall(e, {3, 0, 0}, oldParent);
  auto* sphere = ball->getComponent<SphereCollider>();
  auto* body = ball->getComponent<Rigidbody>();
  body->useGravity = true;
  auto step = [&](int n = 1) {
    for (int i = 0; i < n; ++i) e.frame(0.02f);
  };
  auto setField = [&](Component& c, const char* field, const char* text) {
    const FieldInfo* f = c.type().field(field);
    ASSERT_NE(f, nullptr) << field;
    std::string error;
    ASSERT_TRUE(f->type->parse(f->address(&c), text, e, error)) << error;
  };
  step();
  EXPECT_EQ(count->enters, 0);
  EXPECT_EQ(sphere->type().field("radius")->type->name(), typeOf<float>().name());  // scene files read it as before

  setField(*sphere, "radius", "1.5");  // by name, reaching into the volume
  step();
  EXPECT_EQ(count->enters, 1);
  setField(*box, "isTrigger", "false");  // no trigger on either side: it ends
  step();
  EXPECT_EQ(count->exits, 1);
  setField(*box, "isTrigger", "true");
  step();
  EXPECT_EQ(count->enters, 2);

  ball->setParent(carrier);
  oldParent->setPosition({50, 0, 0});  // it no longer carries the ball
  step();
  EXPECT_EQ(count->exits, 1);
  carrier->setPosition({50, 0, 0});  // the new parent does
  step();
  EXPECT_EQ(count->exits, 2);
  carrier->setPosition({0, 0, 0});
  step();
  EXPECT_EQ(count->enters, 3);

  auto* late = ball->addComponent<Counter>();  // joins a pair that stands
  step(2);
  EXPECT_EQ(late->stays, 2);

  body->isKinematic = false;  // now it falls
  step(5);
  EXPECT_LT(ball->position().y, -0.01f);
  body->isKinematic = true;  // and stops where it is
  const float y = ball->position().y;
  step(5);
  EXPECT_FLOAT_EQ(ball->position().y, y);
}

// A move that a query has already read stays to be looked at by the next step, even when
// colliders join or leave before it and the world's entries are made afresh.
TEST(PhysicsStandingPairs, MovesReadByAQuerySurviveCollidersJoiningOrLeaving) {
  for (bool joining : {true, false}) {
    SCOPED_TRACE(joining ? "a collider joins" : "a collider leaves, then comes back");
    Runner run;
    Engine& e = run.engine();
    Counter* count = triggerVolume(e, {2, 2, 2}).count;
    GameObject* spare = e.createObject("Spare");
    spare->setPosition({0, 0, 30});
    auto* spareBox = spare->addComponent<BoxCollider>();
    GameObject* ball = kinematicBall(e, {5, 0, 0});
    Physics& world = e.service<Physics>();
    e.frame(0.02f);
    ASSERT_EQ(count->enters, 0);

    for (Vec3 to : {Vec3{0, 0, 0}, Vec3{5, 0, 0}}) {  // into the volume, then out again
      ball->setPosition(to);
      (void)world.raycast({0, 10, 0}, {0, -1, 0}, 20);  // reads the move
      if (joining)
        e.createObject("Late")->addComponent<BoxCollider>();
      else
        spareBox->setEnabled(!spareBox->enabled());
      e.frame(0.02f);
    }
    EXPECT_EQ(count->enters, 1);
    EXPECT_EQ(count->exits, 1);
  }
}

// Rays that walk the grid find what a look at every collider finds: the same collider, distance and
// normal, for rays of every length and direction, from inside and outside the colliders' area. And
// both find what the exact cast against every collider's shape finds: the quick look at a collider's
// bounds before its cast turns none away that the cast would hit.
TEST(PhysicsRayWalk, FindsWhatALookAtEveryColliderFinds) {
  std::vector<std::string> exactNames;
  auto scene = [&](BroadPhase mode, std::vector<std::optional<RaycastHit>>& hits, std::vector<std::string>& names) {
    Runner run;
    Engine& e = run.engine();
    Physics& world = e.service<Physics>();
    world.setBroadPhase(mode);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> where(-30, 30), size(0.2f, 4), unit(0, 1);
    for (int i = 0; i < 300; ++i) {
      GameObject* g = e.createObject("C" + std::to_string(i));
      g->setPosition({where(rng), where(rng) * 0.2f, where(rng)});
      const Vec3 turn{where(rng) * 3, where(rng) * 6, 0};
      if (i % 4 != 0) g->setEulerAngles(turn);  // a quarter stand square, as walls and floors do
      float kind = unit(rng);
      if (kind < 0.5f)
        g->addComponent<BoxCollider>()->size = {size(rng), size(rng), size(rng)};
      else if (kind < 0.8f)
        g->addComponent<SphereCollider>()->radius = size(rng) * 0.5f;
      else
        g->addComponent<CapsuleCollider>()->height = size(rng) * 2;
      g->getComponent<Collider>()->isTrigger = i % 7 == 0;
      if (i == 5) g->addComponent<BoxCollider>()->size = {500, 0.5f, 500};  // a floor too big for the grid
    }
    e.frame(0.02f);
    for (int r = 0; r < 400; ++r) {
      Vec3 from{where(rng) * 2, where(rng) * 0.5f, where(rng) * 2};
      Vec3 dir{where(rng), where(rng) * 0.3f, where(rng)};
      if (r % 10 == 0) dir = {0, -1, 0};  // straight down, along a cell axis
      if (r % 10 == 1) dir = {1, 0, 0};
      if (r % 10 == 2 || r % 10 == 3) {  // at a corner or the middle of a face of a square box's bounds
        const Bounds b = e.findObjectsOfType<Collider>()[static_cast<std::size_t>(r / 10 * 4 % 300)]->worldShape().bounds();
        const Vec3 at = r % 10 == 2 ? b.max : Vec3{(b.min.x + b.max.x) / 2, b.max.y, (b.min.z + b.max.z) / 2};
        dir = at - from;
      }
      float length = r % 3 == 0 ? std::numeric_limits<float>::infinity() : 5 + unit(rng) * 80;
      hits.push_back(world.raycast(from, dir, length, r % 2 == 0));
      names.push_back(hits.back() ? hits.back()->gameObject().name() : "-");
      if (mode != BroadPhase::AllPairs) continue;
      const Collider* nearest = nullptr;
      float best = length;
      for (Collider* c : e.findObjectsOfType<Collider>()) {
        if (c->isTrigger && r % 2 != 0) continue;
        Vec3 normal;
        if (auto t = castRay(c->worldShape(), from, dir.normalized(), best, normal); t && (!nearest || *t < best)) {
          nearest = c;
          best = *t;
          // What a ray hits lies in the box it reaches.
          if (std::isfinite(length)) {
            EXPECT_TRUE(c->worldShape().bounds().overlaps(Physics::rayReach(from, dir.normalized(), length))) << "ray " << r;
          }
        }
      }
      exactNames.push_back(nearest ? nearest->gameObject().name() : "-");
    }
  };
  std::vector<std::optional<RaycastHit>> grid, all;
  std::vector<std::string> gridNames, allNames;
  scene(BroadPhase::Grid, grid, gridNames);
  scene(BroadPhase::AllPairs, all, allNames);
  ASSERT_EQ(gridNames, allNames);
  ASSERT_EQ(allNames, exactNames);
  int hit = 0;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    if (!grid[i]) continue;
    ++hit;
    EXPECT_FLOAT_EQ(grid[i]->distance, all[i]->distance) << "ray " << i;
    EXPECT_FLOAT_EQ(grid[i]->normal.y, all[i]->normal.y) << "ray " << i;
  }
  EXPECT_GT(hit, 100);  // enough rays hit for the comparison to mean something
  EXPECT_LT(hit, 390);
}

// A ray sees a collider moved since the last step, where it is now.
TEST(PhysicsRayWalk, SeesCollidersWhereTheyAreNotWhereTheyWere) {
  Runner run;
  Engine& e = run.engine();
  for (int i = 0; i < 50; ++i) e.createObject("Post")->addComponent<BoxCollider>()->center = {i * 3.0f, 0, 40};
  GameObject* wall = e.createObject("Wall");
  wall->addComponent<BoxCollider>()->size = {1, 4, 4};
  e.frame(0.02f);
  wall->setPosition({30, 0, 0});
  auto hit = e.service<Physics>().raycast({0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject().name(), "Wall");
  EXPECT_FLOAT_EQ(hit->distance, 29.5f);
}

// A collider ten million units wide, or one whose shape is not finite, leaves the step defined and
// bounded: the wide one is checked against everything and still meets what it holds; the broken
// one takes part in nothing. Each is told about once.
TEST(PhysicsShapeLimits, HugeAndNotFiniteCollidersAreToldAboutAndKeepTheStepDefined) {
  Runner run;
  Engine& e = run.engine();
  GameObject* huge = e.createObject("Huge");
  auto* hugeBox = huge->addComponent<BoxCollider>();
  hugeBox->size = {1e7f, 1e7f, 1e7f};
  hugeBox->isTrigger = true;
  auto* count = huge->addComponent<Counter>();
  GameObject* broken = e.createObject("Broken");
  broken->addComponent<SphereCollider>()->radius = std::numeric_limits<float>::quiet_NaN();
  broken->addComponent<Rigidbody>()->isKinematic = true;
  GameObject* ball = e.createObject("Ball");
  ball->setPosition({1e6f, 2, -3e6f});
  ball->addComponent<SphereCollider>();
  ball->addComponent<Rigidbody>()->isKinematic = true;
  GameObject* infinite = e.createObject("Infinite");
  infinite->addComponent<BoxCollider>()->size = {std::numeric_limits<float>::infinity(), 1, 1};
  for (int i = 0; i < 3; ++i) e.frame(0.02f);
  EXPECT_EQ(count->enters, 1);  // the ball; not the broken sphere
  EXPECT_EQ(count->stays, 2);
  EXPECT_EQ(e.service<Physics>().triggerPairCount(), 1u);
  auto said = [&](const std::string& what) {
    return std::count_if(e.log().lines().begin(), e.log().lines().end(),
                         [&](const LogLine& l) { return l.text.find(what) != std::string::npos; });
  };
  EXPECT_EQ(said("[Huge] collider is 1e+07 units across"), 1);
  EXPECT_EQ(said("[Broken] collider's shape is not finite"), 1);
  EXPECT_EQ(said("[Infinite] collider's shape is not finite"), 1);
  auto down = e.service<Physics>().raycast({1e6f, 100, -3e6f}, {0, -1, 0});
  ASSERT_TRUE(down);
  EXPECT_EQ(down->gameObject().name(), "Ball");
}

}  // namespace
}  // namespace ls::test
