/*
 * Registers the component and exposes its one text field; there is no behaviour here.
 */
#include "quiz/PZBShareByMail.h"

#include "platform/core/Reflection.h"

namespace Puzzlebox {

void PZBShareByMail::reflect(ls::TypeBuilder<PZBShareByMail>& t) { t.field("Warning", &PZBShareByMail::Warning); }
LS_REGISTER_COMPONENT(Puzzlebox::PZBShareByMail);

}  // namespace Puzzlebox
