/*
 * Turns its object by a step scaled to the frame time: 0.02 s gives 4 degrees.
 */
#include "activities/revolveingg.h"

#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

void revolveingg::reflect(ls::TypeBuilder<revolveingg>&) {}
LS_REGISTER_COMPONENT(revolveingg);

void revolveingg::onUpdate() { gameObject().rotateLocal({0, 0, rotateSpeed * time().deltaTime()}); }
