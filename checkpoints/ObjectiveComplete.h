#pragma once
// A bare member of the checkpoint chain that stands for an objective: it reacts to no volume event
// and hands over only when a binding in the scene calls ActivateNext(). It reports nothing itself.

#include "checkpoints/CheckPointSystem.h"
#include "platform/core/Component.h"

#include <string>

class LevelManager;

class ObjectiveComplete : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<ObjectiveComplete>& t);

  ls::Ref<LevelManager> LM;                      // from the object tagged "GameManager"; unused
  std::string ObjectiveName;                     // kept with the scene; nothing reads it
  TriggerType triggerType = TriggerType::Enter;  // kept with the scene; nothing reads it

  void onStart() override;  // called once: the level
  void ActivateNext();      // Activate the next checkpoint and leave; nothing for the last one.
};
