#pragma once
// Holds the characters of its object until the player presses the HUD's start button, then
// switches their patrol and walk-to-goal components on.

#include "platform/core/Component.h"

class GameManager;

class startNavmesh : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<startNavmesh>& t);

  void onStart() override;  // called once: listens to the start button
  void startNM();           // Switch on this object's NM_Patrol, then its NM_MoveToDes.

 private:
  ls::Ref<GameManager> GM;  // found on the object tagged "GameManager"
};
