// Canvas layout: where the window draws each element at 16:9, 18:9 and 4:3, and which widget a
// press at a point reaches (the window's pointer path).
#include "app/Runner.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/EventSystem.h"
#include "platform/core/Input.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ls::test {
namespace {

// Loads small scenes, lays them out for a window size and checks the pixel rectangles, the drawing
// order and what a press reaches; the last tests move the gamepad's focus with key events. The
// layout is filled by build, which has to run after load and again for each window size before at,
// find, hit or pressTarget are asked. Positions in a scene count from the parent with y upwards,
// while pixel rectangles count from the window's upper-left corner with y downwards.
class Layout : public ::testing::Test {
 protected:
  // Takes the scene's root objects as JSON separated by commas, without the array around them. A
  // failed ASSERT here leaves only this helper, and the test that called it goes on.
  void load(const std::string& objects) {
    auto r = run.loadSceneJson(R"({"objects": [)" + objects + "]}");
    ASSERT_TRUE(r.ok());
  }
  // A missing object or one that is not laid out fails the test but not fatally: the caller gets
  // an empty element, so its remaining checks still run.
  const LaidOutElement& at(const std::string& path) {
    GameObject* o = eng.find(path);
    EXPECT_NE(o, nullptr) << path;
    const LaidOutElement* e = o ? layout.find(*o) : nullptr;
    EXPECT_NE(e, nullptr) << path << " is not laid out";
    // Static, since the function returns a reference that must outlive the call.
    static LaidOutElement none;
    return e ? *e : none;
  }
  Runner run;
  Engine& eng = run.engine();
  CanvasLayout layout;
};

// Takes the left and top edges first, then the size, all in pixels. The tolerance leaves room for
// float rounding.
void expectRect(const PixelRect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.w, w, 0.01f);
  EXPECT_NEAR(r.h, h, 0.01f);
}

struct ScaleCase {
  float w, h, match, expected;
};

// The factor is (w / 1280)^(1 - match) * (h / 720)^match. At 1024 x 768 the ratios are 0.8 and
// 1.067, so a match of 0.5 gives the root of their product, about 0.924. A match of 7 counts as 1,
// and a window without width gives 1 instead of a factor of 0.
TEST(CanvasScale, BlendsWidthAndHeightRatiosGeometrically) {
  for (ScaleCase c : {ScaleCase{1280, 720, 0.5f, 1}, ScaleCase{1920, 1080, 0.5f, 1.5f}, ScaleCase{1024, 768, 0, 0.8f},
                      ScaleCase{1024, 768, 1, 768.0f / 720}, ScaleCase{1024, 768, 0.5f, std::sqrt(0.8f * 768 / 720)},
                      ScaleCase{1024, 768, 7, 768.0f / 720}, ScaleCase{0, 768, 0.5f, 1}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    EXPECT_NEAR(canvasScaleFactor({c.w, c.h}, {1280, 720}, c.match), c.expected, 1e-4f);
  }
}

// A pause button anchored to the top-right corner 20 units in, a panel stretched over the whole
// canvas with a 10-unit margin, and a centred 200 x 100 box, all set at the 1280 x 720 design.
constexpr const char* kAnchored = R"(
  {"name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": 1}], "children": [
    {"name": "Panel", "components": [{"type": "Image"},
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]}]},
    {"name": "Pause", "position": [620, 340, 0], "components": [{"type": "Image"},
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [80, 80]}]},
    {"name": "Box", "position": [0, -100, 0], "components": [{"type": "Image"},
      {"type": "RectTransform", "sizeDelta": [200, 100]}]}]})";

struct AspectCase {
  int w, h;
};

TEST_F(Layout, AnchoredElementsHoldTheirCornersAtEveryAspect) {
  load(kAnchored);
  // The windows are 16:9, 18:9 and 4:3 at the design's height, then 16:9 at one and a half times
  // the design.
  for (AspectCase c : {AspectCase{1280, 720}, AspectCase{1440, 720}, AspectCase{960, 720}, AspectCase{1920, 1080}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    layout.build(eng, c.w, c.h);
    float s = static_cast<float>(c.h) / 720;  // matching the height
    float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
    expectRect(at("Canvas").rect, 0, 0, W, H);
    // A size delta of -20 on a stretched element makes it 20 units smaller than its parent, 10 on
    // each side.
    expectRect(at("Canvas/Panel").rect, 10 * s, 10 * s, W - 20 * s, H - 20 * s);
    // The pivot is the button's upper-right corner, at 620, 340 from the design's centre and so 20
    // units inside the corner at 640, 360. The left edge is the 80 units of width further in,
    // hence 100. At 1920 x 1080 the scale is 1.5, and the button is at 1770, 30 with a size of
    // 120.
    expectRect(at("Canvas/Pause").rect, W - 100 * s, 20 * s, 80 * s, 80 * s);
    // The box's centre is 100 units below the middle of the window and half its height is 50,
    // which puts its top edge 50 units below the middle.
    expectRect(at("Canvas/Box").rect, W / 2 - 100 * s, H / 2 + 50 * s, 200 * s, 100 * s);
  }
}

TEST_F(Layout, ChildrenFollowTheParentsPivotSizeAndScale) {
  load(R"(
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "position": [-300, 0, 0], "scale": [2, 1, 1], "components": [
      {"type": "RectTransform", "pivot": [0, 0.5], "sizeDelta": [100, 20]}], "children": [
      {"name": "Fill", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "pivot": [0, 0.5], "sizeDelta": [0, 0]}]},
      {"name": "Tip", "position": [100, 0, 0], "components": [{"type": "RectTransform", "sizeDelta": [10, 10]}]}]}]})");
  layout.build(eng, 1280, 720);
  // The pivot is the middle of the left edge: 640 - 300 = 340 across and 360 - 10 = 350 down. The
  // scale doubles the width only.
  expectRect(at("Canvas/Bar").rect, 340, 350, 200, 20);
  // The fill spans the left half of the bar; the tip sits at the bar's right end, scaled with it.
  expectRect(at("Canvas/Bar/Fill").rect, 340, 350, 100, 20);
  // The bar's scale doubles both the tip's offset and its width: the centre is at 340 + 2 * 100 =
  // 540, and half of the 20 pixels lies left of it.
  expectRect(at("Canvas/Bar/Tip").rect, 530, 355, 20, 10);
  EXPECT_FLOAT_EQ(at("Canvas/Bar/Tip").scale.x, 2);
}

TEST_F(Layout, GridCellsAreDrawnWhereTheGridPlacesThem) {
  load(R"(
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Grid", "components": [{"type": "RectTransform", "sizeDelta": [300, 200]},
      {"type": "GridLayoutGroup", "cellSize": [100, 80], "spacing": [20, 10], "constraint": "FixedColumnCount",
       "constraintCount": 2}], "children": [
      {"name": "A", "components": [{"type": "RectTransform"}]},
      {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}]},
      {"name": "B", "components": [{"type": "RectTransform"}]},
      {"name": "C", "components": [{"type": "RectTransform"}]}]}]})");
  // Called directly, since the test runs no frame before the layout is built.
  eng.find("Canvas/Grid")->getComponent<GridLayoutGroup>()->layout();
  layout.build(eng, 1280, 720);
  // The grid's upper-left corner is at (490, 260).
  expectRect(at("Canvas/Grid/A").rect, 490, 260, 100, 80);
  // The hidden child takes no cell, so B is in the second column at 490 + 100 + 20 = 610. C wraps
  // to the next row at 260 + 80 + 10 = 350.
  expectRect(at("Canvas/Grid/B").rect, 610, 260, 100, 80);
  expectRect(at("Canvas/Grid/C").rect, 490, 350, 100, 80);
  // Child 1 is the inactive one, and it has no element at all.
  EXPECT_EQ(layout.find(*eng.find("Canvas/Grid")->child(1)), nullptr);
}

TEST_F(Layout, RectTransformMeasuresTheCanvasAtItsDesignWhateverTheScreen) {
  load(kAnchored);
  // Neither value may change with the screen. The panel is 1280 - 20 by 720 - 20, and the pause
  // button is at 620 - 640 and 340 - 360 from its anchor.
  eng.screen().setSize(1024, 768);
  auto* panel = eng.find("Canvas/Panel")->getComponent<RectTransform>();
  EXPECT_EQ(panel->size(), (Vec2{1260, 700}));
  EXPECT_EQ(eng.find("Canvas/Pause")->getComponent<RectTransform>()->anchoredPosition(), (Vec2{-20, -20}));
}

// ---- what a press reaches ----

// Two buttons side by side, a label over the first, an icon inside the second, a third button under a
// popup panel, and a canvas switched off whose button sits where the first one is.
constexpr const char* kPresses = R"(
  {"name": "M", "components": [{"type": "Canvas"}], "children": [
    {"name": "Left", "position": [-200, 0, 0], "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Label", "position": [-200, 0, 0], "components": [{"type": "Text", "text": "Play"}]},
    {"name": "Right", "position": [200, 0, 0], "components": [{"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Icon", "components": [{"type": "Image"}, {"type": "RectTransform", "sizeDelta": [40, 40]}]}]},
    {"name": "Under", "position": [0, 200, 0], "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Popup", "position": [0, 200, 0], "components": [{"type": "Image"},
      {"type": "RectTransform", "sizeDelta": [300, 150]}]}]},
  {"name": "Off", "components": [{"type": "Canvas", "enabled": false}], "children": [
    {"name": "Ghost", "position": [-200, 0, 0], "components": [{"type": "Image"}, {"type": "Button"}]}]})";

TEST_F(Layout, PressGoesToTheTopmostWidgetUnderThePoint) {
  load(kPresses);
  layout.build(eng, 1280, 720);
  auto button = [&](const char* path) -> Component* { return eng.find(path)->getComponent<Button>(); };
  EXPECT_EQ(layout.pressTarget({440, 360}), button("M/Left"));    // through the label
  EXPECT_EQ(layout.pressTarget({840, 360}), button("M/Right"));   // on its icon
  // The popup has no button, yet its image takes the press: it does not fall through to the button
  // below.
  EXPECT_EQ(layout.pressTarget({640, 160}), nullptr);             // the popup panel covers it
  EXPECT_EQ(layout.pressTarget({20, 20}), nullptr);               // empty screen
  // The hit is the topmost element itself, here the icon, whereas pressTarget gives the button on
  // the icon's parent.
  EXPECT_EQ(layout.hit({840, 360})->object, eng.find("M/Right/Icon"));
  EXPECT_EQ(layout.find(*eng.find("Off/Ghost")), nullptr);        // its canvas is off
}

TEST_F(Layout, ACanvasSortedHigherIsDrawnAndPressedOverTheOnesAfterIt) {
  // A popup's canvas comes first in the scene, a level's mini-game canvas after it.
  load(R"({"name": "Popups", "components": [{"type": "Canvas", "sortingOrder": 10}], "children": [
      {"name": "Next", "components": [{"type": "Image"}, {"type": "Button"}]}]},
    {"name": "Game", "components": [{"type": "Canvas"}], "children": [
      {"name": "Scrub", "components": [{"type": "Image"}, {"type": "Button"}]}]},
    {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
      {"name": "Pause", "components": [{"type": "Image"}, {"type": "Button"}]}]})");
  layout.build(eng, 1280, 720);
  std::vector<std::string> order;
  // Elements come in drawing order, a parent before its children, so a later one lies on top.
  // Canvases of equal sorting order keep their order in the scene.
  for (const LaidOutElement& e : layout.elements()) order.push_back(e.object->name());
  EXPECT_EQ(order, (std::vector<std::string>{"Game", "Scrub", "Hud", "Pause", "Popups", "Next"}));
  // All three buttons sit at the centre of the window, so only the drawing order decides which one
  // gets the press.
  EXPECT_EQ(layout.pressTarget({640, 360}), eng.find("Popups/Next")->getComponent<Button>());
}

TEST_F(Layout, PressReachesSaysWhatIsInTheWay) {
  load(kPresses);
  std::string why;
  // pressReaches is asked without a build of the fixture's layout.
  EXPECT_TRUE(pressReaches(*eng.find("M/Left")->getComponent<Button>(), &why)) << why;
  EXPECT_FALSE(pressReaches(*eng.find("M/Under")->getComponent<Button>(), &why));
  EXPECT_EQ(why, "it is covered by M/Popup");
  eng.find("M/Popup")->setActive(false);
  EXPECT_TRUE(pressReaches(*eng.find("M/Under")->getComponent<Button>(), &why)) << why;
  // 2000 units left of the centre is far beyond the 640 that the design has on that side.
  eng.find("M/Left")->setLocalPosition({-2000, 0, 0});
  EXPECT_FALSE(pressReaches(*eng.find("M/Left")->getComponent<Button>(), &why));
  EXPECT_EQ(why, "it is off the screen");
}


// ---- the gamepad's focus ----

// A row of three menu buttons with a fourth under them, a disabled one, and one a popup covers.
constexpr const char* kMenu = R"(
  {"name": "C", "components": [{"type": "Canvas"}], "children": [
    {"name": "Rate", "position": [-200, 0, 0], "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Share", "position": [0, 0, 0], "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Exit", "position": [200, 0, 0], "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Play", "position": [0, 200, 0], "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Off", "position": [0, -200, 0], "components": [{"type": "Image"}, {"type": "Button", "interactable": false}]},
    {"name": "Hidden", "position": [400, 0, 0], "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Popup", "position": [400, 0, 0], "components": [{"type": "Image"}]}]},
  {"name": "Events", "components": [{"type": "EventSystem", "firstSelected": "C/Share"}]})";

TEST_F(Layout, DPadMovesTheFocusToTheNearestUsableButtonThatWay) {
  load(kMenu);
  // The first frame lets the event system select the button named by firstSelected.
  run.frames(1);
  auto* events = EventSystem::current(eng);
  ASSERT_NE(events, nullptr);
  ASSERT_EQ(events->currentSelected(), eng.find("C/Share"));
  // The steps form one walk: each starts from the button where the one before it landed, so their
  // order matters. Up from Exit finds Play diagonally, as no button is straight above. Down from
  // Play takes Share, 200 units away, and not Rate or Exit, which are about 283 away.
  struct Step {
    const char* key;
    const char* lands;
  };
  // Right past Exit finds only the covered button; down finds only the disabled one: both stay.
  for (Step s : {Step{"DPadLeft", "C/Rate"}, Step{"DPadRight", "C/Share"}, Step{"DPadRight", "C/Exit"},
                 Step{"DPadRight", "C/Exit"}, Step{"DPadUp", "C/Play"}, Step{"DPadDown", "C/Share"},
                 Step{"DPadDown", "C/Share"}}) {
    SCOPED_TRACE(s.key);
    eng.input().feed(InputEvent::key(s.key, true));
    run.frames(1);
    // Released and given a frame of its own, so that the same key in the next step arrives as a
    // new press.
    eng.input().feed(InputEvent::key(s.key, false));
    run.frames(1);
    EXPECT_EQ(events->currentSelected(), eng.find(s.lands));
  }
}

TEST_F(Layout, WithoutAFocusTheDPadStartsAtTheTopLeftButton) {
  load(kMenu);
  run.frames(1);
  auto* events = EventSystem::current(eng);
  // Clears the selection that the first frame made from the scene's firstSelected.
  events->setSelected(nullptr);
  EXPECT_TRUE(events->moveFocus(0, 1));
  // Height counts before side: Play is in the highest row, although Rate is further left.
  EXPECT_EQ(events->currentSelected(), eng.find("C/Play"));
}
}  // namespace
}  // namespace ls::test
