#pragma once
// Puts the player at a spot when it starts; the player's rotation stays as it was.

#include "platform/core/Component.h"

class ChangePlayerPosition : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<ChangePlayerPosition>& t);
  void onStart() override;  // called once: the move

 private:
  ls::Ref<ls::GameObject> myPlayer;    // the player object
  ls::Ref<ls::GameObject> myPosition;  // where it goes
};
