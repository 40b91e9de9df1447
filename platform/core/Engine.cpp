#include "platform/core/Engine.h"

#include "platform/core/EngineRecords.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneReader.h"
#include "platform/services/SettingsStore.h"

#include <algorithm>
#include <fstream>
#include <unordered_map>

namespace ls {
namespace {
Engine* g_current = nullptr;
constexpr float kMaxFrameTime = 1.0f / 3.0f;  // a long stall does not run unbounded physics steps
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      resources_(config_.contentDir / "resources", log_),
      physicsList_(std::make_unique<FrameList>()) {
  physicsList_->slot = &Component::physicsSlot_;
  g_current = this;
}

Engine::~Engine() {
  inFrame_ = false;
  // Everything leaves as at a scene change, kept objects too.
  for (auto& r : roots_) r->keepOnLoad_ = false;
  unloadScene();
  for (auto& e : routines_)
    if (e->h) e->h.destroy();
  routines_.clear();
  serviceBySlot_.clear();  // a service's farewell finds the others the slow way, as before
  services_.clear();
  if (g_current == this) g_current = nullptr;
}

Engine* Engine::current() { return g_current; }
void Engine::makeCurrent() { g_current = this; }

SettingsStore& Engine::settings() {
  if (!settings_) settings_ = std::make_unique<SettingsStore>(config_.dataDir, log_);
  return *settings_;
}

// ---- objects ------------------------------------------------------------------------------

std::unique_ptr<GameObject> Engine::makeDetachedObject(std::string name) {
  return std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
}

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

GameObject* Engine::copyTree(const GameObject& original, GameObject* parent, ObjectMap& map,
                             std::vector<std::pair<Component*, const Component*>>& comps) {
  auto obj = makeDetachedObject(original.name_);
  GameObject* raw = obj.get();
  raw->setTag(original.tag_);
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

void Engine::destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  component->destroyPending_ = true;
  pendingComponentRemovals_.emplace_back(component);
}

// ---- look-ups ------------------------------------------------------------------------------

namespace {
template <class Fn>
bool walkActive(GameObject* o, Fn& fn) {
  if (!o->activeInHierarchy()) return false;
  if (fn(o)) return true;
  for (std::size_t i = 0; i < o->childCount(); ++i)
    if (walkActive(o->child(i), fn)) return true;
  return false;
}
}  // namespace

void Engine::retag(GameObject& o, const std::string& oldTag) {
  ++tagsChanged_;
  if (oldTag != "Untagged")
    if (auto it = tagIndex_.find(oldTag); it != tagIndex_.end()) {
      std::erase(it->second, &o);
      if (it->second.empty()) tagIndex_.erase(it);
    }
  if (o.tag() != "Untagged") tagIndex_[o.tag()].push_back(&o);
}

namespace {
// Where an object stands in hierarchy order: its root's place among the roots, then each
// ancestor's place among its siblings. Empty for an object not in the world (being built).
std::vector<std::size_t> hierarchyPlace(const GameObject* o, const std::vector<std::unique_ptr<GameObject>>& roots) {
  std::vector<std::size_t> place;
  for (; o->parent(); o = o->parent()) place.push_back(static_cast<std::size_t>(o->siblingIndex()));
  auto it = std::find_if(roots.begin(), roots.end(), [o](auto& r) { return r.get() == o; });
  if (it == roots.end()) return {};
  place.push_back(static_cast<std::size_t>(it - roots.begin()));
  std::reverse(place.begin(), place.end());
  return place;
}
}  // namespace

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto it = tagIndex_.find(tag);
  if (it == tagIndex_.end()) return out;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy() && !o->destroyPending()) out.push_back(o);
  if (out.size() > 1) {
    std::vector<std::pair<std::vector<std::size_t>, GameObject*>> placed;
    for (GameObject* o : out)
      if (auto place = hierarchyPlace(o, roots_); !place.empty()) placed.emplace_back(std::move(place), o);
    std::sort(placed.begin(), placed.end());
    out.clear();
    for (auto& [place, o] : placed) out.push_back(o);
  }
  return out;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
  // Good while the hierarchy and the index stand, and the object found is not being destroyed.
  if (GameObject* const* kept = tagsFound_.find(tag, hierarchyVersion_, tagsChanged_); kept && !(*kept && (*kept)->destroyPending()))
    return *kept;
  GameObject* found = lookUpTag(tag);
  tagsFound_.keep(tag, found, hierarchyVersion_, tagsChanged_);
  return found;
}

GameObject* Engine::lookUpTag(std::string_view tag) const {
  auto it = tagIndex_.find(tag);
  if (it == tagIndex_.end()) return nullptr;
  GameObject* only = nullptr;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy() && !o->destroyPending()) {
      if (only) {  // several: the first in hierarchy order
        auto all = findAllWithTag(tag);
        return all.empty() ? nullptr : all.front();
      }
      only = o;
    }
  return only;
}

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

GameObject* Engine::findPath(std::string_view path) const {
  // A path finds by names, which stand with the hierarchy.
  if (GameObject* const* kept = pathsFound_.find(path, hierarchyVersion_)) return *kept;
  GameObject* found = lookUpPath(path);
  pathsFound_.keep(path, found, hierarchyVersion_);
  return found;
}

GameObject* Engine::lookUpPath(std::string_view path) const {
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
  Ref<Component> keep(&c);
  if (!c.woken_) {
    c.woken_ = true;
    c.onWake();
    if (!keep) return;
  }
  if (c.enabled_ && c.object_->activeInHierarchy_ && !c.enabledHookDone_) {
    c.enabledHookDone_ = true;
    c.onEnable();
    if (!keep) return;
  }
  if (!c.started_ && !c.startQueued_ && c.enabled_ && c.object_->activeInHierarchy_) {
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
  }
  if (c.started_) noteFrameListChange(c);  // started before: back on its lists
}

void Engine::runPendingStarts() {
  // Starts may enable more components; those start in this pass too.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;  // started when it is enabled again
    c->started_ = true;
    noteFrameListChange(*c);
    c->onStart();
  }
  startQueue_.clear();
}

void Engine::onObjectDeactivated(GameObject& o) {
  for (auto& c : o.components_) {
    stopRoutines(*c);
    noteFrameListChange(*c);
  }
}

// ---- frame ---------------------------------------------------------------------------------

void Engine::frame() { frame(config_.frameTime); }

void Engine::frame(float dt) {
  if (inFrame_) {
    log_.error("engine: frame() called from inside a frame");
    return;
  }
  g_current = this;
  if (frameBefore_) frameBefore_(dt);
  inFrame_ = true;
  runFrame(dt);
  inFrame_ = false;
  if (frameAfter_) frameAfter_();
}

void Engine::deliverWidgetEvent(const InputEvent& e) {
  // A tap on a path that holds nothing (any more) lands on nothing, as a person's would.
  GameObject* g = findPath(e.name);
  if (!g) return;
  // A widget's hook may add or remove components beside it: walk what was there.
  std::vector<Ref<Component>> comps = std::move(widgetTargets_);
  comps.clear();
  for (auto& c : g->components()) comps.emplace_back(c.get());
  for (auto& c : comps)
    if (c) c->onInputEvent(e);
  comps.clear();
  widgetTargets_ = std::move(comps);
}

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
  for (const InputEvent& e : input_.takeWidgetEvents()) deliverWidgetEvent(e);
  auto queued = std::move(inputQueue_);
  inputQueue_.clear();
  for (auto& fn : queued) fn();

  // 2-4. starts, physics steps, starts
  runPendingStarts();
  physicsSteps();
  runPendingStarts();

  // 5. updates, type by type in the frame's type order, each type's in hierarchy order
  if (frameListsChanged_) updateFrameLists();
  // Until something changes during the pass, every listed component is started, enabled and
  // active: the loops check each one only after a change. The lists themselves change only when
  // they are next brought up to date, so none moves under a loop.
  for (std::size_t t = 0; t < updateLists_.size(); ++t) {
    FrameList& l = *updateLists_[t];
    if (!l.members.empty()) l.type->updateLoop(l.members.data(), l.members.size(), frameListsChanged_);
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

  advanceAsyncLoads();

  // 9. removals
  removePending();
  forEachService([&](Service& s) { s.onFrameEnd(); });

  // 10. scene load
  if (requestedScene_) {
    std::string name = *requestedScene_;
    std::optional<std::string> text = std::move(requestedSceneText_);
    requestedScene_.reset();
    requestedSceneText_.reset();
    LoadResult r = text ? loadSceneText(name, *text, scenePath(name)) : loadSceneNow(name);
    for (auto& e : r.errors) log_.error(e);
  }
}

void Engine::physicsSteps() {
  float fixed = time_.fixedDeltaTime_;
  uint64_t steps = 0;
  while (time_.fixedTime_ + fixed <= time_.time_ + kTimeEpsilon && steps < 16) {
    time_.fixedTime_ += fixed;
    ++steps;
    ++physicsStepCount_;
    time_.inPhysics_ = true;
    runPendingStarts();
    if (frameListsChanged_) updateFrameLists();
    const std::vector<Component*>& stepping = physicsList_->members;
    for (std::size_t i = 0; i < stepping.size(); ++i) {
      Component* c = stepping[i];
      if (c && c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->onPhysicsStep();
    }
    phase_ = RoutineWait::Kind::PhysicsStep;
    runRoutines(RoutineWait::Kind::PhysicsStep);
    phase_ = RoutineWait::Kind::None;
    forEachService([&](Service& s) { s.onPhysicsStep(fixed); });
    time_.inPhysics_ = false;
  }
  if (steps == 16) time_.fixedTime_ = time_.time_;  // too far behind: drop the rest
}

// ---- removal -------------------------------------------------------------------------------

void Engine::removePending() {
  removalPassSeq_ = nextScheduleSeq_;
  for (int round = 0; round < 64 && (!pendingObjectRemovals_.empty() || !pendingComponentRemovals_.empty()); ++round) {
    // A call already due runs once before its object leaves.
    runScheduledCalls(true);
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

void Engine::stopWorkOfRemoved() {
  // One pass over the routines and calls, not one per leaving component: a scene holds far more
  // components than routines. Only objects being removed are marked, and a routine stopped while
  // it runs (its owner may be gone already) is passed over, as a second stop would do nothing.
  for (auto& e : routines_)
    if (!e->finished && !e->stopRequested && e->owner->object_->destroyRemoved_) stopRoutineEntry(*e);
  for (auto& c : scheduled_)
    if (!c.cancelled && c.owner && c.raw->object_->destroyRemoved_) c.cancelled = true;
}

void Engine::runRemovalHooks(GameObject* o) {
  std::vector<GameObject*> all;
  collectDestroyed(o, all);
  for (GameObject* g : all) g->destroyRemoved_ = true;
  o->propagateActive();  // onDisable for every enabled component of the subtree
  stopWorkOfRemoved();
  for (GameObject* g : all)
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      if (c.woken_) c.onDestroy();
    }
  // onDestroy may have started routines or scheduled calls; they leave too.
  stopWorkOfRemoved();
}

void Engine::removeObject(GameObject* o) {
  runRemovalHooks(o);
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->finished && !e->running; });
  std::erase_if(scheduled_, [](const ScheduledCall& c) { return c.cancelled; });
  std::erase_if(startQueue_, [](const Ref<Component>& r) { return !r || r->object_->destroyRemoved_; });
  auto owned = detachObject(o);
  owned.reset();
  markHierarchyDirty();
}

}  // namespace ls
