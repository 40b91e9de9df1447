// Routines and scheduled calls: started, resumed at their waits, stopped with their owner.
#include "platform/core/Engine.h"

#include "platform/core/EngineRecords.h"

#include <algorithm>

namespace ls {

// ---- routines ------------------------------------------------------------------------------

RoutineHandle Engine::startRoutine(Component& owner, Routine routine, std::string_view name) {
  // From here the coroutine frame belongs to this function, then to the entry, so each way out
  // must destroy it or store it. An empty routine gives back an empty handle.
  Routine::Handle h = routine.release();
  if (!h) return {};
  if (!owner.object_->activeInHierarchy()) {
    log_.warningf("routine: [{}/{}.{}] not started: its object is inactive", owner.object_->path(), owner.type().name,
                  name);
    // No entry was made to own the frame, so it is destroyed here; none of the later passes would
    // find it.
    h.destroy();
    return {};
  }
  auto e = std::make_unique<RoutineEntry>();
  e->id = ++nextRoutineId_;
  e->owner = &owner;
  e->h = h;
  e->name = std::string(name);
  RoutineEntry* raw = e.get();
  // Listed before its first run, so that code called from that run can already find it by owner or
  // id.
  routines_.push_back(std::move(e));
  if (log_.tracing()) log_.trace("routine " + owner.object_->path() + "/" + owner.type().name + "." + raw->name + " starts");
  RoutineHandle handle{raw->id};
  // Runs the routine up to its first wait before returning. A routine without waits is finished by
  // then, and its handle already reads as not running.
  resumeRoutine(*raw);
  return handle;
}

void Engine::resumeRoutine(RoutineEntry& e) {
  // While set, this flag keeps runRoutines from resuming the routine a second time, makes a stop
  // wait for its next suspension, and keeps the entry from being erased while `e` is in use.
  e.running = true;
  e.h.resume();
  e.running = false;
  auto& promise = e.h.promise();
  // An exception is kept in the promise rather than thrown at the caller. It is rethrown here only
  // to read its message, then handled as a stop request so that one teardown serves each ending.
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& ex) {
      log_.errorf("routine: [{}/{}.{}] ended by an error: {}", e.owner->object_->path(), e.owner->type().name, e.name,
                  ex.what());
    } catch (...) {
      log_.errorf("routine: [{}/{}.{}] ended by an error", e.owner->object_->path(), e.owner->type().name, e.name);
    }
    promise.error = nullptr;
    e.stopRequested = true;
  }
  if (e.h.done() || e.stopRequested) {
    if (log_.tracing())
      log_.trace("routine " + e.owner->object_->path() + "/" + e.owner->type().name + "." + e.name +
                 (e.h.done() ? " ends" : " stopped"));
    // Destroying the frame also destroys the promise, so the wait below may be read only once this
    // branch has been passed.
    e.h.destroy();
    e.h = {};
    e.finished = true;
    return;
  }
  e.wait = std::move(promise.wait);
  promise.wait = {};
  // The frame, step and phase of the suspension are what runRoutines compares against to decide
  // when the routine may go on.
  e.suspendedFrame = time_.frameCount_;
  e.suspendedStep = physicsStepCount_;
  e.suspendedPhase = phase_;
  switch (e.wait.kind) {
    // The deadline counts from the moment of suspension: a wait of 0.5 begun at time 2.0 is due at
    // 2.5. Realtime does the same on the unscaled clock.
    case RoutineWait::Kind::Seconds: e.deadline = time_.time_ + e.wait.seconds; break;
    case RoutineWait::Kind::Realtime: e.deadline = time_.unscaledTime_ + e.wait.seconds; break;
    default: break;
  }
}

void Engine::runRoutines(RoutineWait::Kind phase) {
  // The count is taken first, so routines started during the pass are not visited in it. Entries
  // are held by pointer, so `e` stays valid when the vector grows; the second bound covers a list
  // that shrinks meanwhile.
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.finished || e.running) continue;
    bool due = false;
    // Suspended in frame 10 means frame 11 at the earliest, even for a wait of zero seconds, so a
    // loop of short waits runs once a frame.
    bool later = time_.frameCount_ > e.suspendedFrame;
    switch (e.wait.kind) {
      case RoutineWait::Kind::Seconds:
        due = phase == RoutineWait::Kind::Seconds && later && time_.time_ + kTimeEpsilon >= e.deadline;
        break;
      case RoutineWait::Kind::Realtime:
        due = phase == RoutineWait::Kind::Seconds && later && time_.unscaledTime_ + kTimeEpsilon >= e.deadline;
        break;
      case RoutineWait::Kind::Frame: due = phase == RoutineWait::Kind::Seconds && later; break;
      // The predicate comes last, so it is called only in this phase and from the next frame on. A
      // wait without a predicate is never due and lasts until the routine is stopped.
      case RoutineWait::Kind::Until: due = phase == RoutineWait::Kind::Seconds && later && e.wait.until && e.wait.until(); break;
      case RoutineWait::Kind::EndOfFrame:
        // Suspended earlier in the frame, it resumes at the end of that same frame; suspended
        // during the end-of-frame pass itself, it waits for the next one.
        due = phase == RoutineWait::Kind::EndOfFrame &&
              (later || e.suspendedPhase != RoutineWait::Kind::EndOfFrame);
        break;
      case RoutineWait::Kind::PhysicsStep:
        due = phase == RoutineWait::Kind::PhysicsStep && physicsStepCount_ > e.suspendedStep;
        break;
      case RoutineWait::Kind::None: due = phase == RoutineWait::Kind::Seconds; break;
    }
    if (due) resumeRoutine(e);
  }
  // Finished entries are dropped only after the walk, so stopping a routine never shifts the
  // indexes above.
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->finished && !e->running; });
}

// A running routine is on the stack: it stops at its next wait; a suspended one ends now.
void Engine::stopRoutineEntry(RoutineEntry& e) {
  if (e.running) {
    e.stopRequested = true;
  } else {
    e.h.destroy();
    e.h = {};
    // The entry is only marked, not erased, because the callers are walking routines_ when they
    // get here.
    e.finished = true;
  }
}

void Engine::stopRoutine(RoutineHandle handle) {
  if (!handle.valid()) return;
  for (auto& e : routines_) {
    if (e->id != handle.id || e->finished) continue;
    stopRoutineEntry(*e);
    return;
  }
}

void Engine::stopRoutines(Component& owner) {
  for (auto& e : routines_)
    if (e->owner == &owner && !e->finished) stopRoutineEntry(*e);
}

bool Engine::isRunning(RoutineHandle handle) const {
  // A running routine that was told to stop already counts as not running here, though
  // runningRoutines still lists it until it has ended.
  for (auto& e : routines_)
    if (e->id == handle.id) return !e->finished && !e->stopRequested;
  return false;
}

std::vector<std::string> Engine::runningRoutines() const {
  std::vector<std::string> out;
  for (auto& e : routines_)
    if (!e->finished) out.push_back(e->owner->object_->path() + "/" + e->owner->type().name + "." + e->name);
  return out;
}

// ---- scheduled calls -----------------------------------------------------------------------

void Engine::schedule(Component& owner, std::string_view operation, double delay, double repeatRate) {
  // Once the owner's object has been through removal, a new call is dropped without a message.
  if (owner.destroyPending_ && owner.object_->destroyRemoved_) return;
  ScheduledCall call;
  call.owner = &owner;
  call.raw = &owner;
  call.op = std::string(operation);
  call.due = time_.time_ + std::max(0.0, delay);
  call.repeat = repeatRate;
  call.seq = ++nextScheduleSeq_;
  // A call that schedules itself again with no delay would run again in the same pass, and again,
  // for ever within the frame: it waits for the next frame's pass instead, and is told once.
  if (runningCallOwner_ == &owner && runningCallOp_ == operation && delay <= 0 && repeatRate <= 0) {
    // Asked for in frame 41, the call is skipped by each pass until the frame count reaches 42.
    call.notBeforeFrame = time_.frameCount_ + 1;
    std::string key = owner.object_->path() + "/" + owner.type().name + "/" + std::string(operation);
    if (selfSchedulingReported_.insert(key).second)
      log_.warningf("schedule: [{}/{}] \"{}\" schedules itself again with no delay: each run waits for the next "
                    "frame",
                    owner.object_->path(), owner.type().name, operation);
  }
  // An unknown operation is queued all the same: the warning comes now, and the error from invoke
  // when the call falls due.
  scheduled_.push_back(std::move(call));
  if (!owner.type().op(operation))
    log_.warningf("schedule: [{}/{}] has no operation \"{}\"", owner.object_->path(), owner.type().name, operation);
}

void Engine::cancelScheduled(Component& owner, std::string_view operation) {
  // Entries are only marked, and runScheduledCalls erases them after its loop, so an operation can
  // cancel calls, its own included, during the pass. An empty operation matches each call of the
  // owner.
  for (auto& c : scheduled_)
    if (c.raw == &owner && (operation.empty() || c.op == operation)) c.cancelled = true;
}

bool Engine::isScheduled(const Component& owner, std::string_view operation) const {
  for (auto& c : scheduled_)
    if (c.raw == &owner && !c.cancelled && (operation.empty() || c.op == operation)) return true;
  return false;
}

void Engine::runScheduledCalls(bool onlyDestroyed) {
  // Calls fall due in time order; one scheduled during the pass with no delay runs in it too,
  // but for a call scheduling itself again (see schedule). In the removal pass a leaving
  // component's call already due runs once, and a call scheduled during that pass waits.
  constexpr int kMostCallsInAPass = 100000;
  int ran = 0;
  for (;; ++ran) {
    ScheduledCall* next = nullptr;
    // The list is searched afresh for each call, since the last operation may have added or
    // cancelled some. Equal times go by sequence: of two calls due at 1.0, number 4 runs before
    // number 7.
    for (auto& c : scheduled_) {
      if (c.cancelled || !c.owner) continue;
      if (onlyDestroyed && (!c.raw->destroyPending_ || c.seq > removalPassSeq_)) continue;
      if (c.due > time_.time_ + kTimeEpsilon || c.notBeforeFrame > time_.frameCount_) continue;
      if (!next || c.due < next->due || (c.due == next->due && c.seq < next->seq)) next = &c;
    }
    if (!next) break;
    if (ran == kMostCallsInAPass) {
      log_.errorf("schedule: more than {} scheduled calls fell due in one frame; the rest wait for the next frame",
                  kMostCallsInAPass);
      break;
    }
    // Target and name are copied out because the operation may schedule more calls, which can move
    // the vector's storage and leave `next` dangling.
    Component* target = next->owner.get();
    std::string op = next->op;
    if (next->repeat > 0 && !onlyDestroyed) {
      // Counted from the old due time, not from now, so missed repeats are made up: due at 1.0
      // every 0.5, a pass at 2.1 runs it for 1.0, 1.5 and 2.0 and leaves it due at 2.5.
      next->due += next->repeat;
    } else {
      next->cancelled = true;  // a repeating call of a leaving component has run its last
    }
    runningCallOwner_ = target;
    runningCallOp_ = op;
    InvokeResult r = invoke(*target, op, {});
    runningCallOwner_ = nullptr;
    runningCallOp_.clear();
    if (!r.ok) log_.errorf("schedule: [{}/{}] {}", target->object_->path(), target->type().name, r.error);
  }
  std::erase_if(scheduled_, [](const ScheduledCall& c) { return c.cancelled || !c.owner; });
  if (!onlyDestroyed) {
    // The list is moved out first, so that a delayed destroy requested while destroy() runs lands
    // in the fresh list and not in the one being walked. Entries whose object is already gone are
    // dropped.
    auto due = std::move(delayedDestroys_);
    delayedDestroys_.clear();
    for (auto& d : due) {
      if (!d.object) continue;
      if (d.due <= time_.time_ + kTimeEpsilon)
        destroy(d.object.get());
      else
        delayedDestroys_.push_back(std::move(d));
    }
  }
}

InvokeResult Engine::invoke(Component& target, std::string_view operation, std::span<const Value> args) {
  const OpInfo* op = target.type().op(operation);
  if (!op) {
    InvokeResult r;
    r.ok = false;
    r.error = target.type().name + " has no operation \"" + std::string(operation) + "\"";
    return r;
  }
  return op->invoke(target, args);
}

}  // namespace ls
