#pragma once
// The dance game: every 4 seconds (first at 3 s) one of four buttons lights up at random; pressing
// the lit one scores, a wrong press or a light left unanswered costs a life. Ten points win the
// level, no lives left fail it. The HUD stays off while the game runs.

#include "platform/core/Component.h"

#include <vector>

namespace ls {
class Animator;
class Button;
class Text;
}  // namespace ls
class AudioManager;

class Lvl7scr : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<Lvl7scr>& t);

  static constexpr float kFirstLight = 3;  // seconds after the start
  static constexpr float kLightEvery = 4;  // seconds
  static constexpr int kLives = 3;
  static constexpr int kWinScore = 10;

  ls::Ref<ls::GameObject> gamemanager;  // carries GameManager and HUD_PopupManager
  ls::Ref<AudioManager> AM;             // plays correct and wrong
  std::vector<ls::Ref<ls::Button>> buttons;   // the dance buttons 0 to 3; their images show the light
  int lives = kLives;
  int score = 0;
  int currentval = 0;                   // the lit button
  bool canpress = false;                // a lit button waits for its press
  bool runonce = false;                 // the result has been reported
  std::vector<ls::Ref<ls::Text>> livesnscore;  // 0 shows lives, 1 shows score
  ls::Ref<ls::Animator> playeranimator;        // the dancer

  // lifecycle
  void onStart() override;   // called once: the lighting timer, lives, the dance
  void onUpdate() override;  // called each frame: counts, HUD off, the result

  // the lighting timer
  void chooserand();  // Light a new button (an unanswered light costs a life first).

  // dance buttons
  void dance0();
  void dance1();
  void dance2();
  void dance3();

 private:
  void dance(int k);
  void dimAll();
  void light(int k);
  void play(bool right);
};
