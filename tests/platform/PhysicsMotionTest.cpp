// How rigid bodies move: gravity, drag, forces, kinematic bodies, and solids pushing them out.
#include "app/Runner.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

constexpr float kDt = 0.02f;

class PhysicsMotion : public ::testing::Test {
 protected:
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) eng.frame(kDt);  // one physics step per frame
  }
  GameObject* box(const std::string& name, Vec3 at, Vec3 size) {
    GameObject* g = eng.createObject(name);
    g->setPosition(at);
    g->addComponent<BoxCollider>()->size = size;
    return g;
  }
  Rigidbody* dynamicBody(GameObject* g, bool gravity = false) {
    auto* b = g->addComponent<Rigidbody>();
    b->useGravity = gravity;
    return b;
  }
  Runner run;
  Engine& eng = run.engine();
};

TEST_F(PhysicsMotion, DragScalesTheVelocityEachStep) {
  for (float drag : {0.0f, 10.0f, 100.0f}) {
    SCOPED_TRACE(drag);
    GameObject* g = eng.createObject("Car");
    Rigidbody* b = dynamicBody(g);
    b->drag = drag;
    b->velocity = {10, 0, 0};
    step();
    float v = 10 / (1 + drag * kDt);
    EXPECT_FLOAT_EQ(b->velocity.x, v);
    EXPECT_NEAR(g->position().x, v * kDt, 1e-5f);
    eng.destroy(g);
  }
}

TEST_F(PhysicsMotion, GravityPullsDynamicBodiesOnly) {
  GameObject* falling = eng.createObject("Falling");
  dynamicBody(falling, true);
  GameObject* held = eng.createObject("Held");
  Rigidbody* kinematic = dynamicBody(held, true);
  kinematic->isKinematic = true;
  kinematic->velocity = {1, 0, 0};
  step();
  EXPECT_FLOAT_EQ(falling->getComponent<Rigidbody>()->velocity.y, -9.81f * kDt);
  EXPECT_NEAR(falling->position().y, -9.81f * kDt * kDt, 1e-6f);
  EXPECT_EQ(held->position(), Vec3::zero());  // nothing moves a kinematic body but code
  EXPECT_EQ(kinematic->velocity, Vec3(1, 0, 0));
}

TEST_F(PhysicsMotion, AForceActsForOneStepByMass) {
  GameObject* g = eng.createObject("Cart");
  Rigidbody* b = dynamicBody(g);
  b->mass = 2;
  b->addForce({4, 0, 0});
  step();
  EXPECT_FLOAT_EQ(b->velocity.x, 4 / 2.0f * kDt);
  step();
  EXPECT_FLOAT_EQ(b->velocity.x, 4 / 2.0f * kDt);
}

TEST_F(PhysicsMotion, AWallStopsABodyAtItsFace) {
  for (bool kinematicWall : {false, true}) {
    SCOPED_TRACE(kinematicWall ? "kinematic wall" : "static wall");
    Runner fresh;
    Engine& e = fresh.engine();
    GameObject* wall = e.createObject("Wall");
    wall->setPosition({3, 0, 0});
    wall->addComponent<BoxCollider>()->size = {1, 3, 3};
    if (kinematicWall) wall->addComponent<Rigidbody>()->isKinematic = true;
    GameObject* crate = e.createObject("Crate");
    crate->addComponent<BoxCollider>();
    Rigidbody* b = crate->addComponent<Rigidbody>();
    b->useGravity = false;
    for (int i = 0; i < 60; ++i) {
      b->velocity = {5, 0, 0};  // pressed on, as a controller does
      e.frame(kDt);
    }
    EXPECT_NEAR(crate->position().x, 2.0f, 1e-3f);  // the wall's face minus half the crate
    EXPECT_NEAR(b->velocity.x, 0, 1e-4f);
    EXPECT_EQ(wall->position(), Vec3(3, 0, 0));
  }
}

TEST_F(PhysicsMotion, AFallingBoxComesToRestOnTheFloor) {
  box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* crate = box("Crate", {0, 2, 0}, {1, 1, 1});
  Rigidbody* b = dynamicBody(crate, true);
  step(100);
  EXPECT_NEAR(crate->position().y, 0.5f, 1e-3f);
  float settled = crate->position().y;
  step(100);
  EXPECT_NEAR(crate->position().y, settled, 1e-4f);
  EXPECT_NEAR(b->velocity.y, 0, 1e-4f);
}

TEST_F(PhysicsMotion, ACapsuleStandsOnTheFloorOnItsRoundEnd) {
  box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* player = eng.createObject("Player");
  player->setPosition({0, 0.5f, 0});
  auto* cap = player->addComponent<CapsuleCollider>();
  cap->center = {0, 1, 0};
  cap->radius = 0.4f;
  cap->height = 2;
  dynamicBody(player, true);
  step(100);
  EXPECT_NEAR(player->position().y, 0, 1e-3f);
}

TEST_F(PhysicsMotion, BodiesGlideOverTheSeamOfTwoFloorBoxes) {
  box("FloorA", {-5, -0.5f, 0}, {10, 1, 10});
  box("FloorB", {5, -0.5f, 0}, {10, 1, 10});
  // From B onto A, which comes first in the world, with the front reaching the seam just past a
  // step: the worst case for a sideways push against A's edge.
  GameObject* crate = box("Crate", {1.999f, 0.5f, 0}, {1, 1, 1});
  Rigidbody* b = dynamicBody(crate, true);
  b->velocity = {-5, 0, 0};
  step(50);  // one second: across the seam at 0 to about -3
  EXPECT_NEAR(crate->position().x, -3, 0.05f);
  EXPECT_NEAR(b->velocity.x, -5, 1e-4f);
  EXPECT_NEAR(crate->position().y, 0.5f, 1e-3f);
}

TEST_F(PhysicsMotion, TwoDynamicBodiesShareThePushByMass) {
  GameObject* heavy = box("Heavy", {0, 0, 0}, {1, 1, 1});
  GameObject* light = box("Light", {0.8f, 0, 0}, {1, 1, 1});
  dynamicBody(heavy)->mass = 3;
  dynamicBody(light)->mass = 1;
  step();
  // 0.2 of overlap: the body of mass 1 moves three times as far as the one of mass 3.
  EXPECT_NEAR(heavy->position().x, -0.05f, 1e-4f);
  EXPECT_NEAR(light->position().x, 0.95f, 1e-4f);
}

TEST_F(PhysicsMotion, ABodyLeavesTheWorldWithItsObject) {
  GameObject* g = eng.createObject("Crate");
  Rigidbody* b = dynamicBody(g, true);
  g->setActive(false);
  step(10);
  EXPECT_EQ(g->position(), Vec3::zero());
  EXPECT_FALSE(b->inWorld());
  g->setActive(true);
  step();
  EXPECT_LT(g->position().y, 0);
}

}  // namespace
}  // namespace ls::test
