#pragma once
// The steering choice: a button opens a pop-up that freezes the game (time scale 0) until the
// player picks how the car is steered: on-screen buttons, tilt or the steering wheel. The choice
// goes into the vehicle package's shared settings, so it holds for every vehicle.

#include "platform/core/Component.h"

class switchcontrols : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<switchcontrols>& t);

  ls::Ref<ls::GameObject> btn;           // opens the choice
  ls::Ref<ls::GameObject> controlpopup;  // the choice
  ls::Ref<ls::GameObject> car;           // kept with the scene; unused

  // buttons
  void controls();        // Open the choice and freeze the game.
  void ChangeControl1();  // Steer with the on-screen buttons, then resume.
  void ChangeControl2();  // Steer by tilting, then resume.
  void ChangeControl3();  // Steer with the wheel, then resume.

 private:
  void choose(bool tilt, bool wheel);
};
