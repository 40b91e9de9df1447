/*
 * Runs a quiz of two questions, each asking for the shape and then the colour of one picture.
 * popstart opens a question, shapeAnswer moves a right answer on to the colour step, and
 * colorAnswer opens the second question or reports success. Whether a picture is active doubles as
 * the record of the right answer, so showing or hiding one changes what counts as correct. Each
 * step forgives one mistake; the second fails the quiz.
 */
#include "activities/shapesQuiz.h"

#include "activities/Show.h"
#include "mission/GameManager.h"
#include "mission/HUD_PopupManager.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void shapesQuiz::reflect(ls::TypeBuilder<shapesQuiz>& t) {
  t.field("CircleBtn", &shapesQuiz::CircleBtn)
      .field("VehicleCanvas", &shapesQuiz::VehicleCanvas)
      .field("PlayerControls", &shapesQuiz::PlayerControls)
      .field("HudNavigation", &shapesQuiz::HudNavigation)
      .field("PentagonBtn", &shapesQuiz::PentagonBtn)
      .field("SaqureBtn", &shapesQuiz::SaqureBtn)
      .field("RectangleBtn", &shapesQuiz::RectangleBtn)
      .field("TriangleBtn", &shapesQuiz::TriangleBtn)
      .field("HexagonBtn", &shapesQuiz::HexagonBtn)
      .field("MessagePanel", &shapesQuiz::MessagePanel)
      .field("ShapePanel", &shapesQuiz::ShapePanel)
      .field("ColorPanel", &shapesQuiz::ColorPanel)
      .field("ColorAsk", &shapesQuiz::ColorAsk)
      .field("ShapeAsk", &shapesQuiz::ShapeAsk)
      .field("QuizPanel", &shapesQuiz::QuizPanel)
      .field("MessagePanelRight", &shapesQuiz::MessagePanelRight)
      .field("GM", &shapesQuiz::GM)
      .field("picker", &shapesQuiz::picker)
      .field("p", &shapesQuiz::p)
      .field("ControlActiveBool", &shapesQuiz::ControlActiveBool)
      .field("CounterShape", &shapesQuiz::CounterShape)
      .field("CounterColor", &shapesQuiz::CounterColor)
      .field("repeator", &shapesQuiz::repeator)
      .op("popstart", &shapesQuiz::popstart)
      .op("CircleShape", &shapesQuiz::CircleShape)
      .op("PentagonShape", &shapesQuiz::PentagonShape)
      .op("HexagonShape", &shapesQuiz::HexagonShape)
      .op("TriangleShape", &shapesQuiz::TriangleShape)
      .op("SaqureShape", &shapesQuiz::SaqureShape)
      .op("RectangleShape", &shapesQuiz::RectangleShape)
      .op("CircleColor", &shapesQuiz::CircleColor)
      .op("PentagonColor", &shapesQuiz::PentagonColor)
      .op("HexagonColor", &shapesQuiz::HexagonColor)
      .op("TriangleColor", &shapesQuiz::TriangleColor)
      .op("SaqureColor", &shapesQuiz::SaqureColor)
      .op("RectangleColor", &shapesQuiz::RectangleColor)
      .op("HideMessagePanel", &shapesQuiz::HideMessagePanel)
      .op("HideMessagePanelRught", &shapesQuiz::HideMessagePanelRught)
      .op("onHideHUD", &shapesQuiz::onHideHUD);
}
LS_REGISTER_COMPONENT(shapesQuiz);

namespace {

using activities::show;

}  // namespace

// The controls are hidden again on each update, which overrules anything that shows them in
// between.
void shapesQuiz::onUpdate() {
  if (ControlActiveBool) onHideHUD();
  if (HUD_PopupManager::Instance) HUD_PopupManager::Instance->onhideControl();
}

// Maps a drawn number to its picture. SaqureBtn has no number here, and a value outside 1 to 5
// gives null, which popstart skips.
ls::GameObject* shapesQuiz::picture(int shape) const {
  switch (shape) {
    case 1: return CircleBtn.get();
    case 2: return HexagonBtn.get();
    case 3: return PentagonBtn.get();
    case 4: return RectangleBtn.get();
    case 5: return TriangleBtn.get();
    default: return nullptr;
  }
}

void shapesQuiz::popstart() {
  // Both mistake counters restart, so each question forgives its own first errors.
  CounterShape = 0;
  CounterColor = 0;
  // Counts the questions opened; colorAnswer reads it to choose between another question and the
  // win.
  ++repeator;
  // Zero means that no shape has been drawn yet, so there is nothing to avoid repeating.
  if (p == 0) {
    p = random().rangeInclusive(1, 5);
  } else {
    // Five tries at a different shape; five hits on the same one repeat it.
    for (int i = 0; i < 5; ++i) {
      // With p = 3, draws of 3, 3 and 5 end the loop on the third try with p = 5.
      picker = random().rangeInclusive(1, 5);
      if (picker != p) {
        p = picker;
        break;
      }
    }
  }
  onHideHUD();
  show(ColorPanel, false);
  if (ls::GameObject* shown = picture(p)) shown->setActive(true);
  show(ShapeAsk, true);
}

void shapesQuiz::fail() {
  show(QuizPanel, false);
  if (GM) GM->onFail();
}

// An answer is right when its picture is on show: after popstart draws 2, HexagonBtn is active and
// HexagonShape passes. The first wrong answer shows the message and raises the counter; the next
// one finds it above 0 and fails.
void shapesQuiz::shapeAnswer(const ls::Ref<ls::GameObject>& answer) {
  if (answer && answer->activeInHierarchy()) {
    show(MessagePanelRight, true);
    show(ShapePanel, false);
    show(ShapeAsk, false);
    show(ColorPanel, true);
    show(ColorAsk, true);
  } else if (CounterShape > 0) {
    fail();
  } else {
    ++CounterShape;
    show(MessagePanel, true);
  }
}

// Uses the same test as the shape step but its own counter, so a mistake on the shape does not use
// up the one allowed here. The picture must therefore stay active until the colour is answered.
void shapesQuiz::colorAnswer(const ls::Ref<ls::GameObject>& answer) {
  if (!(answer && answer->activeInHierarchy())) {
    if (CounterColor > 0) {
      fail();
    } else {
      ++CounterColor;
      show(MessagePanel, true);
    }
    return;
  }
  show(MessagePanelRight, true);
  show(ColorPanel, false);
  show(ColorAsk, false);
  // popstart does not show this panel itself, so it is brought back here for the next question.
  show(ShapePanel, true);
  // popstart raises repeator as it opens a question: counting from 0, it is 1 during the first
  // question and 2 during the second.
  if (repeator <= 1) {
    // The pictures are hidden before popstart shows the next one; one left active would still pass
    // as a right answer.
    for (const auto* shown : {&CircleBtn, &RectangleBtn, &SaqureBtn, &TriangleBtn, &HexagonBtn, &PentagonBtn})
      show(*shown, false);
    popstart();
  } else if (repeator == 2) {
    // The second question's picture stays up behind the outcome.
    if (GM) GM->onSuccess();
  }
}

void shapesQuiz::CircleShape() { shapeAnswer(CircleBtn); }
void shapesQuiz::PentagonShape() { shapeAnswer(PentagonBtn); }
void shapesQuiz::HexagonShape() { shapeAnswer(HexagonBtn); }
void shapesQuiz::TriangleShape() { shapeAnswer(TriangleBtn); }
void shapesQuiz::SaqureShape() { shapeAnswer(SaqureBtn); }
void shapesQuiz::RectangleShape() { shapeAnswer(RectangleBtn); }

// Colour answers are matched by picture, not by a colour value: CircleColor is right while
// CircleBtn is on show. The button bound to each handler must therefore offer that picture's
// colour.
void shapesQuiz::CircleColor() { colorAnswer(CircleBtn); }
void shapesQuiz::PentagonColor() { colorAnswer(PentagonBtn); }
void shapesQuiz::HexagonColor() { colorAnswer(HexagonBtn); }
void shapesQuiz::TriangleColor() { colorAnswer(TriangleBtn); }
void shapesQuiz::SaqureColor() { colorAnswer(SaqureBtn); }
void shapesQuiz::RectangleColor() { colorAnswer(RectangleBtn); }

void shapesQuiz::HideMessagePanel() { show(MessagePanel, false); }
void shapesQuiz::HideMessagePanelRught() { show(MessagePanelRight, false); }

// Runs as each question opens, and on every update while ControlActiveBool is set. A canvas shown
// again in between stays visible unless that flag is on.
void shapesQuiz::onHideHUD() {
  if (VehicleCanvas) VehicleCanvas->setEnabled(false);
  if (PlayerControls) PlayerControls->setEnabled(false);
  show(HudNavigation, false);
}
