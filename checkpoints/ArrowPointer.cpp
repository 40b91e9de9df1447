#include "checkpoints/ArrowPointer.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void ArrowPointer::reflect(ls::TypeBuilder<ArrowPointer>&) {}
LS_REGISTER_COMPONENT(ArrowPointer);

void ArrowPointer::onUpdate() {
  ls::GameObject* current = engine().findWithTag("CP");
  if (!current) return;
  gameObject().lookAt(current->position(), ls::Vec3::up());
}
