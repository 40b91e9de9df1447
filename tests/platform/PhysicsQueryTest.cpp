// Ray casts and the contact geometry between collider shapes.
#include "app/Runner.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace ls::test {
namespace {

// Checks ray casts and shape contacts against distances, normals and depths worked out by hand.
// The helpers create objects with colliders in the fixture's engine. Ray tests then ask the
// physics service, while contact tests pass two world shapes straight to findContact, which needs
// no service. No test here runs a frame, so queries must see colliders as soon as they are added,
// moved or switched off.
class PhysicsQuery : public ::testing::Test {
 protected:
  GameObject* place(const std::string& name, Vec3 at, Vec3 euler = {}) {
    GameObject* g = eng.createObject(name);
    g->setPosition(at);
    g->setEulerAngles(euler);
    return g;
  }
  GameObject* box(const std::string& name, Vec3 at, Vec3 size, Vec3 euler = {}) {
    GameObject* g = place(name, at, euler);
    g->addComponent<BoxCollider>()->size = size;
    return g;
  }
  // Height spans the whole capsule, round ends included: at height 4 the top lies 2 above the
  // centre. Direction 1 stands it along y, 0 lays it along x.
  CapsuleCollider* capsule(GameObject* g, float radius, float height, int direction = 1) {
    auto* c = g->addComponent<CapsuleCollider>();
    c->radius = radius;
    c->height = height;
    c->direction = direction;
    return c;
  }
  Physics& world() { return eng.service<Physics>(); }
  // Must stay declared before eng, whose initializer calls run.engine(); members are initialised
  // in order of declaration.
  Runner run;
  Engine& eng = run.engine();
};

TEST_F(PhysicsQuery, ARayFindsTheFirstSurfaceOfEachShape) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> shape;
    Vec3 euler;
    Vec3 origin, direction;
    // A length in world units, whatever the length of direction: the sphere case casts along {0,
    // 0, 2} and still expects 4.
    float distance;
    Vec3 normal;
  };
  // The turned box has its near edge at z = 5 - 1.414 = 3.586 on x = 0. Its faces slope back at 45
  // degrees, so the ray at x = 0.5 goes 0.5 further, to about 4.086, and the normal has two parts
  // of 0.707.
  const float r2 = std::sqrt(0.5f);
  // The lying capsule is hit at x = 1.2, inside its straight part, which reaches 1.5 to either
  // side; an upright one of radius 0.5 would be missed.
  const Case cases[] = {
      {"box face", [](GameObject& g) { g.addComponent<BoxCollider>()->size = {2, 2, 2}; }, {}, {0, 0, 0}, {0, 0, 1}, 4,
       {0, 0, -1}},
      {"turned box", [](GameObject& g) { g.addComponent<BoxCollider>()->size = {2, 2, 2}; }, {0, 45, 0}, {0.5f, 0, 0},
       {0, 0, 1}, 5 - std::sqrt(2.0f) + 0.5f, {r2, 0, -r2}},
      {"sphere", [](GameObject& g) { g.addComponent<SphereCollider>()->radius = 1; }, {}, {0, 0, 0}, {0, 0, 2}, 4,
       {0, 0, -1}},
      {"capsule side", [&](GameObject& g) { capsule(&g, 0.5f, 4); }, {}, {0, 1, 0}, {0, 0, 1}, 4.5f, {0, 0, -1}},
      {"capsule cap", [&](GameObject& g) { capsule(&g, 0.5f, 4); }, {}, {0, 10, 5}, {0, -1, 0}, 8, {0, 1, 0}},
      {"capsule lying along x", [&](GameObject& g) { capsule(&g, 0.5f, 4, 0); }, {}, {1.2f, 0, 0}, {0, 0, 1}, 4.5f,
       {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* g = place("Target", {0, 0, 5}, c.euler);
    c.shape(*g);
    auto hit = world().raycast(c.origin, c.direction);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    EXPECT_EQ(hit->point, c.origin + c.direction.normalized() * c.distance);
    EXPECT_NEAR(distance(hit->normal, c.normal), 0, 1e-4f);
    EXPECT_EQ(&hit->gameObject(), g);
    g->setActive(false);  // and out of the way of the next case
  }
}

TEST_F(PhysicsQuery, RaysSkipTriggersAndWhatTheyStartInside) {
  // Its front face at z = 2.5 is nearer than Far's at 5.5, so it would win if triggers counted by
  // default.
  box("Near", {0, 0, 3}, {1, 1, 1})->getComponent<Collider>()->isTrigger = true;
  GameObject* far = box("Far", {0, 0, 6}, {1, 1, 1});
  GameObject* self = eng.createObject("Self");
  // Surrounds the ray's origin, and is no trigger, so only the rule about starting inside can skip
  // it.
  self->addComponent<SphereCollider>()->radius = 1;
  Rigidbody* body = far->addComponent<Rigidbody>();
  body->isKinematic = true;

  auto hit = world().raycast({0, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject().name(), "Far");  // through its own sphere and the volume
  EXPECT_EQ(hit->rigidbody, body);
  EXPECT_FLOAT_EQ(hit->distance, 5.5f);

  // The last argument lets triggers be hit, and Near now comes before Far.
  auto withTriggers = world().raycast({0, 0, 0}, {0, 0, 1}, 10, true);
  ASSERT_TRUE(withTriggers.has_value());
  EXPECT_EQ(withTriggers->gameObject().name(), "Near");

  EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 1}, 5).has_value());  // Far is 5.5 away
  EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, -1}, 10).has_value());
  // A zero direction gives no line to follow and must yield no hit rather than a bad distance.
  EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 0}, 10).has_value());
  far->setActive(false);
  EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 1}, 10).has_value());
}

TEST_F(PhysicsQuery, ContactsGiveTheShallowestWayOut) {
  struct Case {
    const char* what;
    std::function<void(GameObject& a, GameObject& b)> make;
    Vec3 normal;  // to move a out of b
    // Positive for overlap, negative for a gap that still lies within the skin.
    float depth;
  };
  auto boxOf = [](GameObject& g, Vec3 at, Vec3 size, float yaw = 0) {
    g.setPosition(at);
    g.setEulerAngles({0, yaw, 0});
    g.addComponent<BoxCollider>()->size = size;
  };
  const Case cases[] = {
      {"boxes overlapping along x",
       [&](GameObject& a, GameObject& b) {
         // Half widths of 0.5 each against centres 0.9 apart leave 0.1 of overlap.
         boxOf(a, {0, 0, 0}, {1, 1, 1});
         boxOf(b, {0.9f, 0, 0}, {1, 1, 1});
       },
       {-1, 0, 0}, 0.1f},
      {"a turned box's corner in a face",
       [&](GameObject& a, GameObject& b) {
         // The turned box reaches half its diagonal, 0.707, towards a, whose face is at 1: 1 +
         // 0.707 - 1.6 = 0.107.
         boxOf(a, {0, 0, 0}, {2, 2, 2});
         boxOf(b, {1.6f, 0, 0}, {1, 1, 1}, 45);
       },
       {-1, 0, 0}, 1 + std::sqrt(0.5f) - 1.6f},
      {"capsule end in a floor",
       [&](GameObject& a, GameObject& b) {
         // Half the height is 1, so the lower end is at y = -0.1, under a floor whose top is at 0.
         a.setPosition({0, 0.9f, 0});
         capsule(&a, 0.5f, 2);
         boxOf(b, {0, -0.5f, 0}, {10, 1, 10});
       },
       {0, 1, 0}, 0.1f},
      {"capsule side in a wall",
       [&](GameObject& a, GameObject& b) {
         // The side reaches x = 0.5 and the wall's face is at 0.8 - 0.5 = 0.3, hence 0.2.
         capsule(&a, 0.5f, 2);
         boxOf(b, {0.8f, 0, 0}, {1, 4, 4});
       },
       {-1, 0, 0}, 0.2f},
      {"parallel capsules",
       [&](GameObject& a, GameObject& b) {
         // The axes run side by side over a stretch, so no single pair of points is closest; the
         // normal must still be purely sideways. Radii of 0.5 + 0.5 less 0.8 between the axes give
         // 0.2.
         capsule(&a, 0.5f, 2);
         b.setPosition({0, 0.5f, 0.8f});
         capsule(&b, 0.5f, 2);
       },
       {0, 0, -1}, 0.2f},
      {"balls within the skin",
       [](GameObject& a, GameObject& b) {
         // The surfaces are 0.005 apart, so a contact is found only while kContactSkin covers that
         // gap.
         a.addComponent<SphereCollider>()->radius = 0.5f;
         b.setPosition({1.005f, 0, 0});
         b.addComponent<SphereCollider>()->radius = 0.5f;
       },
       {-1, 0, 0}, -0.005f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* a = eng.createObject("A");
    GameObject* b = eng.createObject("B");
    c.make(*a, *b);
    auto found = findContact(a->getComponent<Collider>()->worldShape(), b->getComponent<Collider>()->worldShape(),
                             Physics::kContactSkin);
    ASSERT_TRUE(found.has_value());
    EXPECT_NEAR(distance(found->normal, c.normal), 0, 1e-3f);
    EXPECT_NEAR(found->depth, c.depth, 1e-3f);
    // Swapped, the same contact seen from the other side.
    auto back = findContact(b->getComponent<Collider>()->worldShape(), a->getComponent<Collider>()->worldShape(),
                            Physics::kContactSkin);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(distance(back->normal, -c.normal), 0, 1e-3f);
    EXPECT_NEAR(back->depth, c.depth, 1e-3f);
    eng.destroy(a);
    eng.destroy(b);
  }
}

TEST_F(PhysicsQuery, ShapesApartBeyondTheSkinDoNotMeet) {
  GameObject* a = box("A", {0, 0, 0}, {1, 1, 1});
  // Turned by 30 degrees, b reaches 0.683 along x, which leaves a gap of 1.8 - 0.5 - 0.683 =
  // 0.617: beyond a skin of 0.01, within one of 1.
  GameObject* b = box("B", {1.8f, 0, 0}, {1, 1, 1}, {0, 30, 0});
  GameObject* c = place("C", {0, 0, 1.1f});
  capsule(c, 0.5f, 2, 0);
  auto shape = [](GameObject* g) { return g->getComponent<Collider>()->worldShape(); };
  EXPECT_FALSE(findContact(shape(a), shape(b), 0.01f).has_value());
  EXPECT_TRUE(findContact(shape(a), shape(b), 1.0f).has_value());
  // The gap here is 1.1 - 0.5 - 0.5 = 0.1. Both orders are asked, box first and capsule first.
  EXPECT_FALSE(findContact(shape(a), shape(c), 0.01f).has_value());
  EXPECT_FALSE(findContact(shape(c), shape(a), 0.01f).has_value());
}

TEST_F(PhysicsQuery, ShapesFollowTheirObjectsScaleAndParents) {
  GameObject* parent = place("Parent", {10, 0, 0}, {0, 90, 0});
  parent->setLocalScale({2, 2, 2});
  GameObject* child = eng.createObject("Child", parent);
  child->setLocalPosition({0, 0, 1});  // one unit along the parent's forward, which points along +x
  auto* col = child->addComponent<BoxCollider>();
  col->size = {1, 1, 1};
  col->center = {0, 0.5f, 0};
  // The parent's scale doubles offset, size and centre alike: the child sits at x = 10 + 2 = 12,
  // the box's centre is raised by 1, and each side is 2 long.
  Bounds b = col->bounds();
  EXPECT_EQ(b.min, Vec3(11, 0, -1));
  EXPECT_EQ(b.max, Vec3(13, 2, 1));
}

}  // namespace
}  // namespace ls::test
