#pragma once
// The fitness routine: every few seconds one of four exercise buttons opens for two seconds; an
// open button scores 10 points, an exercise press plays the exercise on every character and
// re-arms the award, and 100 points win the level. The player's movement controls stay hidden.
//
// The cycles start only when something in the scene starts the timed routine `btnchkinvoke` by
// name (a button binding); after that they repeat on their own.

#include "platform/core/Component.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace ls {
class Animator;
class Button;
class Text;
}  // namespace ls

class forcePT : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<forcePT>& t);

  // scene
  std::vector<ls::Ref<ls::Animator>> anim;  // the characters that exercise
  std::vector<ls::Ref<ls::Button>> btns;    // the four exercise buttons, 0 to 3
  bool IsActiveNot = false;                 // run time: a cycle has ended, the next may start
  bool a = false;                           // run time: points awarded since the last exercise press
  int scorevalue = 0;
  ls::Ref<ls::Text> score;                  // shows scorevalue
  ls::Ref<ls::GameObject> GM;               // carries the GameManager
  ls::Ref<ls::GameObject> btnsss;           // the exercise button panel, hidden on success
  ls::Ref<ls::GameObject> controlss;        // a control panel kept hidden

  // lifecycle
  void onStart() override;   // called once: controls hidden
  void onUpdate() override;  // called each frame: success, awards, the next cycle

  // exercise buttons
  void situpss();
  void pushups();
  void circless();
  void bellys();
  void clickk();  // Close all four buttons (the action the exercise presses add).

  // routines
  ls::Routine btnchkinvoke();  // Wait 1 s, then start the button cycles.
  ls::Routine btnchk();        // One cycle: 4 s closed, 2 s with one random button open.

 private:
  void exercise(const std::string& trigger, std::initializer_list<int> closers);
  ls::Routine addCloseAll(std::vector<int> closers);
  void setInteractable(int index, bool on);
  void showScore(int value);

  bool successReported_ = false;  // the level success is reported once, whatever object this sits on
};
