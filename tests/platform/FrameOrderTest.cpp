// The frame's order of updates: type by type (rank, then name), each type's components in
// hierarchy order, with the lists kept as components and objects change between and during
// frames; and the physics step's hooks in hierarchy order across types.
#include "app/Runner.h"
#include "platform/core/Reflection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace ls::test {
namespace {

struct Call {
  const Component* who;
  char hook;  // 'u' update, 'p' physics step
  bool operator==(const Call& o) const { return who == o.who && hook == o.hook; }
};
// Shown as the component's type and object, told apart by their place in memory.
void PrintTo(const Call& c, std::ostream* os) {
  *os << c.hook << ":" << c.who->type().name << "@" << c.who->gameObject().path() << "#"
      << (reinterpret_cast<std::uintptr_t>(c.who) >> 4 & 0xfff);
}
std::vector<Call>& calls() {
  static std::vector<Call> c;
  return c;
}

// Spies of four ranks and names; A and B also step with the physics.
class OrderSpyA : public Component {
 public:
  static void reflect(TypeBuilder<OrderSpyA>&) {}
  void onUpdate() override { calls().push_back({this, 'u'}); }
  void onPhysicsStep() override { calls().push_back({this, 'p'}); }
};
// Takes A's onUpdate without overriding it: it still has a loop, of its own type.
class OrderSpyASub : public OrderSpyA {
 public:
  static void reflect(TypeBuilder<OrderSpyASub>&) {}
};
class OrderSpyB : public Component {
 public:
  static void reflect(TypeBuilder<OrderSpyB>&) {}
  void onUpdate() override { calls().push_back({this, 'u'}); }
  void onPhysicsStep() override { calls().push_back({this, 'p'}); }
};
class OrderSpyEarly : public Component {
 public:
  static void reflect(TypeBuilder<OrderSpyEarly>& t) { t.updateRank(-1); }
  void onUpdate() override { calls().push_back({this, 'u'}); }
};
class OrderSpyLate : public Component {
 public:
  static void reflect(TypeBuilder<OrderSpyLate>& t) { t.updateRank(1); }
  void onUpdate() override { calls().push_back({this, 'u'}); }
};
// No per-frame hook: no list, no loop.
class OrderIdle : public Component {
 public:
  static void reflect(TypeBuilder<OrderIdle>&) {}
  void onStart() override {}
};
LS_REGISTER_COMPONENT(OrderSpyA);
LS_REGISTER_COMPONENT(OrderSpyASub);
LS_REGISTER_COMPONENT(OrderSpyB);
LS_REGISTER_COMPONENT(OrderSpyEarly);
LS_REGISTER_COMPONENT(OrderSpyLate);
LS_REGISTER_COMPONENT(OrderIdle);

// The frame's type order, as Component.h writes it down.
const std::vector<const TypeInfo*>& typeOrder() {
  static const std::vector<const TypeInfo*> order{&typeInfoOf<OrderSpyEarly>(), &typeInfoOf<OrderSpyA>(),
                                                   &typeInfoOf<OrderSpyASub>(), &typeInfoOf<OrderSpyB>(),
                                                   &typeInfoOf<OrderSpyLate>()};
  return order;
}

void walk(GameObject* o, std::vector<Component*>& out) {
  if (!o->activeInHierarchy()) return;
  for (auto& c : o->components())
    if (c->enabled()) out.push_back(c.get());
  for (GameObject* ch : o->children()) walk(ch, out);
}

// What the next frame's passes must call, worked out from the hierarchy as it stands: every
// enabled component of an active object (those not started yet start before the passes).
std::vector<Call> expectedUpdates(Engine& eng) {
  std::vector<Component*> all;
  for (GameObject* r : eng.roots()) walk(r, all);
  std::vector<Call> out;
  for (const TypeInfo* t : typeOrder())
    for (Component* c : all)
      if (&c->type() == t) out.push_back({c, 'u'});
  return out;
}
std::vector<Call> expectedStep(Engine& eng) {
  std::vector<Component*> all;
  for (GameObject* r : eng.roots()) walk(r, all);
  std::vector<Call> out;
  for (Component* c : all)
    if (dynamic_cast<OrderSpyA*>(c) || dynamic_cast<OrderSpyB*>(c)) out.push_back({c, 'p'});
  return out;
}

class FrameOrder : public ::testing::Test {
 protected:
  void SetUp() override { calls().clear(); }
  Runner run;
  Engine& eng = run.engine();

  std::vector<Call> updatesOfOneFrame() {
    calls().clear();
    run.frames(1);
    std::vector<Call> u;
    for (const Call& c : calls())
      if (c.hook == 'u') u.push_back(c);
    return u;
  }
};

TEST_F(FrameOrder, TypesGoInRankThenNameOrderEachInHierarchyOrder) {
  GameObject* r1 = eng.createObject("R1");
  GameObject* r2 = eng.createObject("R2");
  GameObject* c = eng.createObject("C", r1);
  auto* late = r1->addComponent<OrderSpyLate>();
  auto* b1 = r1->addComponent<OrderSpyB>();
  auto* a1 = r1->addComponent<OrderSpyA>();
  auto* a2 = r1->addComponent<OrderSpyA>();  // two of a type on one object: in their order
  auto* sub = c->addComponent<OrderSpyASub>();
  auto* a3 = c->addComponent<OrderSpyA>();
  auto* b2 = r2->addComponent<OrderSpyB>();
  auto* early = r2->addComponent<OrderSpyEarly>();
  r2->addComponent<OrderIdle>();
  EXPECT_EQ(updatesOfOneFrame(), (std::vector<Call>{{early, 'u'},
                                                    {a1, 'u'},
                                                    {a2, 'u'},
                                                    {a3, 'u'},
                                                    {sub, 'u'},
                                                    {b1, 'u'},
                                                    {b2, 'u'},
                                                    {late, 'u'}}));
  EXPECT_EQ(typeInfoOf<OrderIdle>().updateLoop, nullptr);
}

// A component of the earliest type that changes a later one during the pass.
class PassChanger : public Component {
 public:
  static void reflect(TypeBuilder<PassChanger>& t) { t.updateRank(-2); }
  std::function<void()> act;
  void onUpdate() override {
    if (act) std::exchange(act, nullptr)();
  }
};
LS_REGISTER_COMPONENT(PassChanger);

TEST_F(FrameOrder, ChangesDuringThePassTakeTheirPlaceFromTheNextFrame) {
  GameObject* first = eng.createObject("First");
  GameObject* second = eng.createObject("Second");
  GameObject* third = eng.createObject("Third");
  GameObject* other = eng.createObject("Other");
  auto* a1 = first->addComponent<OrderSpyA>();
  auto* a2 = second->addComponent<OrderSpyA>();
  auto* a3 = third->addComponent<OrderSpyA>();
  auto* idleA = other->addComponent<OrderSpyA>();
  auto* changer = eng.createObject("Changer")->addComponent<PassChanger>();
  idleA->setEnabled(false);
  run.frames(1);  // everything started

  struct Case {
    const char* what;
    std::function<void()> act, undo;
    std::vector<Component*> thisFrame, nextFrame;
  };
  std::vector<Case> cases{
      {"a later component switched off is passed over", [&] { a2->setEnabled(false); },
       [&] { a2->setEnabled(true); }, {a1, a3}, {a1, a3}},
      {"its object switched off, and on again before its turn: still updated",
       [&] { second->setActive(false), second->setActive(true); }, {}, {a1, a2, a3}, {a1, a2, a3}},
      {"one switched on waits for the next frame", [&] { idleA->setEnabled(true); },
       [&] { idleA->setEnabled(false); }, {a1, a2, a3}, {a1, a2, a3, idleA}},
      {"a destroyed object is updated until the removals", [&] { eng.destroy(third); }, {}, {a1, a2, a3}, {a1, a2}},
      {"a moved object keeps its place this frame", [&] { first->setParent(second); }, {}, {a1, a2}, {a2, a1}},
  };
  for (auto& c : cases) {
    changer->act = c.act;
    std::vector<Call> want, next;
    for (Component* x : c.thisFrame) want.push_back({x, 'u'});
    for (Component* x : c.nextFrame) next.push_back({x, 'u'});
    EXPECT_EQ(updatesOfOneFrame(), want) << c.what;
    EXPECT_EQ(updatesOfOneFrame(), next) << c.what;
    if (c.undo) c.undo();
  }
}

TEST_F(FrameOrder, AKeptObjectUpdatesOnAcrossASceneChangeAndTheNewSceneJoinsInOrder) {
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [
      {"name": "Music", "keepOnLoad": true, "components": [{"type": "OrderSpyB"}]},
      {"name": "Menu", "components": [{"type": "OrderSpyA"}]}]})", "one").ok());
  auto* music = eng.findPath("Music")->getComponent<OrderSpyB>();
  EXPECT_EQ(updatesOfOneFrame(), (std::vector<Call>{{eng.findPath("Menu")->getComponent<OrderSpyA>(), 'u'}, {music, 'u'}}));
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [
      {"name": "Game", "components": [{"type": "OrderSpyB"}, {"type": "OrderSpyA"}],
       "children": [{"name": "Child", "components": [{"type": "OrderSpyA"}]}]}]})", "two").ok());
  GameObject* game = eng.findPath("Game");
  EXPECT_EQ(updatesOfOneFrame(), (std::vector<Call>{{game->getComponent<OrderSpyA>(), 'u'},
                                                    {game->find("Child")->getComponent<OrderSpyA>(), 'u'},
                                                    {music, 'u'},
                                                    {game->getComponent<OrderSpyB>(), 'u'}}));
}

// Random changes between frames, many frames: each frame's calls are the ones the hierarchy as it
// stands gives, however the lists got there (few or many joining at once, long sibling lists,
// moves, activity, enabling, removal, copies).
TEST_F(FrameOrder, ListsKeptThroughRandomChangesMatchTheHierarchy) {
  std::mt19937 rng(18);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  std::vector<Ref<GameObject>> objects;
  auto live = [&] {
    std::vector<GameObject*> out;
    for (auto& r : objects)
      if (r && !r->destroyPending()) out.push_back(r.get());
    return out;
  };
  auto addComponents = [&](GameObject* o) {
    for (int k = static_cast<int>(pick(3)); k > 0; --k) switch (pick(6)) {
        case 0: o->addComponent<OrderSpyA>(); break;
        case 1: o->addComponent<OrderSpyASub>(); break;
        case 2: o->addComponent<OrderSpyB>(); break;
        case 3: o->addComponent<OrderSpyEarly>(); break;
        case 4: o->addComponent<OrderSpyLate>(); break;
        default: o->addComponent<OrderIdle>(); break;
      }
  };
  auto create = [&] {
    auto all = live();
    // Some parents gather long lists of children.
    GameObject* parent = all.empty() || pick(4) == 0 ? nullptr : all[pick(std::min<std::size_t>(all.size(), 6))];
    GameObject* o = eng.createObject("O", parent);
    if (pick(8) == 0) o->setActive(false);
    addComponents(o);
    objects.emplace_back(o);
  };
  for (int i = 0; i < 60; ++i) create();

  int checkedSteps = 0;
  for (int frame = 0; frame < 400; ++frame) {
    const int changes = frame % 50 == 0 ? 80 : static_cast<int>(pick(4));
    for (int k = 0; k < changes; ++k) {
      auto all = live();
      if (all.empty() || pick(10) < 2) {
        create();
        continue;
      }
      GameObject* o = all[pick(all.size())];
      switch (pick(9)) {
        case 0: o->setActive(!o->activeSelf()); break;
        case 1:
          if (!o->components().empty()) {
            Component* c = o->components()[pick(o->components().size())].get();
            c->setEnabled(!c->enabled());
          }
          break;
        case 2: {
          GameObject* to = pick(3) == 0 ? nullptr : all[pick(all.size())];
          if (to != o && !(to && to->isChildOf(o))) o->setParent(to);
          break;
        }
        case 3: o->setSiblingIndex(pick(o->parent() ? o->parent()->childCount() + 1 : 1)); break;
        case 4:
          if (pick(3) == 0) eng.destroy(o);
          break;
        case 5:
          if (!o->components().empty() && pick(2) == 0) eng.destroy(o->components()[pick(o->components().size())].get());
          break;
        case 6: objects.emplace_back(eng.instantiate(*o, pick(2) ? o->parent() : nullptr)); break;
        case 7: addComponents(o); break;
        default: break;
      }
    }
    auto want = expectedUpdates(eng);
    auto step = expectedStep(eng);
    calls().clear();
    run.frames(1);
    std::vector<Call> updates;
    std::vector<Call> steps;
    for (const Call& c : calls()) (c.hook == 'u' ? updates : steps).push_back(c);
    ASSERT_EQ(updates, want) << "frame " << frame;
    // 0..n physics steps a frame, each in hierarchy order across the types.
    if (step.empty()) {
      ASSERT_TRUE(steps.empty()) << "frame " << frame;
      continue;
    }
    ASSERT_EQ(steps.size() % step.size(), 0u) << "frame " << frame;
    for (std::size_t s = 0; s < steps.size(); s += step.size()) {
      ASSERT_TRUE(std::equal(step.begin(), step.end(), steps.begin() + static_cast<std::ptrdiff_t>(s)))
          << "frame " << frame;
      ++checkedSteps;
    }
  }
  EXPECT_GT(checkedSteps, 100);
}

}  // namespace
}  // namespace ls::test
