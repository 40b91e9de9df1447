// Trigger and collision events of the physics world: who hears what, when pairs begin and end,
// and that the order is fixed and the same whichever broad phase finds the pairs.
#include "app/Runner.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/NumberText.h"
#include "tests/platform/Spy.h"

#include <gtest/gtest.h>

#include <random>

namespace ls::test {
namespace {

using Journal = std::vector<std::string>;

// Records every trigger and collision event as "<object>.<event> <other object>".
class Listener : public Component {
 public:
  void onTriggerEnter(Collider& o) override { note("enter", o); }
  void onTriggerStay(Collider& o) override { note("stay", o); }
  void onTriggerExit(Collider& o) override { note("exit", o); }
  void onCollisionEnter(Collision& c) override {
    journal().push_back(gameObject().name() + ".hit " + c.gameObject().name());
    lastNormal = c.normal;
    lastRelativeVelocity = c.relativeVelocity;
  }
  void note(const char* what, Collider& o) { journal().push_back(gameObject().name() + "." + what + " " + o.gameObject().name()); }
  Vec3 lastNormal, lastRelativeVelocity;
};

enum class BodyKind { None, Kinematic, Dynamic };

class PhysicsEvents : public ::testing::Test {
 protected:
  void SetUp() override { journal().clear(); }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) eng.frame(0.02f);  // one physics step per frame
  }
  GameObject* box(const std::string& name, Vec3 at, Vec3 size, bool trigger = false, GameObject* parent = nullptr) {
    GameObject* g = eng.createObject(name, parent);
    g->setPosition(at);
    auto* c = g->addComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    g->addComponent<Listener>();
    return g;
  }
  GameObject* ball(const std::string& name, Vec3 at, float radius, bool trigger = false) {
    GameObject* g = eng.createObject(name);
    g->setPosition(at);
    auto* c = g->addComponent<SphereCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    g->addComponent<Listener>();
    return g;
  }
  static Rigidbody* giveBody(GameObject* g, BodyKind kind) {
    if (kind == BodyKind::None) return nullptr;
    auto* b = g->addComponent<Rigidbody>();
    b->isKinematic = kind == BodyKind::Kinematic;
    b->useGravity = false;
    return b;
  }
  Runner run;
  Engine& eng = run.engine();
};

TEST_F(PhysicsEvents, EnterStayLeaveReachBothSidesInPairOrder) {
  box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject* walker = ball("Walker", {5, 0, 0}, 0.5f);
  giveBody(walker, BodyKind::Kinematic);
  step();
  EXPECT_TRUE(journal().empty());

  walker->setPosition({0.5f, 0, 0});
  step();
  EXPECT_EQ(journal(), (Journal{"Zone.enter Walker", "Walker.enter Zone"}));
  step(2);
  EXPECT_EQ(journal(), (Journal{"Zone.enter Walker", "Walker.enter Zone", "Zone.stay Walker", "Walker.stay Zone",
                                "Zone.stay Walker", "Walker.stay Zone"}));
  journal().clear();
  walker->setPosition({5, 0, 0});
  step(2);
  EXPECT_EQ(journal(), (Journal{"Zone.exit Walker", "Walker.exit Zone"}));
}

TEST_F(PhysicsEvents, TriggerPairsNeedATriggerAndABody) {
  struct Case {
    const char* what;
    bool aTrigger;
    BodyKind aBody;
    bool bTrigger;
    BodyKind bBody;
    bool heard;
  };
  const Case cases[] = {
      {"static volume, static solid (a checkpoint over a floor)", true, BodyKind::None, false, BodyKind::None, false},
      {"static volume, kinematic solid", true, BodyKind::None, false, BodyKind::Kinematic, true},
      {"static volume, dynamic solid", true, BodyKind::None, false, BodyKind::Dynamic, true},
      {"static volume, kinematic volume", true, BodyKind::None, true, BodyKind::Kinematic, true},
      {"two static volumes", true, BodyKind::None, true, BodyKind::None, false},
      {"kinematic volume, static solid", true, BodyKind::Kinematic, false, BodyKind::None, true},
      {"two solids, one kinematic", false, BodyKind::None, false, BodyKind::Kinematic, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runner fresh;
    Engine& e = fresh.engine();
    journal().clear();
    auto make = [&](const char* name, bool trigger, BodyKind kind) {
      GameObject* g = e.createObject(name);
      auto* col = g->addComponent<BoxCollider>();
      col->isTrigger = trigger;
      g->addComponent<Listener>();
      giveBody(g, kind);
    };
    make("A", c.aTrigger, c.aBody);
    make("B", c.bTrigger, c.bBody);
    e.frame(0.02f);
    EXPECT_EQ(!journal().empty(), c.heard) << ::testing::PrintToString(journal());
  }
}

TEST_F(PhysicsEvents, CollidersOfOneBodyIgnoreEachOther) {
  GameObject* car = box("Car", {0, 0, 0}, {2, 1, 4});
  giveBody(car, BodyKind::Kinematic);
  box("Sensor", {0, 0, 0}, {1, 1, 1}, true, car);
  step(2);
  EXPECT_TRUE(journal().empty()) << ::testing::PrintToString(journal());
}

TEST_F(PhysicsEvents, TheBodysObjectHearsItsChildCollidersToo) {
  box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject* player = eng.createObject("Player");
  player->addComponent<Listener>();
  giveBody(player, BodyKind::Kinematic);
  box("Feet", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, player);
  step();
  EXPECT_EQ(journal(), (Journal{"Zone.enter Feet", "Feet.enter Zone", "Player.enter Zone"}));
}

// A pair that stands while its collider is moved to another body (its world place kept) is heard
// by the body it has now, and only by that one, whichever of the two has a listener.
TEST_F(PhysicsEvents, AStandingPairIsHeardByTheBodyItsColliderMovedTo) {
  GameObject* zone = eng.createObject("Zone");
  auto* volume = zone->addComponent<BoxCollider>();
  volume->isTrigger = true;
  volume->size = {4, 4, 4};
  GameObject* deaf = eng.createObject("Deaf");  // no listener
  giveBody(deaf, BodyKind::Kinematic);
  GameObject* hearing = eng.createObject("Hearing");
  hearing->addComponent<Listener>();
  giveBody(hearing, BodyKind::Kinematic);
  GameObject* part = eng.createObject("Part", deaf);
  part->addComponent<SphereCollider>()->radius = 0.5f;
  step(2);
  EXPECT_TRUE(journal().empty()) << ::testing::PrintToString(journal());
  part->setParent(hearing, true);
  step(2);
  EXPECT_EQ(journal(), (Journal{"Hearing.stay Zone", "Hearing.stay Zone"}));
  journal().clear();
  part->setParent(deaf, true);
  step(2);
  EXPECT_TRUE(journal().empty()) << ::testing::PrintToString(journal());
}

// Gives the objects it names a listener when its trigger is first entered.
class Recruiter : public Component {
 public:
  void onTriggerEnter(Collider& o) override {
    journal().push_back(gameObject().name() + ".enter " + o.gameObject().name());
    for (GameObject* g : recruits) g->addComponent<Listener>();
    recruits.clear();
  }
  std::vector<GameObject*> recruits;
};

// A listener a handler adds hears the pairs that come after the handler's in that very step, and
// those before it from the next step on. Nobody hears the other pairs when the step finds them.
TEST_F(PhysicsEvents, AListenerAddedByAHandlerHearsTheLaterPairsOfThatStep) {
  auto pair = [&](const std::string& zone, const std::string& walker, float x) {
    GameObject* z = eng.createObject(zone);
    z->setPosition({x, 0, 0});
    auto* volume = z->addComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {2, 2, 2};
    GameObject* w = eng.createObject(walker);
    w->setPosition({x, 0, 0});
    w->addComponent<SphereCollider>()->radius = 0.5f;
    giveBody(w, BodyKind::Kinematic);
    return std::pair{z, w};
  };
  auto [early, earlyWalker] = pair("Early", "EarlyWalker", 0);
  auto [gate, gateWalker] = pair("Gate", "GateWalker", 10);
  auto [late, lateWalker] = pair("Late", "LateWalker", 20);
  gate->addComponent<Recruiter>()->recruits = {early, lateWalker};
  step();
  EXPECT_EQ(journal(), (Journal{"Gate.enter GateWalker", "LateWalker.enter Late"}));
  journal().clear();
  step();
  EXPECT_EQ(journal(), (Journal{"Early.stay EarlyWalker", "LateWalker.stay Late"}));
}

TEST_F(PhysicsEvents, SwitchingOffEndsPairsWithoutALeave) {
  struct Case {
    const char* what;
    std::function<void(GameObject& zone, GameObject& walker)> off, on;
  };
  const Case cases[] = {
      {"walker deactivated", [](GameObject&, GameObject& w) { w.setActive(false); },
       [](GameObject&, GameObject& w) { w.setActive(true); }},
      {"volume deactivated", [](GameObject& z, GameObject&) { z.setActive(false); },
       [](GameObject& z, GameObject&) { z.setActive(true); }},
      {"volume's collider disabled", [](GameObject& z, GameObject&) { z.getComponent<Collider>()->setEnabled(false); },
       [](GameObject& z, GameObject&) { z.getComponent<Collider>()->setEnabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runner fresh;
    Engine& e = fresh.engine();
    journal().clear();
    GameObject* zone = e.createObject("Zone");
    zone->addComponent<BoxCollider>()->isTrigger = true;
    zone->addComponent<Listener>();
    GameObject* walker = e.createObject("Walker");
    walker->addComponent<SphereCollider>();
    walker->addComponent<Listener>();
    giveBody(walker, BodyKind::Kinematic);
    e.frame(0.02f);
    ASSERT_EQ(journal(), (Journal{"Zone.enter Walker", "Walker.enter Zone"}));
    journal().clear();
    c.off(*zone, *walker);
    e.frame(0.02f);
    e.frame(0.02f);
    EXPECT_TRUE(journal().empty()) << ::testing::PrintToString(journal());
    c.on(*zone, *walker);
    e.frame(0.02f);
    EXPECT_EQ(journal(), (Journal{"Zone.enter Walker", "Walker.enter Zone"}));
  }
}

TEST_F(PhysicsEvents, DestroyingEndsPairsWithoutALeave) {
  box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject* walker = ball("Walker", {0, 0, 0}, 0.5f);
  giveBody(walker, BodyKind::Kinematic);
  GameObject* other = ball("Other", {0, 0, 0}, 0.5f);
  giveBody(other, BodyKind::Kinematic);
  step();
  journal().clear();
  eng.destroy(walker);
  step(2);
  // The walker is gone from the first step after the call; the other walker stays.
  EXPECT_EQ(journal(), (Journal{"Zone.stay Other", "Other.stay Zone", "Zone.stay Other", "Other.stay Zone"}));
  EXPECT_EQ(eng.service<Physics>().triggerPairCount(), 1u);
}

// Many colliders leave in one frame (switched off, destroyed) and some come back before the step:
// their pairs are gone at once for queries, the ones back enter afresh, and every pair keeps its
// place in the order of first entry into the world.
TEST_F(PhysicsEvents, CollidersLeavingTogetherAndComingBackKeepTheirOrder) {
  Physics& world = eng.service<Physics>();
  GameObject* walker = ball("W", {0, 0, 0}, 0.5f);
  giveBody(walker, BodyKind::Kinematic);
  std::vector<GameObject*> v;
  for (int i = 0; i < 6; ++i) v.push_back(box("V" + std::to_string(i), {0, 0, 0}, {2, 2, 2}, true));
  auto* w = walker->getComponent<Collider>();
  auto off = [&](int i) { v[i]->getComponent<Collider>()->setEnabled(false); };
  auto on = [&](int i) { v[i]->getComponent<Collider>()->setEnabled(true); };
  step();
  ASSERT_EQ(world.triggerPairCount(), 6u);
  journal().clear();

  off(1);
  off(3);
  off(4);
  eng.destroy(v[5]);
  EXPECT_FALSE(world.inTrigger(*w, *v[1]->getComponent<Collider>()));
  EXPECT_EQ(world.triggerPairCount(), 3u);  // the destroyed one leaves on the step
  on(3);
  EXPECT_FALSE(world.inTrigger(*w, *v[3]->getComponent<Collider>()));  // it left: its pair ended
  EXPECT_EQ(world.colliderCount(), 5u);
  step();
  EXPECT_EQ(journal(), (Journal{"W.stay V0", "V0.stay W", "W.stay V2", "V2.stay W", "W.enter V3", "V3.enter W"}));
  EXPECT_TRUE(world.inTrigger(*w, *v[3]->getComponent<Collider>()));
  EXPECT_EQ(world.colliderCount(), 4u);

  journal().clear();
  on(4);
  on(1);
  step();
  EXPECT_EQ(journal(), (Journal{"W.stay V0", "V0.stay W", "W.enter V1", "V1.enter W", "W.stay V2", "V2.stay W",
                                "W.stay V3", "V3.stay W", "W.enter V4", "V4.enter W"}));
  EXPECT_EQ(world.colliderCount(), 6u);
}

// Switches its `next` object on when something enters it, as a checkpoint hands over.
class HandOver : public Component {
 public:
  Ref<GameObject> next;
  void onTriggerEnter(Collider&) override {
    if (next) next->setActive(true);
  }
};

TEST_F(PhysicsEvents, AVolumeSwitchedOnAroundAColliderEntersItOnTheNextStep) {
  GameObject* first = box("First", {0, 0, 0}, {2, 2, 2}, true);
  GameObject* second = box("Second", {0, 0, 0}, {2, 2, 2}, true);
  second->setActive(false);
  first->addComponent<HandOver>()->next = second;
  GameObject* walker = ball("Walker", {5, 0, 0}, 0.5f);
  giveBody(walker, BodyKind::Kinematic);
  step();
  walker->setPosition({0, 0, 0});
  step();
  // Switched on during the first volume's event: nothing from it in the same step.
  EXPECT_EQ(journal(), (Journal{"First.enter Walker", "Walker.enter First"}));
  ASSERT_TRUE(second->activeInHierarchy());
  journal().clear();
  step();
  EXPECT_EQ(journal(), (Journal{"First.stay Walker", "Walker.stay First", "Second.enter Walker", "Walker.enter Second"}));
}

TEST_F(PhysicsEvents, ADroppedBoxHitsTheFloorOnce) {
  box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* crate = box("Crate", {0, 1, 0}, {1, 1, 1});
  giveBody(crate, BodyKind::Dynamic)->useGravity = true;
  step(100);
  EXPECT_EQ(journal(), (Journal{"Floor.hit Crate", "Crate.hit Floor"}));
  auto* spy = crate->getComponent<Listener>();
  EXPECT_EQ(spy->lastNormal, Vec3::up());
  EXPECT_LT(spy->lastRelativeVelocity.y, -1.0f);  // it was falling when it met the floor
  EXPECT_TRUE(eng.service<Physics>().inContact(*crate->getComponent<Collider>(), *eng.find("Floor")->getComponent<Collider>()));
}

TEST_F(PhysicsEvents, ContactsEndWhenBodiesPartAndBeginAgain) {
  box("Wall", {3, 0, 0}, {1, 4, 4});
  GameObject* crate = box("Crate", {0, 0, 0}, {1, 1, 1});
  Rigidbody* body = giveBody(crate, BodyKind::Dynamic);
  body->velocity = {5, 0, 0};
  step(50);
  EXPECT_EQ(journal(), (Journal{"Wall.hit Crate", "Crate.hit Wall"}));
  body->velocity = {-5, 0, 0};
  step(10);
  body->velocity = {5, 0, 0};
  step(50);
  EXPECT_EQ(journal(), (Journal{"Wall.hit Crate", "Crate.hit Wall", "Wall.hit Crate", "Crate.hit Wall"}));
}

TEST_F(PhysicsEvents, AFastSmallBallDoesNotPassThroughAThinWall) {
  box("Wall", {5, 0, 0}, {0.2f, 4, 4});
  GameObject* shot = ball("Shot", {0, 0, 0}, 0.1f);
  giveBody(shot, BodyKind::Dynamic)->velocity = {60, 0, 0};
  step(10);
  EXPECT_EQ(journal(), (Journal{"Wall.hit Shot", "Shot.hit Wall"}));
  EXPECT_LT(shot->position().x, 4.9f);
}

// A level-sized jumble: boxes, balls and capsules, volumes and solids, static, kinematic walkers and
// a few falling crates. Every event of 60 steps, and where the crates end up.
Journal playJumble(BroadPhase mode) {
  journal().clear();
  Runner run;
  Engine& e = run.engine();
  e.service<Physics>().setBroadPhase(mode);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> where(-20, 20), size(0.3f, 3);
  std::vector<std::pair<GameObject*, Vec3>> walkers;
  std::vector<GameObject*> crates;
  for (int i = 0; i < 400; ++i) {
    GameObject* g = e.createObject("C" + std::to_string(i));
    g->setPosition({where(rng), where(rng) * 0.1f, where(rng)});
    g->setEulerAngles({0, where(rng) * 9, 0});
    int shape = i % 3;
    if (shape == 0) {
      g->addComponent<BoxCollider>()->size = {size(rng), size(rng), size(rng)};
    } else if (shape == 1) {
      g->addComponent<SphereCollider>()->radius = size(rng) * 0.5f;
    } else {
      auto* cap = g->addComponent<CapsuleCollider>();
      cap->radius = size(rng) * 0.3f;
      cap->height = size(rng) * 2;
    }
    g->getComponent<Collider>()->isTrigger = i % 4 == 0;
    g->addComponent<Listener>();
    if (i % 10 == 1) {
      // Walkers, half of them carrying a volume (a car's sensor, a chased character's reach).
      g->getComponent<Collider>()->isTrigger = i % 20 == 1;
      g->addComponent<Rigidbody>()->isKinematic = true;
      walkers.emplace_back(g, Vec3{where(rng) * 0.02f, 0, where(rng) * 0.02f});
    } else if (i % 10 == 3) {
      // Crates dropped in a heap, so they land on each other too.
      g->setPosition({where(rng) * 0.15f, 2 + where(rng) * 0.2f, where(rng) * 0.15f});
      g->getComponent<Collider>()->isTrigger = false;
      g->addComponent<Rigidbody>();
      crates.push_back(g);
    }
  }
  GameObject* floor = e.createObject("Floor");
  floor->setPosition({0, -3, 0});
  floor->addComponent<BoxCollider>()->size = {60, 1, 60};
  for (int s = 0; s < 60; ++s) {
    for (auto& [g, v] : walkers) g->translate(v);
    e.frame(0.02f);
  }
  Journal out = journal();
  for (GameObject* c : crates) out.push_back(c->name() + " at " + formatNumber(c->position().x) + " " +
                                             formatNumber(c->position().y) + " " + formatNumber(c->position().z));
  return out;
}

TEST(PhysicsBroadPhase, FindsTheSameEventsInTheSameOrderAsTheAllPairsCheck) {
  Journal grid = playJumble(BroadPhase::Grid);
  Journal allPairs = playJumble(BroadPhase::AllPairs);
  auto count = [&](const char* what) {
    return std::count_if(grid.begin(), grid.end(), [&](const std::string& s) { return s.find(what) != std::string::npos; });
  };
  // The jumble must exercise every kind of event for the comparison to mean something.
  EXPECT_GT(count(".enter "), 20);
  EXPECT_GT(count(".stay "), 20);
  EXPECT_GT(count(".exit "), 5);
  EXPECT_GT(count(".hit "), 5);
  EXPECT_EQ(grid, allPairs);
  EXPECT_EQ(grid, playJumble(BroadPhase::Grid));  // and the same again on a second run
}

}  // namespace
}  // namespace ls::test
