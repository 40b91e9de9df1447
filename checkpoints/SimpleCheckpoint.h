#pragma once
// A bare member of the checkpoint chain: it reacts to no volume event and hands over only when a
// binding in the scene (a button, an animation event) calls ActivateNext().

#include "checkpoints/CheckPointSystem.h"
#include "platform/core/Component.h"

class LevelManager;

class SimpleCheckpoint : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<SimpleCheckpoint>& t);

  TriggerType triggerType = TriggerType::Enter;  // kept with the scene; nothing reads it
  ls::Ref<LevelManager> LM;                      // from the object tagged "GameManager"; unused

  void onStart() override;  // called once: the level
  void ActivateNext();      // Activate the next checkpoint and leave; nothing for the last one.
};
