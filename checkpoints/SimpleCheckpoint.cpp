/*
 * Hands the checkpoint chain on from this object when the scene asks, with the work left to the
 * shared handOverInChain.
 */
#include "checkpoints/SimpleCheckpoint.h"

#include "mission/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void SimpleCheckpoint::reflect(ls::TypeBuilder<SimpleCheckpoint>& t) {
  t.field("triggerType", &SimpleCheckpoint::triggerType)
      .field("LM", &SimpleCheckpoint::LM)
      .op("ActivateNext", &SimpleCheckpoint::ActivateNext);
}
LS_REGISTER_COMPONENT(SimpleCheckpoint);

void SimpleCheckpoint::onStart() {
  // A missing manager only leaves LM null; ActivateNext does not depend on it.
  ls::GameObject* manager = engine().findWithTag("GameManager");
  LM = manager ? manager->getComponent<LevelManager>() : nullptr;
}

void SimpleCheckpoint::ActivateNext() { handOverInChain(gameObject()); }
