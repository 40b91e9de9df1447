#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/SlabPool.h"

#include <array>
#include <memory>
#include <new>

namespace ls {
namespace {

// Size classes of 16 bytes up to 1 KiB, each with its slabs; larger components use the global heap.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kMaxPooled = 1024;
constexpr std::size_t kSlotsPerSlab = 256;
// A component of a cache line or more starts on one: what a step reads of it then spans as few
// lines as its layout allows.
constexpr std::size_t kLine = 64;

std::size_t sizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain; }

detail::SlabPool& poolFor(std::size_t size) {
  using Pools = std::array<std::unique_ptr<detail::SlabPool>, kMaxPooled / kGrain + 1>;
  static Pools* pools = [] {  // never freed: components may outlive static destruction order
    auto* p = new Pools;
    for (std::size_t c = 1; c < p->size(); ++c)
      (*p)[c] = std::make_unique<detail::SlabPool>(c * kGrain, kSlotsPerSlab, c * kGrain >= kLine ? kLine : kGrain);
    return p;
  }();
  return *(*pools)[sizeClass(size)];
}

}  // namespace

void* Component::operator new(std::size_t size) {
  return size > kMaxPooled || size == 0 ? ::operator new(size) : poolFor(size).take();
}

void Component::operator delete(void* ptr, std::size_t size) noexcept {
  if (!ptr) return;
  if (size > kMaxPooled || size == 0)
    ::operator delete(ptr);
  else
    poolFor(size).give(ptr);
}

Component::~Component() {
  // A component leaves the frame's lists however it goes (removal, its object's, a scene change).
  if (updateSlot_ != kNotListed || physicsSlot_ != kNotListed) object_->engine().leaveFrameLists(*this);
}

Engine& Component::engine() const { return object_->engine(); }
Log& Component::log() const { return engine().log(); }
Time& Component::time() const { return engine().time(); }
Input& Component::input() const { return engine().input(); }
Random& Component::random() const { return engine().random(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  engine().markHierarchyDirty();
  if (!object_->activeInHierarchy()) return;
  engine().noteFrameListChange(*this);
  if (enabled) {
    engine().wakeComponent(*this);
  } else if (enabledHookDone_) {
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
