/*
 * Runs the game world frame by frame: it owns the object tree through roots_, wakes and starts
 * components, resumes routines, fires scheduled calls and changes scenes. runFrame fixes the order
 * of these steps. Destruction has two stages: destroy marks and queues, and removePending frees
 * near the end of the frame, which lets the update lists hold raw component pointers during a
 * pass. Code that changes the tree calls markHierarchyDirty, and the lists are rebuilt before a
 * later pass when listsDirty_ is set.
 */
#include "platform/Engine.h"

#include "platform/Reflection.h"
#include "platform/SceneReader.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <fstream>
#include <unordered_map>

namespace ls {
namespace {
Engine* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;  // waits and calls fall due at their time, not a rounding later
constexpr float kMaxFrameTime = 1.0f / 3.0f;  // a long stall does not run unbounded physics steps
}  // namespace

// One started coroutine and the wait it is suspended on. The entry owns the handle: when the
// routine ends or is stopped, the handle is destroyed and finished is set, but the entry stays in
// routines_ until a sweep erases it, so a stop does not disturb a loop over the list.
struct Engine::RoutineEntry {
  uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle h;
  std::string name;
  RoutineWait wait;
  // Measured on the scaled clock for Seconds and on the unscaled clock for Realtime; the other
  // kinds do not use it.
  double deadline = 0;
  // The frame, physics step and phase of the last suspension. runRoutines compares them with the
  // present ones, so a wait is not over at the moment it begins.
  uint64_t suspendedFrame = 0;
  uint64_t suspendedStep = 0;
  RoutineWait::Kind suspendedPhase = RoutineWait::Kind::None;
  // True while the coroutine is being resumed. A stop then only sets stopRequested, because a
  // coroutine must not be destroyed while it is executing.
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
};

// A call by name that waits for its time. owner reads empty once the component is gone, while raw
// keeps the address for matching; raw is followed only after owner was found not empty.
struct Engine::ScheduledCall {
  Ref<Component> owner;
  Component* raw = nullptr;
  std::string op;
  double due = 0;
  double repeat = 0;
  uint64_t seq = 0;
  bool cancelled = false;
};

struct Engine::DelayedDestroy {
  Ref<GameObject> object;
  double due = 0;
};

// random_ and resources_ read config_, not the moved-from parameter. Members initialise in
// declaration order, so config_ has to be declared before both.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)), random_(config_.seed), resources_(config_.contentDir / "resources", log_) {
  g_current = this;
}

Engine::~Engine() {
  inFrame_ = false;
  // Everything leaves as at a scene change, kept objects too.
  for (auto& r : roots_) r->keepOnLoad_ = false;
  // This calls services as well as removal hooks, so services_ must still be filled here and is
  // cleared only afterwards.
  unloadScene();
  for (auto& e : routines_)
    if (e->h) e->h.destroy();
  routines_.clear();
  services_.clear();
  // A newer engine may have become the current one; it then stays so.
  if (g_current == this) g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

SettingsStore& Engine::settings() {
  if (!settings_) settings_ = std::make_unique<SettingsStore>(config_.dataDir, log_);
  return *settings_;
}

// ---- objects ------------------------------------------------------------------------------

std::unique_ptr<GameObject> Engine::makeDetachedObject(std::string name) {
  return std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
}

// Ownership goes to the parent's children_ or to roots_, and the returned pointer only observes.
// The object is linked in before propagateActive, which needs its place in the tree.
GameObject* Engine::createObject(std::string name, GameObject* parent) {
  auto obj = makeDetachedObject(std::move(name));
  GameObject* raw = obj.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(obj));
    markHierarchyDirty();
    raw->propagateActive();
  } else {
    attachRoot(std::move(obj));
  }
  return raw;
}

// Index 1 among three roots makes the object the second of four; an index at or past the end
// appends. The position matters beyond look-ups, as rebuildLists derives the update order from it.
void Engine::attachRoot(std::unique_ptr<GameObject> o, std::size_t index) {
  GameObject* raw = o.get();
  raw->parent_ = nullptr;
  raw->inWorld_ = true;
  if (index >= roots_.size())
    roots_.push_back(std::move(o));
  else
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(index), std::move(o));
  markHierarchyDirty();
  raw->propagateActive();
}

// Hands ownership to the caller, so dropping the result frees the whole subtree. Returns null if
// the object is not in its parent's list or, without a parent, among the roots.
std::unique_ptr<GameObject> Engine::detachObject(GameObject* o) {
  auto& v = o->parent_ ? o->parent_->children_ : roots_;
  auto it = std::find_if(v.begin(), v.end(), [o](auto& p) { return p.get() == o; });
  if (it == v.end()) return nullptr;
  auto self = std::move(*it);
  v.erase(it);
  self->inWorld_ = false;
  markHierarchyDirty();
  return self;
}

// First pass of a copy: it creates the objects and components with their basic state and notes
// each pair in map and comps. Registered fields are left for instantiate, because a reference may
// point to an object that is not copied yet.
GameObject* Engine::copyTree(const GameObject& original, GameObject* parent, ObjectMap& map,
                             std::vector<std::pair<Component*, const Component*>>& comps) {
  auto obj = makeDetachedObject(original.name_);
  GameObject* raw = obj.get();
  raw->tag_ = original.tag_;
  raw->active_ = original.active_;
  raw->localPosition_ = original.localPosition_;
  raw->localRotation_ = original.localRotation_;
  raw->localScale_ = original.localScale_;
  map.add(&original, raw);
  for (auto& c : original.components_) {
    const TypeInfo& type = c->type();
    if (!type.create) {
      log_.warningf("object: [{}] component {} cannot be copied (it has no registered type)", original.path(),
                    type.name);
      continue;
    }
    auto copy = type.create();
    Component* craw = copy.get();
    // create() returns a bare component. Its hooks reach the engine through object_, and
    // rebuildLists reads the hook flags through type_, so both must be set before the copy enters
    // the world.
    craw->object_ = raw;
    craw->type_ = &type;
    craw->enabled_ = c->enabled_;
    raw->components_.push_back(std::move(copy));
    map.add(c.get(), craw);
    comps.emplace_back(craw, c.get());
  }
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else {
    // held by the caller through the returned root; see instantiate()
    obj.release();
  }
  for (auto& ch : original.children_) copyTree(*ch, raw, map, comps);
  return raw;
}

// Copies in two passes and links the result into the world last, so hooks run on activation find
// their fields filled. The null parent makes copyTree release the root, which is taken back into a
// unique_ptr at once.
GameObject* Engine::instantiate(const GameObject& original, GameObject* parent) {
  ObjectMap map;
  std::vector<std::pair<Component*, const Component*>> comps;
  GameObject* root = copyTree(original, nullptr, map, comps);
  std::unique_ptr<GameObject> owned(root);
  // Fields are copied once the whole tree exists, so references into it map onto the copy.
  for (auto& [copy, orig] : comps)
    for (auto& f : orig->type().fields)
      f.type->copy(f.address(copy), f.address(const_cast<Component*>(orig)), map);
  if (parent) {
    owned->parent_ = parent;
    parent->children_.push_back(std::move(owned));
    markHierarchyDirty();
    root->propagateActive();
  } else {
    attachRoot(std::move(owned));
  }
  return root;
}

GameObject* Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
  GameObject* g = instantiate(original, parent);
  g->setPositionAndRotation(position, rotation);
  return g;
}

// With a delay above 0 the object is only noted: at time 10 a delay of 2 gives a due time of 12,
// when runScheduledCalls calls this again without delay. Otherwise the whole subtree is marked at
// once, and one queue entry for its top is enough because the children leave with it. Null or an
// object already marked is ignored.
void Engine::destroy(GameObject* object, float delay) {
  if (!object || object->destroyPending_) return;
  if (delay > 0) {
    delayedDestroys_.push_back({Ref<GameObject>(object), time_.time() + delay});
    return;
  }
  std::vector<GameObject*> all;
  collectDestroyed(object, all);
  for (GameObject* o : all) {
    o->destroyPending_ = true;
    for (auto& c : o->components_) c->destroyPending_ = true;
  }
  pendingObjectRemovals_.emplace_back(object);
}

void Engine::collectDestroyed(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (auto& c : o->children_) collectDestroyed(c.get(), out);
}

// Marks and queues only. removePending takes the component out, unless its whole object is leaving
// too; then the removal of the object covers it.
void Engine::destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  component->destroyPending_ = true;
  pendingComponentRemovals_.emplace_back(component);
}

// ---- look-ups ------------------------------------------------------------------------------

namespace {
// Visits parents before children and stops as soon as fn returns true. An inactive object closes
// its whole branch, since nothing below it can be active.
template <class Fn>
bool walkActive(GameObject* o, Fn& fn) {
  if (!o->activeInHierarchy()) return false;
  if (fn(o)) return true;
  for (std::size_t i = 0; i < o->childCount(); ++i)
    if (walkActive(o->child(i), fn)) return true;
  return false;
}
}  // namespace

GameObject* Engine::findWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  auto fn = [&](GameObject* o) {
    if (o->compareTag(tag) && !o->destroyPending()) found = o;
    return found != nullptr;
  };
  for (auto& r : roots_)
    if (walkActive(r.get(), fn)) break;
  return found;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto fn = [&](GameObject* o) {
    if (o->compareTag(tag) && !o->destroyPending()) out.push_back(o);
    return false;
  };
  for (auto& r : roots_) walkActive(r.get(), fn);
  return out;
}

// A plain name matches at any depth of the active tree, while "Hall/Door" goes through findPath
// and needs a root called Hall. A plain name also finds an object marked for destruction, which
// the look-ups by tag skip.
GameObject* Engine::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    GameObject* g = findPath(nameOrPath);
    return g && g->activeInHierarchy() ? g : nullptr;
  }
  GameObject* found = nullptr;
  auto fn = [&](GameObject* o) {
    if (o->name() == nameOrPath) found = o;
    return found != nullptr;
  };
  for (auto& r : roots_)
    if (walkActive(r.get(), fn)) break;
  return found;
}

// "/Hall/Door" loses its leading slash, then "Hall" picks the root and "Door" is looked up from
// there. Roots may share a name, so the next match is tried when the rest is not found. Activity
// is not checked here.
GameObject* Engine::findPath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    if (GameObject* g = r->find(path.substr(slash + 1))) return g;
  }
  return nullptr;
}

std::vector<GameObject*> Engine::roots() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

// ---- components' lifecycle -----------------------------------------------------------------

void Engine::wakeComponent(Component& c) {
  // Takes the component as far as its state allows: onWake once, then onEnable, then a place in
  // the start queue. Each stage has a flag set before its hook, so calling this again repeats
  // nothing. A hook may end the component's life; keep then reads empty and c must not be touched.
  Ref<Component> keep(&c);
  if (!c.woken_) {
    c.woken_ = true;
    c.onWake();
    if (!keep) return;
  }
  // Read only after onWake, which may have disabled the component or its object.
  if (c.enabled_ && c.object_->activeInHierarchy_ && !c.enabledHookDone_) {
    c.enabledHookDone_ = true;
    c.onEnable();
    if (!keep) return;
  }
  if (!c.started_ && !c.startQueued_ && c.enabled_ && c.object_->activeInHierarchy_) {
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
  }
}

// Loops by index and reads size() each round, because onStart can add to startQueue_ and move its
// storage.
void Engine::runPendingStarts() {
  // Starts may enable more components; those start in this pass too.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c) continue;
    // Dropped even if the start does not happen now; otherwise wakeComponent could not queue the
    // component again when it is next enabled.
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;  // started when it is enabled again
    c->started_ = true;
    c->onStart();
  }
  startQueue_.clear();
}

// Scheduled calls are left in place: runScheduledCalls does not ask whether the object is active,
// so they still fire.
void Engine::onObjectDeactivated(GameObject& o) {
  for (auto& c : o.components_) stopRoutines(*c);
}

// Flattens the active tree into one list per hook, parents before children. Only types flagged for
// a hook are listed, so the passes skip empty calls. Disabled components are left out, which is
// why setEnabled has to mark the hierarchy dirty.
void Engine::rebuildLists() {
  updateList_.clear();
  physicsList_.clear();
  auto walk = [&](auto& self, GameObject* o) -> void {
    if (!o->activeInHierarchy_) return;
    for (auto& c : o->components_) {
      if (!c->enabled_) continue;
      uint32_t hooks = c->type_->hooks;
      if (hooks & kHookUpdate) updateList_.push_back(c.get());
      if (hooks & kHookPhysicsStep) physicsList_.push_back(c.get());
    }
    for (auto& ch : o->children_) self(self, ch.get());
  };
  for (auto& r : roots_) walk(walk, r.get());
  listsDirty_ = false;
}

// ---- frame ---------------------------------------------------------------------------------

void Engine::frame() { frame(config_.frameTime); }

void Engine::frame(float dt) {
  // A nested frame could free objects whose hooks are still on the stack, so it is refused.
  if (inFrame_) {
    log_.error("engine: frame() called from inside a frame");
    return;
  }
  g_current = this;
  inFrame_ = true;
  runFrame(dt);
  inFrame_ = false;
}

// A dt of 0.5 is cut to a third of a second, and a time scale of 0.5 then gives a deltaTime_ of
// about 0.167. With a scale of 0, time_ stands still and Seconds waits with it, while
// unscaledTime_ goes on.
void Engine::runFrame(float dt) {
  float unscaled = std::min(dt, kMaxFrameTime);
  time_.frameCount_++;
  time_.unscaledDeltaTime_ = unscaled;
  time_.deltaTime_ = unscaled * time_.timeScale_;
  time_.unscaledTime_ += unscaled;
  time_.time_ += static_cast<double>(time_.deltaTime_);

  // 1. input
  phase_ = RoutineWait::Kind::None;
  input_.beginFrame();
  // The queue is moved out first, so input queued by one of these functions waits for the next
  // frame.
  auto queued = std::move(inputQueue_);
  inputQueue_.clear();
  for (auto& fn : queued) fn();

  // 2-4. starts, physics steps, starts
  runPendingStarts();
  // The starts before this serve components left waiting by the last frame. Those after it serve
  // components the physics steps enabled, so that onStart comes before their first onUpdate.
  physicsSteps();
  runPendingStarts();

  // 5. updates in hierarchy order
  if (listsDirty_) rebuildLists();
  // Until something changes during the pass, every listed component is started, enabled and
  // active: the checks are needed only after a change.
  const std::size_t n = updateList_.size();
  // The list is not rebuilt during the pass, even when listsDirty_ becomes set, so the index keeps
  // its meaning and the entries no longer fit to run are skipped one by one.
  for (std::size_t i = 0; i < updateList_.size(); ++i) {
    // Only a hint to load a component into the cache 32 entries early; the bound keeps the index
    // inside the list.
    if (i + 32 < n) __builtin_prefetch(updateList_[i + 32]);
    Component* c = updateList_[i];
    if (!listsDirty_ || (c->started_ && c->enabled_ && c->object_->activeInHierarchy_)) c->onUpdate();
  }

  // 6. scheduled calls and delayed destructions
  runScheduledCalls(false);

  // 7. routines whose wait is over
  phase_ = RoutineWait::Kind::Seconds;
  runRoutines(RoutineWait::Kind::Seconds);

  // 8. end of frame
  phase_ = RoutineWait::Kind::EndOfFrame;
  runRoutines(RoutineWait::Kind::EndOfFrame);
  phase_ = RoutineWait::Kind::None;

  // May set requestedScene_, which the last step of this same frame then loads.
  advanceAsyncLoads();

  // 9. removals
  removePending();
  for (Service* s : serviceOrder_) s->onFrameEnd();

  // 10. scene load
  if (requestedScene_) {
    // The request is taken and cleared before loading, so a loadScene call from a hook of the new
    // scene is kept for the next frame. Loading comes last because it frees objects that earlier
    // steps still use.
    std::string name = *requestedScene_;
    std::optional<std::string> text = std::move(requestedSceneText_);
    requestedScene_.reset();
    requestedSceneText_.reset();
    LoadResult r = text ? loadSceneText(name, *text, scenePath(name)) : loadSceneNow(name);
    for (auto& e : r.errors) log_.error(e);
  }
}

// Brings fixedTime_ up to time_ in whole steps. With a step of 0.02 and 0.05 to make up, two steps
// run and 0.01 is carried over. With 0.333 to make up, 16 steps run, the limit, and the remaining
// 0.013 is dropped.
void Engine::physicsSteps() {
  float fixed = time_.fixedDeltaTime_;
  uint64_t steps = 0;
  while (time_.fixedTime_ + fixed <= time_.time_ + kTimeEpsilon && steps < 16) {
    time_.fixedTime_ += fixed;
    ++steps;
    ++physicsStepCount_;
    time_.inPhysics_ = true;
    runPendingStarts();
    if (listsDirty_) rebuildLists();
    for (std::size_t i = 0; i < physicsList_.size(); ++i) {
      Component* c = physicsList_[i];
      if (c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->onPhysicsStep();
    }
    phase_ = RoutineWait::Kind::PhysicsStep;
    runRoutines(RoutineWait::Kind::PhysicsStep);
    phase_ = RoutineWait::Kind::None;
    for (Service* s : serviceOrder_) s->onPhysicsStep(fixed);
    time_.inPhysics_ = false;
  }
  if (steps == 16) time_.fixedTime_ = time_.time_;  // too far behind: drop the rest
}

// ---- routines ------------------------------------------------------------------------------

RoutineHandle Engine::startRoutine(Component& owner, Routine routine, std::string_view name) {
  // release() passes the coroutine to this method, so each way out must either destroy it or store
  // it in an entry.
  Routine::Handle h = routine.release();
  if (!h) return {};
  if (!owner.object_->activeInHierarchy()) {
    log_.warningf("routine: [{}/{}.{}] not started: its object is inactive", owner.object_->path(), owner.type().name,
                  name);
    h.destroy();
    return {};
  }
  auto e = std::make_unique<RoutineEntry>();
  e->id = ++nextRoutineId_;
  e->owner = &owner;
  e->h = h;
  e->name = std::string(name);
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  if (log_.tracing()) log_.trace("routine " + owner.object_->path() + "/" + owner.type().name + "." + raw->name + " starts");
  // The handle is made before the first resume, since the routine may already be finished when
  // that returns. isRunning then reports false for it.
  RoutineHandle handle{raw->id};
  resumeRoutine(*raw);
  return handle;
}

// Resumes the coroutine up to its next suspension and settles what follows. An error is logged and
// then treated like a stop; an ended or stopped coroutine is destroyed; otherwise its new wait is
// taken from the promise. The reference e holds even if the routine starts others, because
// routines_ stores pointers to entries.
void Engine::resumeRoutine(RoutineEntry& e) {
  e.running = true;
  e.h.resume();
  e.running = false;
  auto& promise = e.h.promise();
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
    e.h.destroy();
    e.h = {};
    e.finished = true;
    return;
  }
  e.wait = std::move(promise.wait);
  promise.wait = {};
  e.suspendedFrame = time_.frameCount_;
  e.suspendedStep = physicsStepCount_;
  e.suspendedPhase = phase_;
  // A wait of 2 seconds begun at time 10 is due at 12. Realtime counts on the unscaled clock, so
  // it also ends while the time scale is 0.
  switch (e.wait.kind) {
    case RoutineWait::Kind::Seconds: e.deadline = time_.time_ + e.wait.seconds; break;
    case RoutineWait::Kind::Realtime: e.deadline = time_.unscaledTime_ + e.wait.seconds; break;
    default: break;
  }
}

// Resumes the routines whose wait ends in the given phase. The count is fixed on entry: a routine
// started during the pass has already had its first resume in startRoutine and is not visited
// again. Waits other than EndOfFrame and PhysicsStep are all tested in the Seconds phase.
void Engine::runRoutines(RoutineWait::Kind phase) {
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.finished || e.running) continue;
    bool due = false;
    // False in the frame in which the wait began, so even a wait of 0 seconds lasts until the next
    // frame.
    bool later = time_.frameCount_ > e.suspendedFrame;
    switch (e.wait.kind) {
      case RoutineWait::Kind::Seconds:
        due = phase == RoutineWait::Kind::Seconds && later && time_.time_ + kTimeEpsilon >= e.deadline;
        break;
      case RoutineWait::Kind::Realtime:
        due = phase == RoutineWait::Kind::Seconds && later && time_.unscaledTime_ + kTimeEpsilon >= e.deadline;
        break;
      case RoutineWait::Kind::Frame: due = phase == RoutineWait::Kind::Seconds && later; break;
      // The condition is called last, so it runs at most once a frame and not in the frame where
      // the wait began.
      case RoutineWait::Kind::Until: due = phase == RoutineWait::Kind::Seconds && later && e.wait.until && e.wait.until(); break;
      // A wait begun earlier in the frame ends with this same frame; one begun during the
      // end-of-frame phase lasts until the end of the next.
      case RoutineWait::Kind::EndOfFrame:
        due = phase == RoutineWait::Kind::EndOfFrame &&
              (later || e.suspendedPhase != RoutineWait::Kind::EndOfFrame);
        break;
      case RoutineWait::Kind::PhysicsStep:
        // The count rises before the routines of a step run, so a routine that waits again during
        // step 5 resumes in step 6.
        due = phase == RoutineWait::Kind::PhysicsStep && physicsStepCount_ > e.suspendedStep;
        break;
      case RoutineWait::Kind::None: due = phase == RoutineWait::Kind::Seconds; break;
    }
    if (due) resumeRoutine(e);
  }
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->finished && !e->running; });
}

// A suspended routine is destroyed at once. A running one, stopped by code it called itself, is
// only marked, and resumeRoutine destroys it at its next suspension. Ids count upwards, so an old
// handle does not match a newer routine.
void Engine::stopRoutine(RoutineHandle handle) {
  if (!handle.valid()) return;
  for (auto& e : routines_) {
    if (e->id != handle.id || e->finished) continue;
    if (e->running) {
      e->stopRequested = true;
    } else {
      e->h.destroy();
      e->h = {};
      e->finished = true;
    }
    return;
  }
}

// Follows the same rule as stopRoutine for all routines of one component. Entries are not erased
// here, because runRoutines may be going through the list by index.
void Engine::stopRoutines(Component& owner) {
  for (auto& e : routines_) {
    if (e->owner != &owner || e->finished) continue;
    if (e->running) {
      e->stopRequested = true;
    } else {
      e->h.destroy();
      e->h = {};
      e->finished = true;
    }
  }
}

bool Engine::isRunning(RoutineHandle handle) const {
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
  // A component marked for destruction may still schedule until the removal hooks of its object
  // begin.
  if (owner.destroyPending_ && owner.object_->destroyRemoved_) return;
  ScheduledCall call;
  call.owner = &owner;
  call.raw = &owner;
  call.op = std::string(operation);
  // A negative delay counts as 0: at time 10, delays of -1 and 0 are both due at 10.
  call.due = time_.time_ + std::max(0.0, delay);
  call.repeat = repeatRate;
  call.seq = ++nextScheduleSeq_;
  scheduled_.push_back(std::move(call));
  // An unknown name only brings a warning here; the call stays queued and fails in invoke when it
  // falls due.
  if (!owner.type().op(operation))
    log_.warningf("schedule: [{}/{}] has no operation \"{}\"", owner.object_->path(), owner.type().name, operation);
}

// An empty operation matches all calls of the owner, which the removal code relies on. Entries are
// only marked; later sweeps erase them.
void Engine::cancelScheduled(Component& owner, std::string_view operation) {
  for (auto& c : scheduled_)
    if (c.raw == &owner && (operation.empty() || c.op == operation)) c.cancelled = true;
}

bool Engine::isScheduled(const Component& owner, std::string_view operation) const {
  for (auto& c : scheduled_)
    if (c.raw == &owner && !c.cancelled && (operation.empty() || c.op == operation)) return true;
  return false;
}

// Runs the earliest due call, the lower seq first on a tie, and then searches from the start,
// because a call may add entries and move the storage. For the same reason target and op are
// copied out before invoke. onlyDestroyed limits the pass to components marked for destruction and
// leaves the delayed destructions alone. guard ends a pass in which due calls keep adding new
// ones.
void Engine::runScheduledCalls(bool onlyDestroyed) {
  // Calls fall due in time order; one scheduled during the pass with no delay runs in it too.
  for (int guard = 0; guard < 100000; ++guard) {
    ScheduledCall* next = nullptr;
    for (auto& c : scheduled_) {
      if (c.cancelled || !c.owner) continue;
      if (onlyDestroyed && !c.raw->destroyPending_) continue;
      if (c.due > time_.time_ + kTimeEpsilon) continue;
      if (!next || c.due < next->due || (c.due == next->due && c.seq < next->seq)) next = &c;
    }
    if (!next) break;
    Component* target = next->owner.get();
    std::string op = next->op;
    // The next time counts from the due time, not from now, so the rhythm does not drift. A call
    // due at 1.0 with a repeat of 0.5 runs three times when the clock reads 2.1: for 1.0, 1.5 and
    // 2.0. A one-off call is marked before it runs, so it can schedule itself anew.
    if (next->repeat > 0) {
      next->due += next->repeat;
    } else {
      next->cancelled = true;
    }
    InvokeResult r = invoke(*target, op, {});
    if (!r.ok) log_.errorf("schedule: [{}/{}] {}", target->object_->path(), target->type().name, r.error);
  }
  std::erase_if(scheduled_, [](const ScheduledCall& c) { return c.cancelled || !c.owner; });
  if (!onlyDestroyed) {
    // Entries not yet due go back into the list; those whose object is already gone are dropped.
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

// A failure is returned and not logged, which leaves the reporting to the caller. An operation
// that returns a Routine is started on the target.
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

// ---- removal -------------------------------------------------------------------------------

void Engine::removePending() {
  // Removal hooks may destroy more, so rounds go on until both queues are empty, 64 at most;
  // whatever is left then waits for the next frame.
  for (int round = 0; round < 64 && (!pendingObjectRemovals_.empty() || !pendingComponentRemovals_.empty()); ++round) {
    // A call already due runs once before its object leaves.
    runScheduledCalls(true);
    // Moved out before the loop, so a component queued by a hook joins the next round and does not
    // disturb this one.
    auto comps = std::move(pendingComponentRemovals_);
    pendingComponentRemovals_.clear();
    for (auto& c : comps)
      if (c && !c->object_->destroyPending_) removeComponentNow(c.get());
    auto objs = std::move(pendingObjectRemovals_);
    pendingObjectRemovals_.clear();
    // An object removed with an ancestor earlier in the pass reads empty here.
    for (auto& o : objs)
      if (o) removeObject(o.get());
  }
}

// onDisable runs only if onEnable did, and onDestroy only if the component was woken. Routines are
// stopped a second time because onDestroy may start some. Their finished entries are erased before
// the component is freed, since they hold a raw pointer to it.
void Engine::removeComponentNow(Component* c) {
  GameObject* o = c->object_;
  if (c->enabledHookDone_) {
    c->enabledHookDone_ = false;
    c->onDisable();
  }
  stopRoutines(*c);
  cancelScheduled(*c, {});
  if (c->woken_) c->onDestroy();
  stopRoutines(*c);
  std::erase_if(routines_, [c](const std::unique_ptr<RoutineEntry>& e) { return e->owner == c && e->finished; });
  auto it = std::find_if(o->components_.begin(), o->components_.end(), [c](auto& p) { return p.get() == c; });
  if (it != o->components_.end()) o->components_.erase(it);
  markHierarchyDirty();
}

// Runs all leaving hooks of a subtree before any part of it is freed, so they can still reach one
// another. destroyRemoved_ is set on every object first, which makes schedule refuse their
// components from then on.
void Engine::runRemovalHooks(GameObject* o) {
  std::vector<GameObject*> all;
  collectDestroyed(o, all);
  for (GameObject* g : all) g->destroyRemoved_ = true;
  o->propagateActive();  // onDisable for every enabled component of the subtree
  for (GameObject* g : all)
    for (auto& c : g->components_) {
      stopRoutines(*c);
      cancelScheduled(*c, {});
    }
  for (GameObject* g : all)
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      // Fetched by index each round, since a hook that adds a component may move the vector's
      // storage.
      Component& c = *g->components_[i];
      if (c.woken_) c.onDestroy();
    }
  // onDestroy may have started routines or scheduled calls; they leave too.
  for (GameObject* g : all)
    for (auto& c : g->components_) {
      stopRoutines(*c);
      cancelScheduled(*c, {});
    }
}

// Finished routines, cancelled calls and queued starts are swept before the subtree is freed, so
// these lists keep no entry that leads to it. The update lists are marked for a rebuild for the
// same reason.
void Engine::removeObject(GameObject* o) {
  runRemovalHooks(o);
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->finished && !e->running; });
  std::erase_if(scheduled_, [](const ScheduledCall& c) { return c.cancelled; });
  std::erase_if(startQueue_, [](const Ref<Component>& r) { return !r || r->object_->destroyRemoved_; });
  auto owned = detachObject(o);
  owned.reset();
  markHierarchyDirty();
}

// ---- scenes --------------------------------------------------------------------------------

std::filesystem::path Engine::scenePath(const std::string& name) const {
  return config_.contentDir / "scenes" / (name + ".json");
}

// Only notes the request, which runFrame carries out at the end of the frame. A later request
// replaces it, and text left by an asynchronous load is dropped so that it cannot be used for this
// name.
void Engine::loadScene(std::string name) {
  log_.infof("scene: load {}", name);
  requestedScene_ = std::move(name);
  requestedSceneText_.reset();
}

// Takes out the roots without keepOnLoad_. It works in whole passes: mark everything, run all
// hooks, then free, so a hook of one root can still reach objects under another.
void Engine::unloadScene() {
  for (Service* s : serviceOrder_) s->onSceneUnloading();
  std::vector<Ref<GameObject>> leaving;
  for (auto& r : roots_)
    if (!r->keepOnLoad_) leaving.emplace_back(r.get());
  for (auto& o : leaving) {
    std::vector<GameObject*> all;
    collectDestroyed(o.get(), all);
    for (GameObject* g : all) {
      g->destroyPending_ = true;
      for (auto& c : g->components_) c->destroyPending_ = true;
    }
  }
  for (auto& o : leaving)
    if (o) runRemovalHooks(o.get());
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->finished && !e->running; });
  std::erase_if(scheduled_, [](const ScheduledCall& c) { return c.cancelled; });
  std::erase_if(startQueue_, [](const Ref<Component>& r) { return !r || r->object_->destroyRemoved_; });
  // The roots leave in one sweep; taking them out one by one would cost the square of their number.
  std::vector<std::unique_ptr<GameObject>> gone;
  for (auto& r : roots_)
    if (r->destroyRemoved_) gone.push_back(std::move(r));
  std::erase_if(roots_, [](const std::unique_ptr<GameObject>& r) { return !r; });
  // Freed only after roots_ has lost its emptied slots, so code reached from a destructor does not
  // meet a null root.
  gone.clear();
  pendingObjectRemovals_.clear();
  pendingComponentRemovals_.clear();
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
  markHierarchyDirty();
}

// The extension tells a file from a name: "levels/One.json" is read from that path and the scene
// is named "One", while "One" is looked up through scenePath. A file that cannot be opened gives
// an error and leaves the present scene alone.
LoadResult Engine::loadSceneNow(const std::string& nameOrFile) {
  std::filesystem::path file = nameOrFile;
  std::string name = nameOrFile;
  if (file.extension() == ".json") {
    name = file.stem().string();
  } else {
    file = scenePath(nameOrFile);
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return LoadResult{{"scene: [" + file.string() + "] cannot be read: no such scene file"}};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return loadSceneText(name, text, file);
}

// Builds the new objects before unloading the old ones, so a text with errors leaves the running
// scene as it was. New roots follow the kept ones, and only the new ones are activated, as the
// kept ones already were.
LoadResult Engine::loadSceneText(const std::string& name, const std::string& text, const std::filesystem::path& file) {
  SceneReader reader(*this);
  auto built = reader.readText(text, file);
  LoadResult result;
  result.errors = reader.errors();
  if (!result.ok()) return result;
  unloadScene();
  sceneName_ = name;
  std::vector<GameObject*> newRoots;
  for (auto& r : built) {
    newRoots.push_back(r.get());
    r->parent_ = nullptr;
    r->inWorld_ = true;
    roots_.push_back(std::move(r));
  }
  markHierarchyDirty();
  activateRoots(newRoots);
  for (Service* s : serviceOrder_) s->onSceneLoaded();
  return result;
}

void Engine::activateRoots(const std::vector<GameObject*>& roots) {
  // First the whole scene counts as active, then its components wake in scene order: a component
  // that looks something up when it wakes finds objects written after it, as in the engine the
  // game was made for.
  auto mark = [](auto& self, GameObject* o, bool parentActive) -> void {
    // An object is active only if its own flag and those of all its ancestors are set; the result
    // is passed down as parentActive.
    o->activeInHierarchy_ = parentActive && o->active_ && !o->destroyRemoved_;
    for (auto& c : o->children_) self(self, c.get(), o->activeInHierarchy_);
  };
  for (GameObject* r : roots) mark(mark, r, r->inWorld_);
  markHierarchyDirty();
  // Weak references, because a waking component may free objects later in the order. Activity is
  // tested again right before each turn, as an earlier hook may have switched the object off.
  std::vector<Ref<GameObject>> order;
  auto collect = [&](auto& self, GameObject* o) -> void {
    order.emplace_back(o);
    for (auto& c : o->children_) self(self, c.get());
  };
  for (GameObject* r : roots) collect(collect, r);
  for (auto& o : order)
    if (o && o->activeInHierarchy_) o->onBecameActive();
}

// Only the file size is read here; advanceAsyncLoads does the rest. On failure the load comes back
// already done, with progress 1 and its error stored, so waiting for done_ ends but does not prove
// success.
std::shared_ptr<SceneLoad> Engine::loadSceneAsync(std::string name) {
  auto load = std::make_shared<SceneLoad>();
  load->name_ = name;
  load->file_ = scenePath(name);
  std::error_code ec;
  load->size_ = std::filesystem::file_size(load->file_, ec);
  if (ec) {
    load->errors_.push_back("scene: [" + load->file_.string() + "] cannot be read: " + ec.message());
    log_.error(load->errors_.back());
    load->done_ = true;
    load->progress_ = 1;
    return load;
  }
  log_.infof("scene: load {}", name);
  asyncLoads_.push_back(load);
  return load;
}

// Gives each load one slice per frame. A file of 40 KB is read as 16, 16 and 8 KB over three
// frames, with progress at 0.36 after the first, and is handed on in the fourth if activation is
// allowed. The file is opened anew for each slice, so no handle stays open between frames.
void Engine::advanceAsyncLoads() {
  constexpr std::size_t kSlice = 16 * 1024;  // bytes read per frame
  for (auto& load : asyncLoads_) {
    if (load->built_) continue;
    if (load->read_ < load->size_) {
      std::ifstream in(load->file_, std::ios::binary);
      in.seekg(static_cast<std::streamoff>(load->read_));
      std::string chunk(std::min<std::size_t>(kSlice, load->size_ - load->read_), '\0');
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.resize(static_cast<std::size_t>(in.gcount()));
      // Nothing could be read although more was expected. Cutting the size to what was read lets
      // the load go on, where it would otherwise stay in this branch for ever.
      if (chunk.empty()) load->size_ = load->read_;
      load->text_ += chunk;
      load->read_ += chunk.size();
      // The last tenth is the building of the objects, as the loading bar shows it.
      load->progress_ = 0.9f * static_cast<float>(load->read_) / static_cast<float>(std::max<std::uintmax_t>(load->size_, 1));
      continue;
    }
    // A load that is fully read waits here, keeping its text, until activation is allowed.
    if (!load->allowSceneActivation) continue;
    load->built_ = true;
    requestedScene_ = load->name_;
    requestedSceneText_ = std::move(load->text_);
  }
  // Finished loads leave the list; the last one requested wins the frame's scene change.
  for (auto& load : asyncLoads_)
    if (load->built_) {
      // Set when the scene is requested; runFrame builds it later in the same frame.
      load->progress_ = 1;
      load->done_ = true;
    }
  std::erase_if(asyncLoads_, [](const std::shared_ptr<SceneLoad>& l) { return l->done_; });
}

}  // namespace ls
