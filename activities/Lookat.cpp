/*
 * Removes its object through a named timer set at start.
 */
#include "activities/Lookat.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void Lookat::reflect(ls::TypeBuilder<Lookat>& t) { t.field("destroytime", &Lookat::destroytime).op("dest", &Lookat::dest); }
LS_REGISTER_COMPONENT(Lookat);

// The string matches the op name registered in reflect, so the two must change together.
void Lookat::onStart() { schedule("dest", static_cast<float>(destroytime)); }

void Lookat::dest() { engine().destroy(&gameObject()); }
