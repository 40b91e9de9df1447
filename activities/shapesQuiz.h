#pragma once
// The shapes-and-colours quiz of a level: two questions, each asking first which of six shapes a
// picture shows and then which colour it has. One wrong answer per step is forgiven with a
// message; the second fails the level; two fully answered questions win it. While enabled it keeps
// the walking and driving controls and the navigation HUD hidden.

#include "platform/core/Component.h"

namespace ls {
class Canvas;
}
class GameManager;

class shapesQuiz : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<shapesQuiz>& t);

  // scene
  ls::Ref<ls::GameObject> CircleBtn;       // picture of the circle question
  ls::Ref<ls::Canvas> VehicleCanvas;       // driving controls, off during the quiz
  ls::Ref<ls::Canvas> PlayerControls;      // walking controls, off during the quiz
  ls::Ref<ls::GameObject> HudNavigation;   // the navigation HUD, off during the quiz
  ls::Ref<ls::GameObject> PentagonBtn;
  ls::Ref<ls::GameObject> SaqureBtn;       // never asked: the square is only an answer choice
  ls::Ref<ls::GameObject> RectangleBtn;
  ls::Ref<ls::GameObject> TriangleBtn;
  ls::Ref<ls::GameObject> HexagonBtn;
  ls::Ref<ls::GameObject> MessagePanel;       // shown by a first wrong answer
  ls::Ref<ls::GameObject> ShapePanel;         // the six shape answer buttons
  ls::Ref<ls::GameObject> ColorPanel;         // the six colour answer buttons
  ls::Ref<ls::GameObject> ColorAsk;           // the colour prompt
  ls::Ref<ls::GameObject> ShapeAsk;           // the shape prompt
  ls::Ref<ls::GameObject> QuizPanel;          // the whole quiz, hidden on failure
  ls::Ref<ls::GameObject> MessagePanelRight;  // shown by each right answer
  ls::Ref<GameManager> GM;
  bool ControlActiveBool = true;  // the per-frame hiding covers the canvases and the navigation HUD

  // lifecycle
  void onUpdate() override;  // called each frame: controls (and the HUD) kept hidden

  // questions
  void popstart();  // Ask the next question.

  // shape answers
  void CircleShape();
  void PentagonShape();
  void HexagonShape();
  void TriangleShape();
  void SaqureShape();
  void RectangleShape();

  // colour answers (each colour is that of the named shape's picture)
  void CircleColor();
  void PentagonColor();
  void HexagonColor();
  void TriangleColor();
  void SaqureColor();
  void RectangleColor();

  // panels
  void HideMessagePanel();      // Close the wrong-answer message.
  void HideMessagePanelRught(); // Close the right-answer message.
  void onHideHUD();             // Switch off both control canvases and the navigation HUD.

 private:
  [[nodiscard]] ls::GameObject* picture(int shape) const;  // 1 circle ... 5 triangle
  void shapeAnswer(const ls::Ref<ls::GameObject>& answer);
  void colorAnswer(const ls::Ref<ls::GameObject>& answer);
  void fail();

  // run time
  int picker = 0;        // the last shape number drawn
  int p = 0;             // shape of the current question; 0 before the first
  int CounterShape = 0;  // wrong shape answers to this question
  int CounterColor = 0;  // wrong colour answers to this question
  int repeator = 0;      // questions asked so far
};
