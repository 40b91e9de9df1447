// Bodies at rest: the step takes the contact tests it has made before for the same shapes from a
// memo, and every result stays bit for bit what the plain step gives.
#include "app/Runner.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactMemo.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace ls::test {
namespace {

// A body's position and velocity, bit for bit, after what `bits` holds.
void appendMotionBits(std::vector<uint32_t>& bits, GameObject& g) {
  Vec3 p = g.position(), v = g.getComponent<Rigidbody>()->velocity;
  for (float f : {p.x, p.y, p.z, v.x, v.y, v.z}) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    bits.push_back(u);
  }
}

bool sameBits(const std::optional<Contact>& x, const std::optional<Contact>& y) {
  if (x.has_value() != y.has_value()) return false;
  return !x || std::memcmp(&*x, &*y, sizeof(Contact)) == 0;
}

WorldShape boxShape(Vec3 center, Vec3 half) {
  WorldShape s;
  s.kind = WorldShape::Kind::Box;
  s.center = center;
  s.half = half;
  s.p0 = s.p1 = center;
  return s;
}

WorldShape capsuleShape(Vec3 center, float halfSegment, float radius) {
  WorldShape s;
  s.kind = WorldShape::Kind::Capsule;
  s.center = center;
  s.p0 = center - Vec3{0, halfSegment, 0};
  s.p1 = center + Vec3{0, halfSegment, 0};
  s.radius = radius;
  return s;
}

// Asked in any order, over and over, with more pairs and shapes than the table has ways, the memo
// answers as findContact does; shapes a bit apart, or apart only in the sign of a zero, are
// different questions.
TEST(ContactMemo, AnswersAsTheTestItStandsFor) {
  const float up = 0.9f;
  const float upByABit = std::nextafter(up, 1.0f);
  std::vector<WorldShape> shapes = {
      boxShape({0, -0.5f, 0}, {20, 0.5f, 20}),        // the ground
      capsuleShape({0, up - 0.004f, 0}, 0.6f, 0.3f),  // a player sunk into it a little
      capsuleShape({0, up, 0}, 0.6f, 0.3f),           // standing on it
      capsuleShape({0, upByABit, 0}, 0.6f, 0.3f),     // one bit higher
      boxShape({0.0f, 0.499f, 0}, {0.5f, 0.5f, 0.5f}),
      boxShape({-0.0f, 0.499f, 0}, {0.5f, 0.5f, 0.5f}),  // the same box but for the zero's sign
      boxShape({0.3f, 1.2f, 0.1f}, {0.5f, 0.5f, 0.5f}),
      capsuleShape({2, 0.5f, 0}, 0, 0.5f),  // a ball, far off
  };
  ContactMemo memo;
  memo.reserve(2);  // a small table: sets and ways are shared and replaced
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> pick(0, shapes.size() - 1);
  for (int i = 0; i < 4000; ++i) {
    // Entries ask about their own shapes, mostly: the table is keyed by the entries.
    const auto ia = static_cast<uint32_t>(pick(rng)), ib = static_cast<uint32_t>(pick(rng) % 3);
    const WorldShape& a = shapes[i % 5 == 0 ? pick(rng) : ia];
    const WorldShape& b = shapes[ib];
    const float skin = i % 7 == 0 ? 0.0f : Physics::kContactSkin;
    ASSERT_TRUE(sameBits(memo.find(ia, ib, a, b, skin), findContact(a, b, skin))) << "query " << i;
  }
  EXPECT_GT(memo.hits(), 1000u);
  EXPECT_GT(memo.misses(), 100u);
}

// Records the collisions its object hears, in order.
class HitLog : public Component {
 public:
  void onCollisionEnter(Collision& c) override { log->push_back(gameObject().name() + " hit " + c.gameObject().name()); }
  std::vector<std::string>* log = nullptr;
};

// A small world of things at rest and things that disturb them, built the same way twice.
struct RestWorld {
  explicit RestWorld(bool memo) {
    physics.setMemos(memo);
    ground = solid("Ground", {0, -0.5f, 0}, {40, 1, 40});
    crate = solid("Crate", {0, 0.5f, 0}, {1, 1, 1});
    give(crate, 1, 0);
    top = solid("Top", {0.2f, 1.5f, 0}, {1, 1, 1});  // a stack of two
    give(top, 1, 0);
    car = solid("Car", {5, 0.75f, 0}, {2, 1.5f, 4});
    give(car, 1200, 100);  // held by its drag, as a parked car is
    lone = solid("Lone", {10, 0.5f, 0}, {1, 1, 1});  // at rest from the first steps on
    give(lone, 1, 0);
    wall = solid("Wall", {10, 0.5f, 1.5f}, {1, 1, 1});  // static, beside it
    ball = eng.createObject("Ball");
    ball->setPosition({14, 0.5f, 0});
    ball->addComponent<SphereCollider>()->radius = 0.3f;
    ball->addComponent<HitLog>()->log = &hits;
    give(ball, 1, 0);
    player = eng.createObject("Player");
    player->setPosition({-4, 0, 0});
    auto* capsule = player->addComponent<CapsuleCollider>();
    capsule->center = Vec3{0, 0.9f, 0};
    capsule->height = 1.8f;
    capsule->radius = 0.3f;
    give(player, 70, 0);
    player->addComponent<HitLog>()->log = &hits;
  }
  GameObject* solid(const std::string& name, Vec3 at, Vec3 size) {
    GameObject* g = eng.createObject(name);
    g->setPosition(at);
    g->addComponent<BoxCollider>()->size = size;
    g->addComponent<HitLog>()->log = &hits;
    return g;
  }
  static void give(GameObject* g, float mass, float drag) {
    auto* b = g->addComponent<Rigidbody>();
    b->mass = mass;
    b->drag = drag;
  }
  // What a step changes, as bits.
  [[nodiscard]] std::vector<uint32_t> state() const {
    std::vector<uint32_t> bits;
    for (GameObject* g : {crate, top, car, player, lone, ball}) {
      if (!g) continue;
      appendMotionBits(bits, *g);
    }
    return bits;
  }
  // The same disturbances at the same steps: a walk, the ground nudged, shapes and bodies changed.
  void disturb(int step) {
    Rigidbody* walker = player->getComponent<Rigidbody>();
    Vec3 v = walker->velocity;
    walker->velocity = {step >= 40 && step < 70 ? 2.0f : 0.0f, v.y, 0};  // as the walking controller sets it
    if (step == 90) ground->setPosition({0, -0.499f, 0});
    if (step == 110) crate->getComponent<BoxCollider>()->size = Vec3{1.0f, 1.001f, 1.0f};
    if (step == 130) car->getComponent<Rigidbody>()->addForce({0, 0, 50000});
    if (step == 150) top->getComponent<Rigidbody>()->isKinematic = true;
    if (step == 160) top->getComponent<Rigidbody>()->isKinematic = false;
    if (step == 170) car->getComponent<Rigidbody>()->mass = 900;
    if (step == 180) physics.gravity = {0, -9.0f, 0};
    if (step == 100) wall->setPosition({10, 0.5f, 1.2f});  // into the crate at rest: it is pushed aside
    if (step == 225) ball->getComponent<Rigidbody>()->velocity = {-10, 0, 0};  // flies into it
    if (step == 200) {
      eng.destroy(top);
      top = nullptr;
    }
  }
  Runner run;
  Engine& eng = run.engine();
  Physics& physics = eng.service<Physics>();
  GameObject *ground, *crate, *top, *car, *player, *lone, *wall, *ball;
  std::vector<std::string> hits;
};

TEST(PhysicsRest, BodiesAtRestMoveAsThePlainStepMovesThem) {
  RestWorld plain(false), memo(true);
  for (int step = 0; step < 260; ++step) {
    for (RestWorld* w : {&plain, &memo}) {
      w->disturb(step);
      w->eng.frame(0.02f);  // one physics step per frame
    }
    ASSERT_EQ(memo.state(), plain.state()) << "after step " << step;
    ASSERT_EQ(memo.hits, plain.hits) << "after step " << step;
  }
  EXPECT_FALSE(plain.hits.empty());
  EXPECT_EQ(plain.physics.contactMemo().hits(), 0u);
  // Most steps are of things at rest: most tests are answered from the memo.
  EXPECT_GT(memo.physics.contactMemo().hits(), 2 * memo.physics.contactMemo().misses());
  // The lone crate, and the other once nothing stands on it, are passed over for most steps.
  EXPECT_EQ(plain.physics.restingSteps(), 0u);
  EXPECT_GT(memo.physics.restingSteps(), 200u) << memo.physics.restingSteps();
}

// Crates on a floor, some stacked, a paddle that sweeps through now and then, and changes at random
// steps (pushes, teleports, colliders off and on, sizes, trigger flags, bodies off and on): the
// world with memos moves as the plain one, step by step, bit for bit.
struct CrateField {
  explicit CrateField(bool memo) {
    eng.service<Physics>().setMemos(memo);
    GameObject* floor = eng.createObject("Floor");
    floor->setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->size = Vec3{60, 1, 60};
    for (int i = 0; i < 12; ++i) {
      GameObject* g = eng.createObject("C" + std::to_string(i));
      const bool stacked = i % 4 == 3;
      g->setPosition({static_cast<float>(i / 4) * 3.0f + (stacked ? 0.1f : 0), stacked ? 1.5f : 0.5f,
                      static_cast<float>(i % 4 == 3 ? 2 : i % 4) * 3.0f});
      g->addComponent<BoxCollider>()->size = Vec3{1, 1, 1};
      g->addComponent<Rigidbody>()->drag = i % 2 ? 100.0f : 0.0f;
      g->addComponent<HitLog>()->log = &hits;
      crates.push_back(g);
    }
    paddle = eng.createObject("Paddle");
    paddle->setPosition({-5, 0.5f, 3});
    paddle->addComponent<BoxCollider>()->size = Vec3{0.5f, 1, 2};
    paddle->addComponent<Rigidbody>()->isKinematic = true;
  }
  void disturb(std::mt19937& rng) {
    std::uniform_int_distribution<int> what(0, 150);
    std::uniform_int_distribution<std::size_t> which(0, crates.size() - 1);
    GameObject* c = crates[which(rng)];
    switch (what(rng)) {
      case 0: c->getComponent<Rigidbody>()->addForce({300, 0, 100}); break;
      case 1: c->setPosition(c->position() + Vec3{0.3f, 0.2f, 0}); break;
      case 2: c->getComponent<Collider>()->setEnabled(!c->getComponent<Collider>()->enabled()); break;
      case 3: c->getComponent<BoxCollider>()->size = Vec3{1, 1.05f, 1}; break;
      case 4: c->getComponent<Collider>()->isTrigger = !c->getComponent<Collider>()->isTrigger; break;
      case 5: c->getComponent<Rigidbody>()->setEnabled(!c->getComponent<Rigidbody>()->enabled()); break;
      case 6: paddleSpeed = paddleSpeed == 0 ? 4.0f : 0.0f; break;
      default: break;
    }
    if (paddleSpeed != 0) {
      paddle->setPosition(paddle->position() + Vec3{paddleSpeed * 0.02f, 0, 0});
      if (paddle->position().x > 12) paddle->setPosition({-5, 0.5f, paddle->position().z + 3 > 9 ? 0 : paddle->position().z + 3});
    }
  }
  [[nodiscard]] std::vector<uint32_t> state() const {
    std::vector<uint32_t> bits;
    for (GameObject* g : crates) {
      appendMotionBits(bits, *g);
    }
    return bits;
  }
  Runner run;
  Engine& eng = run.engine();
  std::vector<GameObject*> crates;
  GameObject* paddle = nullptr;
  float paddleSpeed = 4;  // sweeping from the start
  std::vector<std::string> hits;
};

TEST(PhysicsRest, CratesDisturbedAtRandomMoveAsThePlainStepMovesThem) {
  CrateField plain(false), memo(true);
  std::mt19937 rngPlain(11), rngMemo(11);
  for (int step = 0; step < 1500; ++step) {
    plain.disturb(rngPlain);
    memo.disturb(rngMemo);
    plain.eng.frame(0.02f);
    memo.eng.frame(0.02f);
    ASSERT_EQ(memo.state(), plain.state()) << "after step " << step;
    ASSERT_EQ(memo.hits, plain.hits) << "after step " << step;
  }
  EXPECT_GT(memo.eng.service<Physics>().restingSteps(), 1000u) << memo.eng.service<Physics>().restingSteps();
}

}  // namespace
}  // namespace ls::test
