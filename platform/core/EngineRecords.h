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

// The components that receive one per-frame hook, in hierarchy order: one list per component type
// for onUpdate() (run by the type's own loop), one for onPhysicsStep(). A member that left reads
// null until the list is next brought up to date.
struct Engine::FrameList {
  const TypeInfo* type = nullptr;             // an update list's type; null for the physics list
  uint32_t Component::*slot = nullptr;        // where a member keeps its place in this list
  std::vector<Component*> members;
  std::vector<Component*> joining;            // to be placed when the list is brought up to date
  std::size_t holes = 0;                      // members that left
  std::size_t firstHole = SIZE_MAX;           // the first of them
  bool changed = false;                       // among the lists to bring up to date
};

struct Engine::DelayedDestroy {
  Ref<GameObject> object;
  double due = 0;
};

}  // namespace ls
