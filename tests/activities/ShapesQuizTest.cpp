// The shapes quiz: two questions won with one forgiven wrong answer per step, the second wrong
// answer failing the level, the draw of a different second shape, a question asked over an open
// one, and the controls kept hidden while the quiz is enabled.
#include "activities/shapesQuiz.h"
#include "tests/activities/ActivityTestSupport.h"

#include <array>
#include <set>

namespace activities::test {
namespace {

// Pictures, message panels and the colour step start inactive, with the shape step on, so what the
// quiz switches can be read from the active flags. SaqureBtn points at the object named Square:
// the left-hand keys must match the component's field names as spelled there.
const char* kQuiz = R"(
  {"name": "Nav"},
  {"name": "Quiz", "components": [{"type": "shapesQuiz",
     "CircleBtn": "./Panel/Circle", "HexagonBtn": "./Panel/Hexagon", "PentagonBtn": "./Panel/Pentagon",
     "RectangleBtn": "./Panel/Rectangle", "TriangleBtn": "./Panel/Triangle", "SaqureBtn": "./Panel/Square",
     "VehicleCanvas": "GameManager/VehicleCanvas", "PlayerControls": "GameManager/PlayerControls",
     "HudNavigation": "Nav", "MessagePanel": "./Panel/Wrong", "MessagePanelRight": "./Panel/Right",
     "ShapePanel": "./Panel/Shapes", "ColorPanel": "./Panel/Colors", "ShapeAsk": "./Panel/ShapeAsk",
     "ColorAsk": "./Panel/ColorAsk", "QuizPanel": "./Panel", "GM": "GameManager"}],
   "children": [{"name": "Panel", "children": [
     {"name": "Circle", "active": false}, {"name": "Hexagon", "active": false},
     {"name": "Pentagon", "active": false}, {"name": "Rectangle", "active": false},
     {"name": "Triangle", "active": false}, {"name": "Square", "active": false},
     {"name": "Wrong", "active": false}, {"name": "Right", "active": false},
     {"name": "Shapes"}, {"name": "Colors", "active": false},
     {"name": "ShapeAsk", "active": false}, {"name": "ColorAsk", "active": false}]}]})";

// Shape numbers 1..5 and the picture (and handler prefix) each stands for.
const std::array<const char*, 6> kShape = {"", "Circle", "Hexagon", "Pentagon", "Rectangle", "Triangle"};

// Loads a fresh quiz for each test and drives it by calling its handlers by name, as the buttons
// would. Results are read from its fields and from which panels are active.
class ShapesQuiz : public Activity {
 protected:
  void SetUp() override {
    load(kQuiz);
    run.frames(1);
  }
  void quiz(const std::string& op) { call("Quiz", "shapesQuiz", op); }
  int p() { return intField("Quiz", "shapesQuiz", "p"); }
  // Reads the number anew on each call, so the result changes as soon as another question is
  // drawn. A test that needs the earlier picture has to copy the name first.
  std::string shown() { return kShape[static_cast<std::size_t>(p())]; }
  bool panel(const std::string& name) { return active("Quiz/Panel/" + name); }
};

TEST_F(ShapesQuiz, TwoQuestionsWinWithOneForgivenWrongAnswerPerStep) {
  quiz("popstart");
  // Both rounds take the same path: wrong shape, right shape, wrong colour, right colour. What
  // differs is the end, where the first leads to another question and the second to the success.
  for (int question = 1; question <= 2; ++question) {
    SCOPED_TRACE("question " + std::to_string(question));
    EXPECT_TRUE(panel(shown())) << "the question's picture is up";
    EXPECT_TRUE(panel("ShapeAsk"));
    EXPECT_FALSE(panel("Colors"));

    // The square is never the picture shown, so its buttons are always wrong.
    quiz("SaqureShape");
    EXPECT_TRUE(panel("Wrong")) << "a first wrong shape answer is forgiven";
    EXPECT_TRUE(panel("Shapes")) << "and keeps the shape step";
    quiz("HideMessagePanel");
    // Handler names are built from the picture: with a circle up this calls CircleShape, and later
    // CircleColor.
    quiz(shown() + "Shape");
    EXPECT_TRUE(panel("Right"));
    EXPECT_FALSE(panel("Shapes"));
    EXPECT_FALSE(panel("ShapeAsk"));
    EXPECT_TRUE(panel("Colors"));
    EXPECT_TRUE(panel("ColorAsk"));
    quiz("HideMessagePanelRught");

    quiz("SaqureColor");
    EXPECT_TRUE(panel("Wrong")) << "a first wrong colour answer is forgiven";
    quiz("HideMessagePanel");
    // Copied before the right colour answer, because in the first round that call already draws
    // the next picture.
    std::string before = shown();
    quiz(before + "Color");
    EXPECT_FALSE(panel("Colors"));
    EXPECT_FALSE(panel("ColorAsk"));
    EXPECT_TRUE(panel("Shapes"));
    EXPECT_EQ(failures(), 0);
    if (question == 1) {
      EXPECT_EQ(intField("Quiz", "shapesQuiz", "repeator"), 2) << "the second question follows at once";
      // Both mistake counters must be back at 0, or the wrong answers forgiven in the first
      // question would make the first one in the second question fail the level.
      EXPECT_EQ(intField("Quiz", "shapesQuiz", "CounterShape"), 0);
      EXPECT_EQ(intField("Quiz", "shapesQuiz", "CounterColor"), 0);
      if (shown() != before) {
        EXPECT_FALSE(panel(before)) << "the first picture is put away";
      }
      EXPECT_EQ(successes(), 0);
    } else {
      EXPECT_EQ(successes(), 1);
      EXPECT_TRUE(panel(before)) << "the second picture stays up";
    }
  }
  // A few more frames show that the success is reported once and not again while the quiz stays
  // loaded.
  run.frames(3);
  EXPECT_EQ(successes(), 1);
}

class SecondWrongAnswer : public ShapesQuiz, public ::testing::WithParamInterface<bool> {};

// Gives the same wrong answer twice within one step. The first must leave the panel up and report
// nothing; the second closes it and reports one failure.
TEST_P(SecondWrongAnswer, HidesTheQuizAndFailsTheLevel) {
  const bool colourStep = GetParam();
  quiz("popstart");
  // The colour step opens only after a right shape answer. Without it, the run would not be
  // testing the colour step's own counter.
  if (colourStep) quiz(shown() + "Shape");
  const std::string wrong = colourStep ? "SaqureColor" : "SaqureShape";
  quiz(wrong);
  EXPECT_TRUE(active("Quiz/Panel")) << "still playing after one";
  EXPECT_EQ(failures(), 0);
  quiz(wrong);
  EXPECT_FALSE(active("Quiz/Panel"));
  EXPECT_EQ(failures(), 1);
  EXPECT_EQ(successes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, SecondWrongAnswer, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ColourStep" : "ShapeStep"; });

TEST_F(ShapesQuiz, TheSecondShapeDiffersAndEveryShapeComesUp) {
  std::set<int> firsts;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    // Forty seeds, each with a newly loaded quiz, so that every first draw starts from a clean
    // state and a known sequence. The seed has to be set before popstart draws.
    run.engine().random().reseed(seed);
    load(kQuiz);
    run.frames(1);
    quiz("popstart");
    int first = p();
    ASSERT_GE(first, 1);
    ASSERT_LE(first, 5);
    firsts.insert(first);
    // Two right answers finish the first question, which makes the quiz draw its second shape.
    quiz(shown() + "Shape");
    quiz(shown() + "Color");
    EXPECT_NE(p(), first) << "seed " << seed;
    int up = 0;
    // Each active picture adds 1, so a sum of 1 means that the first was put away and a single one
    // took its place.
    for (int s = 1; s <= 5; ++s) up += panel(kShape[static_cast<std::size_t>(s)]);
    EXPECT_EQ(up, 1) << "only the second picture shows, seed " << seed;
  }
  EXPECT_EQ(firsts.size(), 5u) << "draws cover 1 to 5";
}

TEST_F(ShapesQuiz, AQuestionAskedOverAnOpenOneKeepsItsPictureAndCounts) {
  quiz("popstart");
  // A set, because separate draws may bring the same picture twice; the loop below then checks it
  // once.
  std::set<std::string> asked = {shown()};
  quiz("popstart");
  asked.insert(shown());
  quiz("popstart");
  asked.insert(shown());
  // Each popstart counts as a question, answered or not, so three calls give 3.
  EXPECT_EQ(intField("Quiz", "shapesQuiz", "repeator"), 3);
  for (const auto& picture : asked) EXPECT_TRUE(panel(picture)) << picture << " was not put away";

  // With three questions counted, a right colour answer only changes the panels.
  quiz(shown() + "Shape");
  // In the normal course this answer either asks the second question, at a count of 1, or wins, at
  // a count of 2. At 3 it does neither, so no result is reported.
  quiz(shown() + "Color");
  EXPECT_TRUE(panel("Shapes"));
  EXPECT_FALSE(panel("Colors"));
  EXPECT_EQ(intField("Quiz", "shapesQuiz", "repeator"), 3) << "no further question";
  EXPECT_EQ(successes(), 0);
  EXPECT_EQ(failures(), 0);
}

class ControlHiding : public ShapesQuiz, public ::testing::WithParamInterface<bool> {};

TEST_P(ControlHiding, EveryFrameWhileEnabled) {
  const bool hideAll = GetParam();
  auto* q = run.get<shapesQuiz>("Quiz");
  q->ControlActiveBool = hideAll;
  auto* hud = run.get<HUD_PopupManager>("GameManager");
  for (int frame = 0; frame < 3; ++frame) {
    // Controls and navigation are switched back on before every frame, so each pass shows that
    // this frame hid them and not an earlier one.
    hud->onshowcontrol();
    run.find("Nav")->setActive(true);
    run.frames(1);
    EXPECT_FALSE(canvasOn("GameManager/PlayerControls")) << "the HUD's control hiding runs each frame";
    EXPECT_FALSE(active("GameManager/PlayerControls/Pause"));
    // The navigation object goes off only with ControlActiveBool set; otherwise it stays as the
    // loop left it, while the controls are hidden either way.
    EXPECT_EQ(active("Nav"), !hideAll);
  }
  // Switched off, the quiz leaves the controls alone.
  q->setEnabled(false);
  // The controls must be shown after the quiz is disabled, since its last frame had hidden them.
  hud->onshowcontrol();
  run.frames(2);
  EXPECT_TRUE(canvasOn("GameManager/PlayerControls"));
}

INSTANTIATE_TEST_SUITE_P(ControlActiveBool, ControlHiding, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "HidesNavigationToo" : "ControlsOnly"; });

}  // namespace
}  // namespace activities::test
