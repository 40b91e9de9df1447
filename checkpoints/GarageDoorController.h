#pragma once
// A garage door that opens while the player, in the way the level expects, is near: the walking
// player counts while on foot, the vehicle while driving. The door's animator parameter "door" is
// 1 open, 0 closed; the door keeps its state only there.

#include "platform/core/Component.h"

namespace ls {
class Animator;
class Collider;
}  // namespace ls
class LevelManager;

class GarageDoorController : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<GarageDoorController>& t);

  ls::Ref<ls::GameObject> GarageDoor;  // carries the door's animator
  ls::Ref<ls::Animator> anim;          // taken from GarageDoor at start
  ls::Ref<LevelManager> LM;            // taken from the object tagged "LevelManager"

  // lifecycle
  void onStart() override;                            // called once: the animator and the level
  void onTriggerEnter(ls::Collider& other) override;  // called when a collider enters: open
  void onTriggerStay(ls::Collider& other) override;   // called each physics step it stays: keep open
  void onTriggerExit(ls::Collider& other) override;   // called when it leaves: close

 private:
  [[nodiscard]] bool counts(const ls::Collider& other);  // the player in the state the tag asks for
  void findLevel();
  bool warned_ = false;  // a missing level is reported once, not every step
};
