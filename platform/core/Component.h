#pragma once
// The component base: every behaviour of the game is a component on a scene object, and derives
// from this class and nothing else. This header is the engine contract; game code may rely on all
// of it.
//
// Lifecycle hooks, in the order they come:
//   onWake()        once, when the object is first active in the hierarchy (also for a disabled
//                   component): "when the component wakes", "when it is created".
//   onEnable()      each time the component becomes enabled while its object is active in the
//                   hierarchy: "when it is shown".
//   onStart()       once, before the component's first onUpdate(): "when the component starts". A
//                   component enabled during a frame starts before the next hook it receives: at
//                   the beginning of the next frame, or before the next physics step.
//   onPhysicsStep() each physics step (fixed 0.02 s of scaled time).
//   onTrigger*(), onCollisionEnter()  from the physics step, for colliders on this object.
//   onUpdate()      each frame, type by type (see step 5 below).
//   onDisable()     when the component is disabled or its object stops being active in the
//                   hierarchy: "when it is switched off".
//   onDestroy()     when the component is removed (at the end of the frame of its destruction).
//
// One frame, in this order:
//   1. input for the frame (keys and axes fed since the last frame; then widget events such as
//      button presses, in feed order, to onInputEvent());
//   2. pending onStart()s;
//   3. physics steps, 0..n per frame: onPhysicsStep(), routines waiting for a physics step, rigid
//      bodies, then trigger and collision events;
//   4. pending onStart()s (components enabled during the physics steps);
//   5. onUpdate(), type by type, in a fixed order: component types in rising update rank (0 unless
//      the type's registration sets another with updateRank()), types of one rank by registered
//      name (an unregistered class, a test's, by its C++ name); within a type, in hierarchy order
//      (roots in their order, each object before its children, children in their order, the
//      components of one object in their order). A component enabled, activated or moved during
//      the pass is seen in its new place from the next frame; one disabled, deactivated or
//      switched off earlier in the pass is passed over; one destroyed during the pass is still
//      updated until the removals;
//   6. scheduled calls that fell due, repeated until none is due (a call scheduled with delay 0
//      during the pass runs in the same pass, but for a call scheduling itself again with no
//      delay: that one waits for the next frame's pass, and the log tells it once); delayed
//      destructions that fell due;
//   7. routines whose wait is over;
//   8. end-of-frame routines;
//   9. removals: destroyed objects and components leave with their routines, scheduled calls and
//      listener subscriptions; a scheduled call already due runs once before its object leaves,
//      whichever phase scheduled it (a call scheduled during the removals waits for the next
//      frame, and leaves with its object);
//  10. a requested scene load (the last request of the frame wins).
// Time scale 0 stops physics steps, waits and scheduled calls; real-time waits go on.
//
// Per-frame work is opt-in: only classes that override onUpdate() or onPhysicsStep() are visited,
// and only while started, enabled and active, so idle and inactive objects cost nothing per frame.
// Each type that overrides onUpdate() gets a loop of its own, made at its registration, that calls
// its onUpdate() directly (no virtual call); its list is kept as components start, are enabled or
// disabled, and as objects change activity or place, never rebuilt by a walk of the hierarchy.
//
// Update ranks the game relies on (a behaviour that needs one type's update of a frame before
// another's; each type says why at its registration, the ranks are named in Reflection.h):
//   -1 movers     NavMeshAgent: a patrol (NM_Patrol) sets off again when it sees its agent
//                 arrive, and NM_MoveToDes / NM_Patrol feed the agent's walking speed to the
//                 animator, both from the frame the agent walked;
//    0 scripts    every other type;
//    1 animation  Animator: a trigger or flag set by a script's update (bedRoomDoorScript's
//                 "open", cat_teasing's "walk" and the player's "handSword") moves the state
//                 machine in the same frame;
//    2 poses      BodyPose: the limbs follow the state the animator took in this frame.
//
// Look-ups: a global search by tag, name, path or component type sees active objects only; a child
// looked up under a known parent, by name or position, is found whether active or not.

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

class Collider;
class Engine;
class GameObject;
class Log;
class Time;
class Input;
struct InputEvent;
class Random;
struct Collision;
struct TypeInfo;

template <class T>
const TypeInfo& typeInfoOf();
template <class T>
class TypeBuilder;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  // lifecycle hooks (public so the engine can call them; game code never calls them)
  virtual void onWake() {}          // called once when the object is first active
  virtual void onEnable() {}        // called each time the component becomes enabled and active
  virtual void onStart() {}         // called once before the first update
  virtual void onPhysicsStep() {}   // called each fixed physics step
  virtual void onUpdate() {}        // called each frame
  virtual void onDisable() {}       // called when disabled or its object goes inactive
  virtual void onDestroy() {}       // called when the component is removed
  virtual void onTriggerEnter(Collider& other) {}  // called when a collider enters this trigger (or this collider enters one)
  virtual void onTriggerStay(Collider& other) {}   // called each physics step while it stays
  virtual void onTriggerExit(Collider& other) {}   // called when it leaves
  virtual void onCollisionEnter(Collision& collision) {}  // called when a solid contact begins
  // called in the input phase with a widget event (press, drag) fed for this object's path; a
  // widget checks that a person could reach it now, and ignores the event otherwise
  virtual void onInputEvent(const InputEvent& event) {}

  // identity
  [[nodiscard]] GameObject& gameObject() const { return *object_; }
  [[nodiscard]] const TypeInfo& type() const { return *type_; }
  [[nodiscard]] Engine& engine() const;
  [[nodiscard]] Log& log() const;
  [[nodiscard]] Time& time() const;
  [[nodiscard]] Input& input() const;
  [[nodiscard]] Random& random() const;

  // enabling
  [[nodiscard]] bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  [[nodiscard]] bool isActiveAndEnabled() const;
  [[nodiscard]] bool started() const { return started_; }

  // routines
  // Start a routine on this component: it runs at once up to its first wait. `name` is shown in
  // the log and the runner's --verbose output. Refused with a warning when the object is inactive.
  RoutineHandle startRoutine(Routine routine, std::string_view name = "routine");
  void stopRoutine(RoutineHandle handle);       // Stop one routine (nothing if it already ended).
  void stopAllRoutines();                       // Stop every routine of this component.
  [[nodiscard]] bool isRunning(RoutineHandle handle) const;

  // scheduled calls, by operation name, in seconds of scaled game time
  void schedule(std::string_view operation, float delay);
  void scheduleRepeating(std::string_view operation, float delay, float rate);
  void cancelScheduled(std::string_view operation = {});  // empty: all of this component's calls
  [[nodiscard]] bool isScheduled(std::string_view operation = {}) const;

  // messages: call `name` on every component of this object that has it
  void sendMessage(std::string_view name, Value arg = {}, bool requireReceiver = false);

  // components beside this one
  template <class T>
  [[nodiscard]] T* getComponent() const;

  // Components of one size come from shared slabs, so the per-frame pass walks memory that lies
  // together rather than scattered between objects.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

 private:
  friend class Engine;
  friend class SceneReader;
  friend class GameObject;
  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool woken_ = false;
  bool started_ = false;
  bool enabledHookDone_ = false;  // onEnable ran and onDisable has not yet
  bool startQueued_ = false;
  bool destroyPending_ = false;
  bool frameListCheckQueued_ = false;  // the engine looks again at its lists' membership
  bool frameListMoved_ = false;        // its object changed place in the hierarchy
  uint32_t updateSlot_ = kNotListed;   // place in its type's update list
  uint32_t physicsSlot_ = kNotListed;  // place in the physics step's list
  static constexpr uint32_t kNotListed = UINT32_MAX;
  static constexpr uint32_t kJoining = UINT32_MAX - 1;  // being placed by the engine
};

}  // namespace ls
