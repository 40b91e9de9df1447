// Tag look-ups come from an index kept as tags change and objects come and go: they must find what
// a walk of the active hierarchy finds, in its order, after every kind of change.
#include "app/Runner.h"

#include <gtest/gtest.h>

#include <functional>

namespace ls::test {
namespace {

// What the look-ups must agree with: the active objects with the tag, in hierarchy order.
std::vector<GameObject*> walked(Engine& e, const std::string& tag) {
  // The reference answer. It is recomputed from the hierarchy on each call and reads nothing from
  // the index, so a stale index entry cannot hide in both results.
  std::vector<GameObject*> out;
  // A lambda cannot name itself, so it is handed to itself as `self` to recurse.
  auto walk = [&](auto& self, GameObject* o) -> void {
    // An inactive object ends the descent, since nothing below it can be active in the hierarchy.
    if (!o->activeInHierarchy()) return;
    // An object pending destruction is left out, but the walk still goes on into its children.
    if (o->compareTag(tag) && !o->destroyPending()) out.push_back(o);
    for (GameObject* c : o->children()) self(self, c);
  };
  for (GameObject* r : e.roots()) walk(walk, r);
  return out;
}

TEST(TagIndex, AgreesWithAWalkOfTheActiveHierarchyAfterEveryChange) {
  Runner run;
  Engine& e = run.engine();
  GameObject* level = e.createObject("Level");
  GameObject* a = e.createObject("A", level);
  GameObject* b = e.createObject("B", level);
  GameObject* c = e.createObject("C");
  GameObject* deep = e.createObject("Deep", b);
  for (GameObject* g : {a, b, c, deep}) g->setTag("Coin");
  // Each change acts on what the earlier ones left behind, so the order of the steps matters. At
  // first the walk gives A, B, Deep, C. After C moves to the front of Level it gives C, A, B,
  // Deep, and once A is retagged, C, B, Deep.
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"as made", [] {}},
      {"a parent switched off", [&] { level->setActive(false); }},
      {"and on again", [&] { level->setActive(true); }},
      {"moved before its old elder", [&] { c->setParent(level); c->setSiblingIndex(0); }},
      {"retagged", [&] { a->setTag("Gem"); }},
      {"untagged", [&] { deep->setTag(""); }},
      {"tagged again", [&] { deep->setTag("Coin"); }},
      {"the first one retagged", [&] { c->setTag("Gem"); }},
      {"and back", [&] { c->setTag("Coin"); }},
      {"a copy", [&] { e.instantiate(*b); }},
      {"the first one destroyed, pending", [&] { e.destroy(c); }},
      {"destroyed, pending", [&] { e.destroy(b); }},
      {"destroyed, gone", [&] { e.frame(); }},
      {"a new root", [&] { e.createObject("Late")->setTag("Coin"); }},
  };
  for (auto& s : steps) {
    s.change();
    auto expected = walked(e, "Coin");
    EXPECT_EQ(e.findAllWithTag("Coin"), expected) << s.what;
    EXPECT_EQ(e.findWithTag("Coin"), expected.empty() ? nullptr : expected.front()) << s.what;
  }
  // A kept the "Gem" it was given midway. C also held it for one step, so finding A shows that C's
  // short-lived entry is gone.
  EXPECT_EQ(e.findWithTag("Gem"), a);
  EXPECT_EQ(e.findWithTag("Nothing"), nullptr);
  EXPECT_EQ(e.findAllWithTag("Untagged").size(), 0u) << "the default tag is not indexed";
}

TEST(TagIndex, ForgetsTheObjectsOfASceneThatWasUnloaded) {
  Runner run;
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [{"name": "P", "tag": "Player"}]})", "one").ok());
  ASSERT_NE(run.engine().findWithTag("Player"), nullptr);
  // The second scene has no tagged object, so a hit here could only be a leftover of the first.
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [{"name": "Q"}]})", "two").ok());
  EXPECT_EQ(run.engine().findWithTag("Player"), nullptr);
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [{"name": "R", "tag": "Player"}]})", "three").ok());
  ASSERT_NE(run.engine().findWithTag("Player"), nullptr);
  EXPECT_EQ(run.engine().findWithTag("Player")->name(), "R");
}

}  // namespace
}  // namespace ls::test
