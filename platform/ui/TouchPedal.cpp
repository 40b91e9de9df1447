/*
 * Describes the pedal's three fields to reflection and registers the component; no behaviour is
 * defined here.
 */
#include "platform/ui/TouchPedal.h"

#include "platform/core/Reflection.h"

namespace ls {

void TouchPedal::reflect(TypeBuilder<TouchPedal>& t) {
  t.field("vehicle", &TouchPedal::vehicle).field("control", &TouchPedal::control).field("value", &TouchPedal::value);
}
LS_REGISTER_COMPONENT(TouchPedal);

}  // namespace ls
