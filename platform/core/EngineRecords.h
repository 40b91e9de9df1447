#pragma once
// The engine's own bookkeeping records, shared by its source files (objects and the frame, routines
// and scheduled calls, scenes). Not for use outside platform/core.

#include "platform/core/Engine.h"

namespace ls {

// Waits and calls fall due at their time, not a rounding later.
inline constexpr double kTimeEpsilon = 1e-6;

struct Engine::RoutineEntry {
  uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle h;
  std::string name;
  RoutineWait wait;
  double deadline = 0;
  uint64_t suspendedFrame = 0;
  uint64_t suspendedStep = 0;
  RoutineWait::Kind suspendedPhase = RoutineWait::Kind::None;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
};

struct Engine::ScheduledCall {
  Ref<Component> owner;
  Component* raw = nullptr;
  std::string op;
  double due = 0;
  double repeat = 0;
  uint64_t seq = 0;
  uint64_t notBeforeFrame = 0;  // a call that scheduled itself again with no delay waits for this frame
  bool cancelled = false;
};

struct Engine::DelayedDestroy {
  Ref<GameObject> object;
  double due = 0;
};

}  // namespace ls
