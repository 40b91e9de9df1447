#pragma once
// The main menu: play (on to the level selection), rate the game, and exit with a confirmation
// popup. Its operations are bound to the menu's buttons.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class menu : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<menu>& t);

  ls::Ref<ls::GameObject> exitpopup;  // the exit confirmation; hidden until exit() shows it

  void onStart() override;  // called once: time scale 1, landscape

  // buttons
  void play();      // Show an interstitial (placement 3) and load "levelselecion".
  void rateus();    // Open the store page.
  void exit();      // Show an interstitial (placement 0) and the exit popup.
  void exityes();   // Quit the game.
  void exitno();    // Hide the exit popup one second from now.

 private:
  ls::Routine closePopup();  // waits 1 s, then hides the exit popup
};
