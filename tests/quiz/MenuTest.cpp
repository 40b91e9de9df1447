// The quiz menus: the category wheel's slices, the category grid's locking and height, and the
// small screen widgets.
#include "app/Runner.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/core/Engine.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Text.h"
#include "quiz/PZBAnimateColors.h"
#include "quiz/PZBCategoryGrid.h"
#include "quiz/PZBCategorySelector.h"
#include "quiz/PZBDynamicGrid.h"
#include "quiz/PZBGameController.h"
#include "quiz/PZBToggleSound.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace quiz::test {
namespace {

using nlohmann::json;

// Inactive category objects C0, C1, ... with one question each, and a round controller (tagged
// "GameController") that waits for its start menu.
json categoriesAndController(int count) {
  // Starting from an explicit array keeps the result an empty list for a count of zero, where a
  // default json value would stay null. Each question names its category, so a test can tell whose
  // questions arrived.
  json cats = json::array();
  for (int i = 0; i < count; ++i)
    cats.push_back({{"name", "C" + std::to_string(i)},
                    {"components",
                     {{{"type", "Category"},
                       {"categoryName", "C" + std::to_string(i)},
                       {"categoryColor", {0.1 * i, 0, 0, 1}},
                       {"questions", {{{"question", "Q of C" + std::to_string(i)}, {"bonus", 100}}}}}}}});
  // json::array forces a list here, since a bare brace list can be taken for an object. The
  // Categories parent is inactive, yet its children are still reached by path, such as
  // "Categories/C0".
  return json::array({{{"name", "Categories"}, {"active", false}, {"children", cats}},
                      {{"name", "EventSystem"}, {"components", {{{"type", "EventSystem"}}}}},
                      {{"name", "Round"},
                       {"tag", "GameController"},
                       {"components", {{{"type", "PZBGameController"}, {"startCanvas", "Start"}}}}},
                      {{"name", "Start"}, {"active", false}}});
}

// The paths match the tree built by categoriesAndController, so both need the same count; a larger
// one here would name objects that the scene does not hold.
json categoryRefs(int count) {
  json refs = json::array();
  for (int i = 0; i < count; ++i) refs.push_back("Categories/C" + std::to_string(i));
  return refs;
}

// One template serves both the wheel and the grid, and the tests look up Slice, Text and Icon by
// name in its copies. The icon lies 100 off the centre, so turning it about that centre moves it
// as well as tilting it.
json button() {
  return {{"name", "Category"},
          {"components", {{{"type", "RectTransform"}, {"sizeDelta", {100, 80}}}, {{"type", "Image"}}, {{"type", "Button"}}}},
          {"children",
           {{{"name", "Slice"}, {"components", {{{"type", "Image"}}}}},
            {{"name", "Text"}, {"components", {{{"type", "Text"}}}}},
            {{"name", "Icon"}, {"position", {0, 100, 0}}, {"components", {{{"type", "Image"}}}}}}}};
}

// fmod keeps the sign of its first argument, so a negative angle needs a full turn added: -270
// becomes 90. Results above 359.99 count as 0, because rounding can leave a zero angle at
// 359.9999, which would compare as nearly a whole turn off.
float degrees360(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0) r += 360;
  return r > 359.99f ? 0 : r;
}

// The parameter is the number of categories, and so of slices.
class Wheel : public ::testing::TestWithParam<int> {};

TEST_P(Wheel, SlicesShareTheWheelInWholeDegrees) {
  const int count = GetParam();
  json objects = categoriesAndController(count);
  objects.push_back({{"name", "CategoryWheel"},
                     {"position", {10, 20, 0}},
                     {"children",
                      {{{"name", "Pointer"}},
                       {{"name", "WheelHolder"}, {"children", {{{"name", "Wheel"}, {"children", {button()}}}}}}}}});
  // With randomize off the categories keep their listed order, so slice i can be checked against
  // Ci, and C0 is the one played first.
  objects.push_back({{"name", "Chooser"},
                     {"components",
                      {{{"type", "PZBCategorySelector"}, {"randomize", false}, {"categories", categoryRefs(count)}}}}});
  ls::Runner run;
  ASSERT_TRUE(run.loadSceneJson(json{{"objects", objects}}.dump()).ok());
  run.frames(1);

  auto* chooser = run.get<Puzzlebox::PZBCategorySelector>("Chooser");
  // Integer division drops the remainder: 4 slices get 90 degrees each, but 7 get 51, which adds
  // up to 357. The fill amount is not rounded this way and stays 1/7 of the circle.
  const int angle = 360 / count;
  EXPECT_FLOAT_EQ(chooser->sliceAngle, static_cast<float>(angle));
  ls::GameObject* wheel = run.find("CategoryWheel/WheelHolder/Wheel");
  // The template stays as child 0, so slice i is child i + 1. The check is fatal because the loop
  // below indexes that many children.
  ASSERT_EQ(wheel->childCount(), static_cast<std::size_t>(count + 1));
  EXPECT_FALSE(wheel->child(0)->activeSelf());  // the template
  for (int i = 0; i < count; ++i) {
    ls::GameObject* slice = wheel->child(i + 1);
    SCOPED_TRACE("slice " + std::to_string(i));
    // For 7 categories, slice 6 stands at 51 * 6 = 306 degrees and its icon at 306 + 25.5 = 331.5.
    EXPECT_NEAR(degrees360(slice->localEulerAngles().z), static_cast<float>(angle * i), 1e-3);
    EXPECT_NEAR(slice->find("Slice")->getComponent<ls::Image>()->fillAmount(), 1.0f / count, 1e-6);
    EXPECT_EQ(slice->find("Text")->getComponent<ls::Text>()->text, "C" + std::to_string(i));
    // The icon sits half a slice in, turned about the wheel's centre.
    EXPECT_NEAR(degrees360(slice->find("Icon")->eulerAngles().z), degrees360(angle * i + angle * 0.5f), 1e-3);
    EXPECT_EQ(run.get<Puzzlebox::Types::Category>("Categories/C" + std::to_string(i))->categoryObject, slice);
  }
  // The first category's questions went to the round controller.
  auto* round = run.get<Puzzlebox::PZBGameController>("Round");
  // StartGame has not been called yet, so the questions must have been handed over while the scene
  // started.
  ASSERT_EQ(round->questions.size(), 1u);
  EXPECT_EQ(round->questions[0].question, "Q of C0");

  // Rounds played: the used category's slice goes, the wheel turns on, and after the third the
  // victory screen is the chooser's.
  chooser->victoryCanvas = run.find("Start");
  for (int r = 0; r < 3; ++r) chooser->StartGame();
  EXPECT_FALSE(wheel->child(1)->activeSelf());
  EXPECT_TRUE(run.get<Puzzlebox::Types::Category>("Categories/C0")->alreadyUsed);
  EXPECT_EQ(round->victoryCanvas, run.find("Start"));
  // The turn follows from the index alone, not from the rounds played before: with 4 slices -3 *
  // 90 = -270 reads as 90, with 7 slices -3 * 51 = -153 reads as 207.
  chooser->SetCategory(3);
  EXPECT_NEAR(degrees360(wheel->localEulerAngles().z), degrees360(-3.0f * angle), 1e-3);
}

// 4 divides 360 evenly and 7 does not, so both the exact and the rounded slice angle are covered.
INSTANTIATE_TEST_SUITE_P(Counts, Wheel, ::testing::Values(4, 7));

// A grid of `count` category buttons in 3 columns of 100 × 80 cells, 20 apart vertically.
struct GridScene {
  // The optional `completed` is a settings key. It is stored after loading but before the first
  // frame, so the grid finds it when it decides which categories are open. A failed load is only
  // recorded, since gtest's fatal checks cannot be used in a constructor.
  explicit GridScene(int count, int startingCategories = 3, const char* completed = nullptr) {
    json objects = categoriesAndController(count);
    objects.push_back({{"name", "Menu"},
                       {"components",
                        {{{"type", "PZBCategoryGrid"},
                          {"startingCategories", startingCategories},
                          {"categories", categoryRefs(count)}}}},
                       {"children",
                        {{{"name", "CategoryGrid"},
                          {"components",
                           {{{"type", "RectTransform"}, {"sizeDelta", {320, 50}}},
                            {{"type", "GridLayoutGroup"},
                             {"cellSize", {100, 80}},
                             {"spacing", {10, 20}},
                             {"constraint", "FixedColumnCount"},
                             {"constraintCount", 3}}}},
                          {"children", {button()}}}}}});
    EXPECT_TRUE(run.loadSceneJson(json{{"objects", objects}}.dump()).ok());
    if (completed) run.engine().settings().setInt(completed, 1);
    run.frames(1);
  }
  // Child 0 is the template button, so the copy for category i comes one place later.
  ls::GameObject* copy(int i) { return run.find("Menu/CategoryGrid")->child(i + 1); }
  ls::Runner run;
};

TEST(CategoryGrid, FirstCategoriesOpenTheOthersAreLocked) {
  GridScene g(5, 3, "C3Completed");
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("category " + std::to_string(i));
    // A category is open when it is among the first three or when the one before it is completed.
    // C3 stays locked although it is completed itself, because C2 is not.
    const bool open = i < 3 || i == 4;  // C4 follows the completed C3
    EXPECT_EQ(g.copy(i)->getComponent<ls::Button>()->clicked.size(), open ? 1u : 0u);
    EXPECT_EQ(g.copy(i)->find("Text")->getComponent<ls::Text>()->text,
              open ? "C" + std::to_string(i) : "Must complete previous category");
    if (!open) {
      EXPECT_EQ(g.copy(i)->getComponent<ls::Image>()->color, ls::Color::grey());
    }
  }
  // The first category's button starts out selected in the event system.
  EXPECT_EQ(ls::EventSystem::current(g.run.engine())->currentSelected(), g.copy(0));

  // An open button hands its category over, starts the round and hides the grid.
  // (The copies share the template's name, so the button is clicked directly.)
  ASSERT_TRUE(g.copy(1)->getComponent<ls::Button>()->canBePressed());
  g.copy(1)->getComponent<ls::Button>()->click();
  auto* round = g.run.get<Puzzlebox::PZBGameController>("Round");
  EXPECT_EQ(round->currentCategory, "C1");
  EXPECT_EQ(round->questions.at(0).question, "Q of C1");
  EXPECT_FALSE(g.run.find("Menu")->activeSelf());
}

TEST(CategoryGrid, HeightFitsTheWholeRows) {
  GridScene g(10);
  auto* rect = g.run.get<ls::RectTransform>("Menu/CategoryGrid");
  // Whole rows come from integer division: 10 / 3 = 3, and 3 * (80 + 20) = 300 replaces the
  // scene's height of 50. The width keeps its 320.
  EXPECT_FLOAT_EQ(rect->size().y, 3 * (80 + 20));  // 10 ÷ 3 rows
  EXPECT_FLOAT_EQ(rect->size().x, 320);
}

// ---- widgets ----

TEST(QuizWidgets, SoundToggleFlipsTheStoredVolumeAndTheOpacity) {
  ls::Runner run;
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [
      {"name": "Music", "tag": "GameController", "components": [{"type": "AudioSource"}]},
      {"name": "Toggle", "components": [{"type": "Image"}, {"type": "PZBToggleSound"}]}]})")
                  .ok());
  run.frames(1);
  auto* toggle = run.get<Puzzlebox::PZBToggleSound>("Toggle");
  auto* image = run.get<ls::Image>("Toggle");
  auto* audio = run.get<ls::AudioSource>("Music");
  // The first toggle switches the sound off, so the expected values begin with 0. Setting, opacity
  // and audio source must agree after every step; the fallback of -1 tells a missing setting from
  // a stored 0.
  for (float expected : {0.0f, 1.0f, 0.0f}) {
    toggle->ToggleSound();
    EXPECT_EQ(run.engine().settings().getFloat("SoundVolume", -1), expected);
    EXPECT_FLOAT_EQ(image->color.a, expected == 1 ? 1.0f : 0.5f);
    EXPECT_FLOAT_EQ(audio->volume(), expected);
  }
}

TEST(QuizWidgets, DynamicGridFollowsTheScreensShape) {
  ls::Runner run;
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [
      {"name": "Grid", "components": [{"type": "GridLayoutGroup"}, {"type": "PZBDynamicGrid"}]}]})")
                  .ok());
  auto* grid = run.get<ls::GridLayoutGroup>("Grid");
  run.engine().screen().setSize(1280, 720);
  run.frames(1);
  EXPECT_EQ(grid->cellSize.x, 260);
  EXPECT_EQ(grid->constraintCount, 3);
  // The grid is not reloaded between the two sizes, so a change of shape must take effect within
  // one frame.
  run.engine().screen().setSize(720, 1280);
  run.frames(1);
  EXPECT_EQ(grid->cellSize.x, 180);
  EXPECT_EQ(grid->constraintCount, 1);
}

TEST(QuizWidgets, ColoursClimbOncePerSecondAndStayOnTheLastWithoutLooping) {
  ls::Runner run;
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [
      {"name": "Label", "components": [{"type": "Image"},
        {"type": "PZBAnimateColors", "isLooping": false, "colorList": [[1, 0, 0], [0, 1, 0], [0, 0, 1]]}]}]})")
                  .ok());
  auto* colours = run.get<Puzzlebox::PZBAnimateColors>("Label");
  run.frames(1);
  // The index is already 1 after the first frame. The extra 0.05 s below carries the clock clearly
  // past the next one-second step, and 2 is the last index of three colours.
  EXPECT_EQ(colours->colorIndex, 1);
  run.seconds(1.05);
  EXPECT_EQ(colours->colorIndex, 2);
  run.seconds(3);
  EXPECT_EQ(colours->colorIndex, 2);
}

}  // namespace
}  // namespace quiz::test
