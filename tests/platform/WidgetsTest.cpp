// UI widgets: the rules the game relies on for images, sliders, dropdowns, rectangles, grids, the
// event system's focus, the main camera and shared materials.
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/core/NumberText.h"
#include "platform/ui/Text.h"
#include "tests/platform/Spy.h"
#include "tests/platform/WidgetContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ls::test {
namespace {

// Common ground for the widget tests: a runner whose assets come from a temporary content folder,
// and helpers to load a scene or set one field. The members must stay in this order, as the runner
// is built from the folder's options and `eng` refers into the runner.
class Widgets : public ::testing::Test {
 protected:
  // Some tests compare the whole journal, so entries left by an earlier test must not show up in
  // it.
  void SetUp() override { journal().clear(); }
  // A failed ASSERT leaves only this helper. The test is marked as failed but runs on with
  // whatever was loaded.
  void load(const std::string& json) {
    auto r = run.loadSceneJson(json);
    ASSERT_TRUE(r.ok()) << errorsOf(r);
  }
  // Set a field as a scenario script does: parsed from its text.
  void setField(Component& c, const std::string& field, const std::string& text) {
    // The field is found by name in the component's type, and its own parser then writes to its
    // address inside this component.
    const FieldInfo* f = c.type().field(field);
    ASSERT_NE(f, nullptr) << field;
    std::string err;
    ASSERT_TRUE(f->type->parse(f->address(&c), text, eng, err)) << err;
  }
  WidgetContent content;
  Runner run{content.options()};
  Engine& eng = run.engine();
};

// ---- image ----

struct FillCase {
  // `given` is what is asked for, `kept` what the image must hold afterwards.
  float given;
  float kept;
};

TEST_F(Widgets, ImageFillStaysWithinZeroAndOneFromCodeSceneAndScripts) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One value below the range, one inside, one above, and NaN, which counts as 0.
  for (FillCase c : {FillCase{-0.5f, 0}, FillCase{0.25f, 0.25f}, FillCase{1.7f, 1}, FillCase{nan, 0}}) {
    SCOPED_TRACE(c.given);
    GameObject* g = eng.createObject("Bar");
    auto* im = g->addComponent<Image>();
    im->setFillAmount(c.given);
    EXPECT_FLOAT_EQ(im->fillAmount(), c.kept);
    // JSON has no way to write NaN, so that case is tried from code only. The others are also set
    // as a script would do it and read from a scene, and must come out the same each way.
    if (!std::isnan(c.given)) {
      setField(*im, "fillAmount", formatNumber(c.given));
      EXPECT_FLOAT_EQ(im->fillAmount(), c.kept);
      load(R"({"objects": [{"name": "Bar", "components": [{"type": "Image", "fillAmount": )" + formatNumber(c.given) +
           "}]}]}");
      EXPECT_FLOAT_EQ(run.get<Image>("Bar")->fillAmount(), c.kept);
    }
  }
}

TEST_F(Widgets, ImageReadsItsSpriteAndColourAndAMissingPictureIsASceneError) {
  load(R"({"objects": [{"name": "Icon", "components": [{"type": "Image", "sprite": "Images/cat", "color": "#ff000080"}]}]})");
  auto* im = run.get<Image>("Icon");
  ASSERT_TRUE(im->sprite);
  // The name is the last part of the resource path. The width of 32 comes from the header of the
  // picture that WidgetContent writes.
  EXPECT_EQ(im->sprite->name, "cat");
  EXPECT_EQ(im->sprite->width, 32);
  // The last two hex digits are the opacity: 80 is 128 of 255, about half.
  EXPECT_EQ(im->color, Color(1, 0, 0, 128.0f / 255.0f));
  EXPECT_EQ(im->materialColor(), Color::white());  // the default material

  // Loaded directly, because load() would report the expected failure as a failure of the test.
  // The message leads with the place in the scene: first object, first component, its sprite.
  auto bad = run.loadSceneJson(R"({"objects": [{"name": "Icon", "components": [{"type": "Image", "sprite": "Images/dog"}]}]})");
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(errorsOf(bad).find("/objects/0/components/0/sprite: no picture at resource path \"Images/dog\""), std::string::npos)
      << errorsOf(bad);
}

// ---- slider ----

struct SliderCase {
  float min, max;
  bool whole;
  float given, kept;
};

TEST_F(Widgets, SliderValueStaysInItsRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A whole-number slider rounds before it keeps a value: 2.6 gives 3, while 2.5 lies halfway and
  // goes to the even 2. NaN falls back to the lower end, here 2.
  for (SliderCase c : {SliderCase{0, 1, false, 1.5f, 1}, SliderCase{0, 1, false, -1, 0}, SliderCase{0, 1, false, 0.3f, 0.3f},
                       SliderCase{1, 4, true, 2.6f, 3}, SliderCase{1, 4, true, 2.5f, 2}, SliderCase{1, 4, true, 9, 4},
                       SliderCase{2, 10, false, nan, 2}}) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.whole ? " whole " : " ") << c.given);
    auto* s = eng.createObject("S")->addComponent<Slider>();
    // The range and the rounding are set first, so that setValue() is judged by the rules of its
    // own case.
    s->setMinValue(c.min);
    s->setMaxValue(c.max);
    s->setWholeNumbers(c.whole);
    s->setValue(c.given);
    EXPECT_FLOAT_EQ(s->value(), c.kept);
  }
}

TEST_F(Widgets, SliderFollowsItsRangeAndASceneValueOutsideIt) {
  load(R"({"objects": [{"name": "S", "components": [{"type": "Slider", "minValue": 0, "maxValue": 100, "value": 250}]}]})");
  auto* s = run.get<Slider>("S");
  // The scene asks for 250 in a range of 0 to 100, which loads as 100 and is not an error.
  EXPECT_FLOAT_EQ(s->value(), 100);
  // Narrowing the range pulls the value along to 40, which is then the full length of the slider.
  // A quarter of 0 to 40 is 10.
  s->setMaxValue(40);
  EXPECT_FLOAT_EQ(s->value(), 40);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 1);
  s->setNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(s->value(), 10);
}

TEST_F(Widgets, SliderChangesRunTheSceneBindingsWithTheNewValueThenTheListeners) {
  load(R"({"objects": [
    {"name": "Counter", "components": [{"type": "SpyTarget"}]},
    {"name": "Players", "components": [{"type": "Slider", "minValue": 1, "maxValue": 4, "wholeNumbers": true,
      "onValueChanged": [{"target": "Counter", "component": "SpyTarget", "op": "Add"}]}]}]})");
  auto* s = run.get<Slider>("Players");
  GameObject* listener = eng.createObject("Listener");
  std::vector<float> heard;
  s->valueChanged.add(*listener, [&](float v) { heard.push_back(v); });
  // Five of the six calls from here on move the value or try to, but only three may be heard: 3, 2
  // and 1. The silent change to 4 is not reported, yet it counts, so the 2 after it is a change.
  s->setValue(3);
  s->setValue(3.2f);  // rounds to 3: no change, no call
  s->setValueWithoutNotify(4);
  s->setValue(2);
  s->setMaxValue(1);  // the range pushes the value down: a change too
  s->setMaxValue(4);  // the value stays
  // The scene's binding and the listener added in code each get every change exactly once, with
  // the new value.
  EXPECT_EQ(journal(), (std::vector<std::string>{"Counter.Add 3", "Counter.Add 2", "Counter.Add 1"}));
  EXPECT_EQ(heard, (std::vector<float>{3, 2, 1}));
}

// One binding that must be refused: `name` becomes part of the test's name, `binding` is its JSON,
// and `message` is a piece of the expected error.
struct BadBinding {
  const char* name;
  const char* binding;
  const char* message;
};

// A widget's binding list, read from `scene` followed by the binding, is refused with its message.
class RefusedBinding : public Widgets, public ::testing::WithParamInterface<BadBinding> {
 protected:
  // `scene` must break off inside an open binding list. The text added after the binding closes
  // that list, the component, the component list, the object, the object list and the scene, in
  // that order.
  void expectRefused(const std::string& scene) {
    auto r = run.loadSceneJson(scene + GetParam().binding + "]}]}]}");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(errorsOf(r).find(GetParam().message), std::string::npos) << errorsOf(r);
  }
};

// A class of its own, because each TEST_P of a suite runs with all the values given to that suite.
// Sliders and buttons have different scenes and messages, so they must not share one.
class BadValueBinding : public RefusedBinding {};

TEST_P(BadValueBinding, IsRefusedWithTheSceneFile) {
  expectRefused(R"({"objects": [{"name": "Counter", "components": [{"type": "SpyTarget"}]},
    {"name": "S", "components": [{"type": "Slider", "onValueChanged": [)");
}

// One row each for an operation that takes no value, one that does not exist, and a target without
// the component. S is the second object of the scene, hence "/objects/1", and it carries only a
// Slider. The lambda names each test after its row, so the names must differ and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BadValueBinding,
    ::testing::Values(
        BadBinding{"NoArgument", R"({"target": "Counter", "component": "SpyTarget", "op": "Ping"})",
                   "/objects/1/components/0/onValueChanged/0: SpyTarget.Ping takes 0 argument(s); a value binding passes the new value"},
        BadBinding{"MissingOperation", R"({"target": "Counter", "component": "SpyTarget", "op": "Pong"})",
                   "onValueChanged/0: SpyTarget has no operation \"Pong\""},
        BadBinding{"ComponentNotOnTarget", R"({"target": "S", "component": "SpyTarget", "op": "Add"})",
                   "onValueChanged/0: object \"S\" has no SpyTarget component"}),
    [](const auto& info) { return info.param.name; });

// ---- button ----

TEST_F(Widgets, ButtonBindingOnTheObjectItselfHidesAndShowsItInOrderWithTheOthers) {
  // The larger picture of a quiz closes on a click on it; another button opens it again.
  load(R"({"objects": [
    {"name": "Counter", "components": [{"type": "SpyTarget"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Picture", "components": [{"type": "Button", "onClick": [
        {"target": "Counter", "component": "SpyTarget", "op": "Ping"},
        {"target": "Canvas/Picture", "component": "GameObject", "op": "SetActive", "arg": false},
        {"target": "Counter", "component": "SpyTarget", "op": "Ping"}]}]},
      {"name": "Open", "components": [{"type": "Button", "onClick": [
        {"target": "Canvas/Picture", "component": "GameObject", "op": "SetActive", "arg": true}]}]}]}]})");
  // Found while it is still shown, and the same pointer is used after the click has hidden it.
  GameObject* picture = run.find("Canvas/Picture");
  run.get<Button>("Canvas/Picture")->click();
  EXPECT_FALSE(picture->activeSelf());
  // The bindings after the one that hid their own button still run, as the list was when clicked.
  EXPECT_EQ(journal(), (std::vector<std::string>{"Counter.Ping", "Counter.Ping"}));
  // The second button lies outside the picture, so it can still be clicked while the picture is
  // hidden.
  run.get<Button>("Canvas/Open")->click();
  EXPECT_TRUE(picture->activeSelf());
}

// Kept apart from the value bindings, so that its rows run against the button scene only.
class BadButtonBinding : public RefusedBinding {};

TEST_P(BadButtonBinding, IsRefusedWithTheSceneFile) {
  expectRefused(R"({"objects": [{"name": "Panel"},
    {"name": "B", "components": [{"type": "Button", "onClick": [)");
}

// A binding may name "GameObject" where a component would stand, but then only SetActive with a
// real boolean is accepted. The text "false" is refused, not converted, just like an argument that
// is left out.
INSTANTIATE_TEST_SUITE_P(
    OnTheObjectItself, BadButtonBinding,
    ::testing::Values(
        BadBinding{"OtherOperation", R"({"target": "Panel", "component": "GameObject", "op": "Destroy", "arg": true})",
                   "onClick/0: GameObject has no operation \"Destroy\": a binding on the object itself can only SetActive"},
        BadBinding{"NoArgument", R"({"target": "Panel", "component": "GameObject", "op": "SetActive"})",
                   "onClick/0: GameObject.SetActive takes true or false, the binding gives"},
        BadBinding{"TextArgument", R"({"target": "Panel", "component": "GameObject", "op": "SetActive", "arg": "false"})",
                   "onClick/0: GameObject.SetActive takes true or false, the binding gives"}),
    [](const auto& info) { return info.param.name; });

// ---- dropdown ----

TEST_F(Widgets, DropdownKeepsItsSelectionWithinItsOptionsAndShowsItInTheCaption) {
  load(R"({"objects": [{"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "List", "components": [{"type": "Dropdown", "options": ["a", "b"], "value": 7, "captionText": "HUD/List/Label"}],
     "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]}]})");
  auto* d = run.get<Dropdown>("HUD/List");
  Text* caption = run.get<Text>("HUD/List/Label");
  // With two options the last index is 1, so the 7 becomes 1 and the caption shows "b".
  EXPECT_EQ(d->value(), 1);  // the scene's 7 lies past its two options
  EXPECT_EQ(caption->text, "b");

  // An empty list has no valid index. The value rests at 0, the caption is empty, and setting 3
  // changes nothing.
  d->ClearOptions();
  EXPECT_EQ(d->value(), 0);
  EXPECT_EQ(caption->text, "");
  d->setValue(3);
  EXPECT_EQ(d->value(), 0);  // still no options

  d->AddOptions({"Go to the kitchen", "Feed the cat", "Sleep"});
  // The value was already 0, but the caption must still be brought up to date now that there is an
  // option to show.
  EXPECT_EQ(caption->text, "Go to the kitchen");
  d->setValue(d->value() + 1);
  EXPECT_EQ(caption->text, "Feed the cat");
  // Both ends clamp and do not wrap: -4 gives the first option and 99 the last of three, index 2.
  d->setValue(-4);
  EXPECT_EQ(d->value(), 0);
  d->setValue(99);
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(caption->text, "Sleep");
}

TEST_F(Widgets, DropdownNotifiesOnceForEachChangeOfItsSelection) {
  load(R"({"objects": [{"name": "Counter", "components": [{"type": "SpyTarget"}]},
    {"name": "List", "components": [{"type": "Dropdown", "options": ["a", "b", "c"],
      "onValueChanged": [{"target": "Counter", "component": "SpyTarget", "op": "Add"}]}]}]})");
  auto* d = run.get<Dropdown>("List");
  std::vector<int> heard;
  d->valueChanged.add(*run.find("Counter"), [&](int v) { heard.push_back(v); });
  // Setting 2 and 0 are changes and are reported. The 5 in between is clamped to 2, which is
  // already selected. Scene binding and listener must agree on this.
  d->setValue(2);
  d->setValue(5);  // clamps to 2 again: no change
  d->setValue(0);
  EXPECT_EQ(journal(), (std::vector<std::string>{"Counter.Add 2", "Counter.Add 0"}));
  EXPECT_EQ(heard, (std::vector<int>{2, 0}));
}

TEST_F(Widgets, DropdownListOpensOnlyWhenAPersonCouldUseItAndClosesWhenHidden) {
  load(R"({"objects": [{"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "List", "components": [{"type": "Dropdown", "options": ["a"]}]}]}]})");
  auto* d = run.get<Dropdown>("HUD/List");
  // First the plain case, open and close, so that the refusals below can only come from what is
  // switched off.
  d->Show();
  EXPECT_TRUE(d->isExpanded());
  d->Hide();
  EXPECT_FALSE(d->isExpanded());

  d->interactable = false;
  d->Show();
  EXPECT_FALSE(d->isExpanded());
  // Made usable again first, so the disabled canvas is the only thing in the way and the reason
  // given must name it.
  d->interactable = true;
  run.get<Canvas>("HUD")->setEnabled(false);
  std::string why;
  EXPECT_FALSE(d->canBeUsed(&why));
  EXPECT_EQ(why, "its canvas HUD is disabled");
  d->Show();
  EXPECT_FALSE(d->isExpanded());

  run.get<Canvas>("HUD")->setEnabled(true);
  // The list has to be open before its object is hidden, or the last check would prove nothing.
  d->Show();
  run.find("HUD/List")->setActive(false);  // hiding the widget closes its list
  EXPECT_FALSE(d->isExpanded());
}

// ---- rectangles and grids ----

TEST_F(Widgets, RectCornersAnchoredPositionAndTheObjectsPositionAgree) {
  load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}], "children": [
      {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
        "pivot": [0, 1], "sizeDelta": [40, 20]}]}]},
    {"name": "Picture", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
      "sizeDelta": [0, 0]}]}]}]})");
  // Pinned to the panel's upper-left corner: the anchors' point is (-100, 50) in the panel.
  auto* corner = run.get<RectTransform>("Canvas/Panel/Corner");
  // From the anchors' point (-100, 50), 10 to the right and 5 down is (-90, 45). The pivot is the
  // rectangle's own upper-left corner, so with a size of 40 by 20 its lower-left corner lies at
  // (10, -25) and its upper-right at (50, -5), both counted from the anchors.
  corner->setAnchoredPosition({10, -5});
  EXPECT_EQ(run.find("Canvas/Panel/Corner")->localPosition(), Vec3(-90, 45, 0));
  EXPECT_EQ(corner->offsetMin(), Vec2(10, -25));
  EXPECT_EQ(corner->offsetMax(), Vec2(50, -5));
  // The other way round: putting the object exactly on the anchors' point must read back as an
  // anchored position of zero.
  run.find("Canvas/Panel/Corner")->setLocalPosition({-100, 50, 0});
  EXPECT_EQ(corner->anchoredPosition(), Vec2(0, 0));

  // Stretched over the screen (1280 x 720): moving the corners out grows it on every side.
  auto* pic = run.get<RectTransform>("Canvas/Picture");
  // With the anchors in opposite corners, sizeDelta is what is added to the parent's size, so zero
  // means exactly as large as the canvas.
  EXPECT_EQ(pic->size(), Vec2(1280, 720));
  // Corners 30 out on every side make a sizeDelta of 60 by 60, so the size is 1280 + 60 by 720 +
  // 60. The centre does not move, as both corners went equally far.
  pic->setOffsetMin({-30, -30});
  pic->setOffsetMax({30, 30});
  EXPECT_EQ(pic->sizeDelta, Vec2(60, 60));
  EXPECT_EQ(pic->anchoredPosition(), Vec2(0, 0));
  EXPECT_EQ(pic->offsetMin(), Vec2(-30, -30));
  EXPECT_EQ(pic->size(), Vec2(1340, 780));
  // Setting one corner has to change both size and position, or the opposite corner would move
  // along.
  pic->setOffsetMax({0, 0});  // the lower-left corner stays
  EXPECT_EQ(pic->offsetMin(), Vec2(-30, -30));
  EXPECT_EQ(pic->offsetMax(), Vec2(0, 0));
}

// `count` is the number given with the constraint, `children` how many cells are to be placed, and
// `columns` the expected answer.
struct ColumnsCase {
  GridConstraint constraint;
  int count;
  std::size_t children;
  int columns;
};

TEST_F(Widgets, GridColumnsFollowTheConstraint) {
  GameObject* g = eng.createObject("Grid");
  g->addComponent<RectTransform>()->sizeDelta = {350, 200};
  auto* grid = g->addComponent<GridLayoutGroup>();
  grid->cellSize = {100, 50};
  grid->spacing = {20, 5};
  // Two fixed rows for 5 children need 3 columns, rounded up. A flexible grid fits as many as the
  // width of 350 holds: three cells and two gaps take 340, while four cells would take 460. No
  // children, or a fixed count of 0, still gives 1 column, never 0.
  for (ColumnsCase c : {ColumnsCase{GridConstraint::FixedColumnCount, 3, 10, 3}, ColumnsCase{GridConstraint::FixedRowCount, 2, 5, 3},
                        ColumnsCase{GridConstraint::FixedRowCount, 4, 0, 1}, ColumnsCase{GridConstraint::Flexible, 0, 10, 3},
                        ColumnsCase{GridConstraint::FixedColumnCount, 0, 4, 1}}) {
    grid->constraint = c.constraint;
    grid->constraintCount = c.count;
    EXPECT_EQ(grid->columnCount(c.children), c.columns) << static_cast<int>(c.constraint) << " " << c.count;
  }
}

TEST_F(Widgets, GridPlacesItsShownChildrenRowByRowFromTheUpperLeft) {
  load(R"({"objects": [{"name": "Grid", "components": [{"type": "RectTransform", "sizeDelta": [400, 300]},
      {"type": "GridLayoutGroup", "cellSize": [100, 50], "spacing": [10, 5], "constraint": "FixedColumnCount", "constraintCount": 3}],
    "children": [
      {"name": "A", "components": [{"type": "RectTransform"}]}, {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}]},
      {"name": "B", "components": [{"type": "RectTransform"}]}, {"name": "C", "components": [{"type": "RectTransform"}]},
      {"name": "D", "components": [{"type": "RectTransform"}]}]}]})");
  // The children are placed when a frame runs, not while the scene is loading.
  run.frames(1);
  auto at = [&](const char* name) { return run.get<RectTransform>(std::string("Grid/") + name); };
  // Positions are those of the cells' centres, counted from the grid's upper-left corner: half a
  // cell of 100 by 50 gives (50, -25). Each further column adds 100 + 10, and each row goes down
  // by 50 + 5. The hidden child takes no cell, so B comes right after A.
  EXPECT_EQ(at("A")->anchoredPosition(), Vec2(50, -25));
  EXPECT_EQ(at("B")->anchoredPosition(), Vec2(160, -25));
  EXPECT_EQ(at("C")->anchoredPosition(), Vec2(270, -25));
  EXPECT_EQ(at("D")->anchoredPosition(), Vec2(50, -80));  // second row
  EXPECT_EQ(at("D")->sizeDelta, Vec2(100, 50));
  // The grid is 400 by 300, so its upper-left corner is at (-200, 150) from the centre. Adding
  // (50, -80) gives (-150, 70).
  EXPECT_EQ(run.find("Grid/D")->localPosition(), Vec3(-150, 70, 0));  // from the grid's centre

  // It stands between A and B in the hierarchy, so it takes the second cell and all later ones
  // move on by one. C starts the second row and D follows it at x = 160.
  run.find("Grid/Hidden")->setActive(true);  // a shown child joins at its place
  run.frames(1);
  EXPECT_EQ(at("Hidden")->anchoredPosition(), Vec2(160, -25));
  EXPECT_EQ(at("D")->anchoredPosition(), Vec2(160, -80));
}

// ---- focus, cameras, materials ----

TEST_F(Widgets, EventSystemFocusStartsOnTheFirstSelectedAndForgetsADestroyedObject) {
  load(R"({"objects": [
    {"name": "Off", "active": false, "components": [{"type": "EventSystem"}]},
    {"name": "Events", "components": [{"type": "EventSystem", "firstSelected": "UI/Answer0"}, {"type": "StandaloneInputModule"}]},
    {"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Answer0", "components": [{"type": "Button"}]}, {"name": "Answer1", "components": [{"type": "Button"}]}]}]})");
  EventSystem* es = EventSystem::current(eng);
  ASSERT_EQ(es, run.get<EventSystem>("Events"));  // the inactive one does not count
  // Loading the scene selects nothing yet. The first selected object gets the focus when a frame
  // runs.
  EXPECT_EQ(es->currentSelected(), nullptr);
  run.frames(1);
  EXPECT_EQ(es->currentSelected(), run.find("UI/Answer0"));
  es->setSelected(run.find("UI/Answer1"));
  EXPECT_EQ(es->currentSelected(), run.find("UI/Answer1"));
  // The destruction takes effect with the next frame. The focus is then empty and does not go back
  // to the first selected object.
  eng.destroy(run.find("UI/Answer1"));
  run.frames(1);
  EXPECT_EQ(es->currentSelected(), nullptr);

  // Switching keyboard and mouse off leaves a person's touch presses working.
  es->standaloneInputModule()->setEnabled(false);
  EXPECT_TRUE(run.press("UI/Answer0"));
}

TEST_F(Widgets, MainCameraIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  load(R"({"objects": [
    {"name": "Untagged", "components": [{"type": "Camera"}]},
    {"name": "CutScene", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
    {"name": "Switched", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]},
    {"name": "Walk", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
  // Each object before Walk fails one condition: the first has no tag, the second is inactive, and
  // the third has its camera disabled.
  EXPECT_EQ(Camera::main(eng), run.get<Camera>("Walk"));
  // CutScene stands before Walk, so it takes over as soon as it is active.
  run.find("CutScene")->setActive(true);
  EXPECT_EQ(Camera::main(eng), run.get<Camera>("CutScene"));
  run.find("CutScene")->setActive(false);
  // With both switched off, Switched is still active and tagged, but its camera is disabled, so
  // there is no main camera at all.
  run.find("Walk")->setActive(false);
  EXPECT_EQ(Camera::main(eng), nullptr);
}

TEST_F(Widgets, RenderersNamingOneMaterialShareIt) {
  load(R"({"objects": [
    {"name": "WallA", "components": [{"type": "MeshRenderer", "material": "Wall"}]},
    {"name": "WallB", "components": [{"type": "MeshRenderer", "material": "Wall"}]},
    {"name": "Floor", "components": [{"type": "MeshRenderer", "material": "Floor"}]}]})");
  // The texture is set through one wall and read through the other, which works only if both hold
  // the same material object. A copied wall shares it as well, while Floor names another material
  // and stays without a texture.
  run.get<MeshRenderer>("WallA")->material->mainTexture = eng.resources().texture("Images/cat");
  GameObject* copy = eng.instantiate(*run.find("WallB"));
  ASSERT_TRUE(run.get<MeshRenderer>("WallB")->material->mainTexture);
  EXPECT_EQ(run.get<MeshRenderer>("WallB")->material->mainTexture->name, "cat");
  EXPECT_EQ(copy->getComponent<MeshRenderer>()->material, run.get<MeshRenderer>("WallA")->material);
  EXPECT_FALSE(run.get<MeshRenderer>("Floor")->material->mainTexture);
}

}  // namespace
}  // namespace ls::test
