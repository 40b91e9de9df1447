/*
 * Binds SpyTarget's fields and operations to strings and registers the type; the name that
 * PingAgain passes to schedule must match its string here.
 */
#include "tests/platform/Spy.h"

namespace ls::test {

void SpyTarget::reflect(TypeBuilder<SpyTarget>& t) {
  t.field("count", &SpyTarget::count)
      .field("speed", &SpyTarget::speed)
      .field("label", &SpyTarget::label)
      .field("other", &SpyTarget::other)
      .op("Ping", &SpyTarget::Ping)
      .op("PingAgain", &SpyTarget::PingAgain)
      .op("Add", &SpyTarget::Add)
      .op("Wait2", &SpyTarget::Wait2);
}
LS_REGISTER_COMPONENT(SpyTarget);

}  // namespace ls::test
