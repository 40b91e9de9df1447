#include "activities/revolveingg.h"

#include "platform/Reflection.h"
#include "platform/Time.h"

void revolveingg::reflect(ls::TypeBuilder<revolveingg>&) {}
LS_REGISTER_COMPONENT(revolveingg);

void revolveingg::onUpdate() { gameObject().rotateLocal({0, 0, rotateSpeed * time().deltaTime()}); }
