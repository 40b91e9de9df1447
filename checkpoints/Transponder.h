#pragma once
// A teleport in the checkpoint chain: when the walking player enters its volume the screen
// covers, the player is moved to TargetLocation, the two environments swap (when exactly one of
// them is shown), and the chain moves on while the screen uncovers. It is activated by its
// predecessor like any checkpoint; a second entering while it runs starts a second teleport.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ls {
class Collider;
}
class HUD_PopupManager;
class LevelManager;

class Transponder : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<Transponder>& t);

  ls::Ref<ls::GameObject> TargetLocation;  // where the player lands (position and rotation)
  ls::Ref<LevelManager> LM;                // taken from the object tagged "GameManager"
  ls::Ref<ls::GameObject> OldEnv;          // one of the two is shown at a time
  ls::Ref<ls::GameObject> NewEnv;

  // lifecycle
  void onStart() override;                            // called once: the level and the HUD
  void onTriggerEnter(ls::Collider& other) override;  // called when a collider enters: the player teleports

  // chain
  void ActivateNext();  // Activate the next checkpoint and leave; nothing for the last one.

  // routines
  ls::Routine Transpond(ls::Ref<ls::Collider> other);  // fade, move, swap, hand over, uncover

 private:
  void swapEnvironments();
  void fade(bool cover);
  ls::Ref<HUD_PopupManager> hud_;  // the HUD on the object tagged "GameManager"
};
