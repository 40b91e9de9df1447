/*
 * Hides the pointer once but sets the lock again each frame, so a lock released elsewhere returns
 * at the next update.
 */
#include "activities/CursorLockHide.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void CursorLockHide::reflect(ls::TypeBuilder<CursorLockHide>&) {}
LS_REGISTER_COMPONENT(CursorLockHide);

void CursorLockHide::onStart() { engine().screen().setCursorVisible(false); }

void CursorLockHide::onUpdate() { engine().screen().setCursorLock(ls::CursorLockMode::Locked); }
