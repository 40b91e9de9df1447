// Objects: transform hierarchy, parenting, activation, look-ups, copies and objects kept across loads.
#include "app/Runner.h"
#include "platform/core/SlabPool.h"
#include "tests/platform/Spy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>

namespace ls::test {
namespace {

class Objects : public ::testing::Test {
 protected:
  void SetUp() override { journal().clear(); }
  Runner run;
  Engine& eng = run.engine();
};

TEST_F(Objects, WorldTransformComesThroughTheParents) {
  GameObject* p = eng.createObject("P");
  p->setPosition({10, 0, 0});
  p->setRotation(Quat::euler(0, 90, 0));  // clockwise seen from above: forward turns to +x
  p->setLocalScale({2, 2, 2});
  GameObject* c = eng.createObject("C", p);
  c->setLocalPosition({0, 0, 1});
  EXPECT_EQ(c->position(), Vec3(12, 0, 0));
  EXPECT_EQ(c->forward(), Vec3(1, 0, 0));
  c->setPosition({10, 0, -4});
  EXPECT_EQ(c->localPosition(), Vec3(2, 0, 0));
  EXPECT_EQ(p->inverseTransformPoint(p->transformPoint({1, 2, 3})), Vec3(1, 2, 3));
}

TEST_F(Objects, ParentingKeepsTheWorldPlaceOrTheLocalOne) {
  GameObject* p = eng.createObject("P");
  p->setPosition({5, 0, 0});
  p->setRotation(Quat::euler(0, 90, 0));
  GameObject* a = eng.createObject("A");
  a->setPosition({1, 2, 3});
  a->setParent(p);  // keeps its world position
  EXPECT_EQ(a->position(), Vec3(1, 2, 3));
  GameObject* b = eng.createObject("B");
  b->setLocalPosition({0, 0, 1});
  b->setParent(p, false);  // keeps its local position
  EXPECT_EQ(b->localPosition(), Vec3(0, 0, 1));
  EXPECT_EQ(b->position(), Vec3(6, 0, 0));
  b->setParent(nullptr);
  EXPECT_EQ(b->position(), Vec3(6, 0, 0));
  EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(Objects, EulerAnglesReadBackAndLookRotationPointsForward) {
  for (Vec3 e : {Vec3(0, 0, 0), Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(45, 0, 350), Vec3(300, 100, 5)}) {
    Quat q = Quat::euler(e);
    EXPECT_TRUE(Quat::euler(q.eulerAngles()) == q) << e.x << " " << e.y << " " << e.z;
  }
  Vec3 dir = Vec3(3, 1, -2).normalized();
  EXPECT_EQ(Quat::lookRotation(dir) * Vec3::forward(), dir);
  EXPECT_NEAR(Quat::euler(0, 137, 0).eulerAngles().y, 137, 1e-3);
}

TEST_F(Objects, ActiveInHierarchyNeedsEveryParentActive) {
  GameObject* p = eng.createObject("P");
  GameObject* c = eng.createObject("C", p);
  c->addComponent<Spy>();
  p->setActive(false);
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_EQ(journal().back(), "C.disable");
  p->setActive(true);
  EXPECT_TRUE(c->activeInHierarchy());
  EXPECT_EQ(journal().back(), "C.enable");
}

TEST_F(Objects, GlobalLookUpsSeeActiveObjectsOnlyChildLookUpsSeeAll) {
  GameObject* p = eng.createObject("Level");
  GameObject* cp = eng.createObject("CP1", p);
  cp->setTag("CP");
  GameObject* hidden = eng.createObject("Hidden", p);
  hidden->setTag("CP");
  hidden->setActive(false);
  EXPECT_EQ(eng.findWithTag("CP"), cp);
  EXPECT_EQ(eng.findAllWithTag("CP").size(), 1u);
  EXPECT_EQ(eng.find("Hidden"), nullptr);
  EXPECT_EQ(eng.find("Level/Hidden"), nullptr);
  EXPECT_EQ(p->find("Hidden"), hidden);       // under a known parent: found though inactive
  EXPECT_EQ(eng.findPath("Level/Hidden"), hidden);  // runner paths include inactive objects
  hidden->addComponent<SpyTarget>();
  EXPECT_EQ(eng.findObjectOfType<SpyTarget>(), nullptr);
  EXPECT_NE(p->getComponentInChildren<SpyTarget>(true), nullptr);
}

// A family of component classes for the look-ups by type: a base, two kinds of it, and a stranger.
struct LookBase : Component {};
struct LookKind : LookBase {};
struct LookOtherKind final : LookBase {};
struct LookStranger final : Component {};

TEST_F(Objects, LookUpsByTypeFindKindsOfABaseAndNothingElseEveryTimeAsked) {
  GameObject* a = eng.createObject("A");
  auto* stranger = a->addComponent<LookStranger>();
  auto* kind = a->addComponent<LookKind>();
  auto* other = a->addComponent<LookOtherKind>();
  GameObject* b = eng.createObject("B", a);
  auto* base = b->addComponent<LookBase>();
  // Asked twice: the second answers come from what the first learnt about each class.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(a->getComponent<LookBase>(), kind);
    EXPECT_EQ(a->getComponent<LookOtherKind>(), other);
    EXPECT_EQ(a->getComponent<LookStranger>(), stranger);
    EXPECT_EQ(a->getComponents<LookBase>(), (std::vector<LookBase*>{kind, other}));
    EXPECT_EQ(b->getComponent<LookKind>(), nullptr);  // a base is not one of its kinds
    EXPECT_EQ(b->getComponent<LookStranger>(), nullptr);
    EXPECT_EQ(b->getComponentInParent<LookStranger>(), stranger);
    EXPECT_EQ(a->getComponentsInChildren<LookBase>(), (std::vector<LookBase*>{kind, other, base}));
    EXPECT_EQ(a->getComponentsInChildren<Component>().size(), 4u);
  }
}

// The engine remembers a look-up by type until the hierarchy changes; every kind of change must
// give the answer a fresh walk would.
TEST_F(Objects, ALookUpByTypeFollowsEveryChangeOfTheHierarchy) {
  GameObject* level = eng.createObject("Level");
  GameObject* first = eng.createObject("First", level);
  GameObject* second = eng.createObject("Second", level);
  EXPECT_EQ(eng.findObjectOfType<LookKind>(), nullptr);
  auto* late = second->addComponent<LookKind>();
  EXPECT_EQ(eng.findObjectOfType<LookKind>(), late) << "a component added";
  auto* early = first->addComponent<LookKind>();
  EXPECT_EQ(eng.findObjectOfType<LookKind>(), early) << "the first in hierarchy order";
  second->setSiblingIndex(0);
  EXPECT_EQ(eng.findObjectOfType<LookKind>(), late) << "siblings reordered";
  second->setActive(false);
  EXPECT_EQ(eng.findObjectOfType<LookKind>(), early) << "an object switched off";
  level->setActive(false);
  EXPECT_EQ(eng.findObjectOfType<LookKind>(), nullptr) << "a parent switched off";
  level->setActive(true);
  second->setActive(true);
  early->setEnabled(false);
  EXPECT_EQ(eng.findObjectOfType<LookKind>(), late) << "a disabled component is still found";
  GameObject* hidden = eng.createObject("Hidden");
  hidden->setActive(false);
  second->setParent(hidden);
  EXPECT_EQ(eng.findObjectOfType<LookKind>(), early) << "moved under a switched-off parent";
  eng.destroy(first);
  run.frames(1);
  EXPECT_EQ(eng.findObjectOfType<LookKind>(), nullptr) << "an object destroyed";
  hidden->setActive(true);
  EXPECT_EQ(eng.findObjectOfType<LookKind>(), late);
  eng.destroy(late);
  run.frames(1);
  EXPECT_EQ(eng.findObjectOfType<LookKind>(), nullptr) << "a component destroyed";
  GameObject* copy = eng.instantiate(*second, {0, 0, 0}, Quat::identity());
  auto* copied = copy->addComponent<LookKind>();
  EXPECT_EQ(eng.findObjectOfType<LookKind>(), copied) << "a copy made";

  // Another engine's answer is its own, though asked in between.
  Runner other;
  GameObject* there = other.engine().createObject("There");
  auto* theirs = there->addComponent<LookKind>();
  EXPECT_EQ(other.engine().findObjectOfType<LookKind>(), theirs);
  EXPECT_EQ(eng.findObjectOfType<LookKind>(), copied);
  EXPECT_EQ(other.engine().findObjectOfType<LookKind>(), theirs);
}

TEST_F(Objects, ACopyTakesTheRegisteredFieldsAndMapsReferencesIntoItself) {
  GameObject* tpl = eng.createObject("Template");
  tpl->setActive(false);
  GameObject* inner = eng.createObject("Inner", tpl);
  GameObject* outside = eng.createObject("Outside");
  auto* a = tpl->addComponent<SpyTarget>();
  a->count = 7;
  a->label = "dust";
  a->other = inner;
  auto* b = inner->addComponent<SpyTarget>();
  b->other = outside;
  GameObject* copy = eng.instantiate(*tpl, {1, 2, 3}, Quat::identity());
  auto* ca = copy->getComponent<SpyTarget>();
  EXPECT_EQ(ca->count, 7);
  EXPECT_EQ(ca->label, "dust");
  EXPECT_EQ(ca->other.get(), copy->find("Inner"));  // into the copy
  EXPECT_EQ(copy->find("Inner")->getComponent<SpyTarget>()->other.get(), outside);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->position(), Vec3(1, 2, 3));
}

// Objects, components and the blocks their references share are taken from pools and handed out
// again: a reference to one that went must stay empty while others take its place.
TEST_F(Objects, ReferencesToRemovedObjectsStayEmptyWhileNewOnesTakeTheirPlace) {
  GameObject* a = eng.createObject("A");
  Ref<GameObject> gone(a);
  Ref<SpyTarget> goneComponent(a->addComponent<SpyTarget>());
  eng.destroy(a);
  run.frames(1);
  ASSERT_FALSE(gone);
  std::vector<Ref<GameObject>> made;
  std::vector<Ref<SpyTarget>> components;
  for (int i = 0; i < 600; ++i) {  // more than one slab of each
    GameObject* g = eng.createObject("N" + std::to_string(i));
    made.emplace_back(g);
    components.emplace_back(g->addComponent<SpyTarget>());
  }
  EXPECT_FALSE(gone);
  EXPECT_FALSE(goneComponent);
  std::vector<GameObject*> targets;
  for (std::size_t i = 0; i < made.size(); ++i) {
    ASSERT_TRUE(made[i]) << i;
    EXPECT_EQ(made[i]->name(), "N" + std::to_string(i));
    EXPECT_EQ(&components[i]->gameObject(), made[i].get()) << i;
    targets.push_back(made[i].get());
  }
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ(std::adjacent_find(targets.begin(), targets.end()), targets.end());
  // Every second one goes: the references of the others still read their own.
  for (std::size_t i = 0; i < made.size(); i += 2) eng.destroy(made[i].get());
  run.frames(1);
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(static_cast<bool>(made[i]), i % 2 == 1) << i;
    EXPECT_EQ(static_cast<bool>(components[i]), i % 2 == 1) << i;
  }
}

TEST_F(Objects, KeptObjectsSurviveASceneLoad) {
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [{"name": "Music", "keepOnLoad": true}, {"name": "Menu"}]})", "one").ok());
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [{"name": "Game"}]})", "two").ok());
  EXPECT_NE(eng.findPath("Music"), nullptr);
  EXPECT_EQ(eng.findPath("Menu"), nullptr);
  EXPECT_NE(eng.findPath("Game"), nullptr);
  EXPECT_EQ(eng.activeSceneName(), "two");
}

TEST_F(Objects, BackgroundLoadReportsProgressThenReplacesTheScene) {
  auto path = std::filesystem::path(run.dataDir()) / "big.json";
  {
    std::ofstream out(path);
    out << R"({"objects": [)";
    for (int i = 0; i < 3000; ++i) out << (i ? "," : "") << R"({"name": "Object)" << i << R"(", "position": [1, 2, 3]})";
    out << "]}";
  }
  std::filesystem::create_directories(run.dataDir() / "scenes");
  // Scenes load by name from the content folder; point a second runner at our folder.
  std::filesystem::rename(path, run.dataDir() / "scenes" / "big.json");
  RunnerOptions o;
  o.contentDir = run.dataDir();
  Runner r2(o);
  ASSERT_TRUE(r2.loadSceneJson(R"({"objects": [{"name": "Loading"}]})", "Loading").ok());
  auto load = r2.engine().loadSceneAsync("big");
  std::vector<float> progress;
  for (int i = 0; i < 100 && r2.engine().activeSceneName() != "big"; ++i) {
    progress.push_back(load->progress());
    r2.frames(1);
  }
  EXPECT_EQ(r2.engine().activeSceneName(), "big");
  EXPECT_NE(r2.find("Object2999"), nullptr);
  ASSERT_GE(progress.size(), 3u);  // it took frames, and the bar could fill
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_GT(progress[progress.size() - 1], 0.5f);
}

// A path finds what the hierarchy holds under those names now, asked before and after each change.
TEST_F(Objects, PathLookUpsFollowRenamesMovesAndRemovals) {
  GameObject* level = eng.createObject("Level");
  GameObject* door = eng.createObject("Door", level);
  GameObject* hall = eng.createObject("Hall", level);
  EXPECT_EQ(eng.findPath("Level/Door"), door);
  door->setName("Gate");
  EXPECT_EQ(eng.findPath("Level/Door"), nullptr);
  EXPECT_EQ(eng.findPath("Level/Gate"), door);
  door->setParent(hall);
  EXPECT_EQ(eng.findPath("Level/Gate"), nullptr);
  EXPECT_EQ(eng.findPath("Level/Hall/Gate"), door);
  EXPECT_EQ(door->path(), "Level/Hall/Gate");
  EXPECT_EQ(eng.createObject("", door)->path(), "Level/Hall/Gate/");
  level->setActive(false);  // paths see inactive objects too
  EXPECT_EQ(eng.findPath("Level/Hall/Gate"), door);
  eng.destroy(door);
  EXPECT_EQ(eng.findPath("Level/Hall/Gate"), door) << "still there until the frame's removals";
  eng.frame();
  EXPECT_EQ(eng.findPath("Level/Hall/Gate"), nullptr);
  GameObject* again = eng.createObject("Gate", hall);
  EXPECT_EQ(eng.findPath("Level/Hall/Gate"), again);
}

// Objects' memory comes from pools that a block may go back to from another thread: two threads
// taking and giving back at once never hold the same block.
TEST(SlabPool, TwoThreadsTakingAndGivingBackNeverHoldTheSameBlock) {
  detail::SlabPool pool(64, 16);
  std::atomic<int> clobbered{0};
  auto work = [&](unsigned char mark) {
    void* held[8];
    for (int round = 0; round < 20000; ++round) {
      for (void*& b : held) std::memset(b = pool.take(), mark, 64);
      for (void* b : held)
        for (int i = 0; i < 64; ++i)
          if (static_cast<unsigned char*>(b)[i] != mark) {
            ++clobbered;
            break;
          }
      for (void* b : held) pool.give(b);
    }
  };
  std::thread a(work, 0xA5), b(work, 0x5A);
  a.join();
  b.join();
  EXPECT_EQ(clobbered.load(), 0);
}

}  // namespace
}  // namespace ls::test
