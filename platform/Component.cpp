/*
 * Links a component to the engine: most methods here go through the owning object and pass the
 * component along as owner of the routine or scheduled call. They need object_ to be set already;
 * only isActiveAndEnabled tests it first. setEnabled holds the real logic, pairing onDisable with
 * an earlier onEnable through enabledHookDone_.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflection.h"

namespace ls {

Component::~Component() = default;

Engine& Component::engine() const { return object_->engine(); }
Log& Component::log() const { return engine().log(); }
Time& Component::time() const { return engine().time(); }
Input& Component::input() const { return engine().input(); }
Random& Component::random() const { return engine().random(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  engine().markHierarchyDirty();
  // On an inactive object only the flag changes and no hook runs here.
  if (!object_->activeInHierarchy()) return;
  if (enabled) {
    engine().wakeComponent(*this);
  } else if (enabledHookDone_) {
    // Cleared before the hook, so a component that enables itself again inside onDisable gets its
    // onEnable.
    enabledHookDone_ = false;
    onDisable();
  }
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

RoutineHandle Component::startRoutine(Routine routine, std::string_view name) {
  return engine().startRoutine(*this, std::move(routine), name);
}
void Component::stopRoutine(RoutineHandle handle) { engine().stopRoutine(handle); }
void Component::stopAllRoutines() { engine().stopRoutines(*this); }
bool Component::isRunning(RoutineHandle handle) const { return engine().isRunning(handle); }

// The rate of 0 makes this a one-off call.
void Component::schedule(std::string_view operation, float delay) { engine().schedule(*this, operation, delay, 0); }
void Component::scheduleRepeating(std::string_view operation, float delay, float rate) {
  engine().schedule(*this, operation, delay, rate);
}
void Component::cancelScheduled(std::string_view operation) { engine().cancelScheduled(*this, operation); }
bool Component::isScheduled(std::string_view operation) const { return engine().isScheduled(*this, operation); }

void Component::sendMessage(std::string_view name, Value arg, bool requireReceiver) {
  object_->sendMessage(name, std::move(arg), requireReceiver);
}

}  // namespace ls
