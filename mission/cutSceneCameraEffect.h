#pragma once
// A cut-scene camera with a screen effect: switches the drunk vision on when it starts and gives
// the main camera back when it is switched off. The effect itself stays on; whoever ends the
// sequence switches it off.

#include "platform/core/Component.h"

class cutSceneCameraEffect : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<cutSceneCameraEffect>& t);

  void onStart() override;    // called once: drunk vision on (default preset, 1 s)
  void onDisable() override;  // called when switched off: the main camera comes back

 private:
  ls::Ref<ls::GameObject> mainCam;  // main camera object to switch back on
};
