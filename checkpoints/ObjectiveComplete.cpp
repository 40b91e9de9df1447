/*
 * Passes the checkpoint chain on from this object through the shared handOverInChain, and exposes
 * that step to the scene as an operation.
 */
#include "checkpoints/ObjectiveComplete.h"

#include "mission/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void ObjectiveComplete::reflect(ls::TypeBuilder<ObjectiveComplete>& t) {
  t.field("LM", &ObjectiveComplete::LM)
      .field("ObjectiveName", &ObjectiveComplete::ObjectiveName)
      .field("triggerType", &ObjectiveComplete::triggerType)
      .op("ActivateNext", &ObjectiveComplete::ActivateNext);
}
LS_REGISTER_COMPONENT(ObjectiveComplete);

void ObjectiveComplete::onStart() {
  // A missing manager leaves LM null, which blocks nothing: the hand-over takes only this object.
  ls::GameObject* manager = engine().findWithTag("GameManager");
  LM = manager ? manager->getComponent<LevelManager>() : nullptr;
}

void ObjectiveComplete::ActivateNext() { handOverInChain(gameObject()); }
