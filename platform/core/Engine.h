#pragma once
// The engine: owns the objects of the running scene (and those kept across loads), runs the frame
// loop of the engine contract (see platform/core/Component.h), the routines and scheduled calls, scene
// loading, and the services the game calls. One engine runs at a time; Engine::current() is it.
//
// Skeleton shared by every front end (runner, autoplay, window): construct, loadScene, then frame()
// in a loop, then destroy.

#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RecentLookUps.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/core/Value.h"

#include <filesystem>
#include <functional>
#include <map>
#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace ls {

class SceneLoad;
class SettingsStore;

// A service the game reaches through the engine (physics, ads, fader, ...). Made on first use.
class Service {
 public:
  virtual ~Service() = default;
  // physics
  virtual void onPhysicsStep(float dt) {}  // called each physics step after the components' hooks
  // scenes
  virtual void onSceneUnloading() {}       // called before the objects of a scene are removed
  virtual void onSceneLoaded() {}          // called after a new scene's objects are awake
  // frame
  virtual void onFrameEnd() {}             // called after removals, before a requested scene load
};

struct EngineConfig {
  std::filesystem::path contentDir;        // holds scenes/, levels/, questions/, resources/
  std::filesystem::path dataDir;           // the settings store lives here
  uint64_t seed = 1;
  float frameTime = 1.0f / 60.0f;          // the runner's fixed frame time
};

// The result of reading a scene file: empty error list on success.
struct [[nodiscard]] LoadResult {
  std::vector<std::string> errors;
  [[nodiscard]] bool ok() const { return errors.empty(); }
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  [[nodiscard]] static Engine* current();  // Get the engine that runs now, or nullptr.
  // Make this the current engine again after another one (a checker's) was made and dropped.
  void makeCurrent();

  // services
  [[nodiscard]] Log& log() { return log_; }
  [[nodiscard]] Time& time() { return time_; }
  [[nodiscard]] Input& input() { return input_; }
  [[nodiscard]] Screen& screen() { return screen_; }
  [[nodiscard]] Random& random() { return random_; }
  [[nodiscard]] Resources& resources() { return resources_; }
  [[nodiscard]] SettingsStore& settings();  // opened in the data directory on first use
  [[nodiscard]] const EngineConfig& config() const { return config_; }
  // Get a service, made on first use with `T(Engine&)`.
  template <class T>
  T& service();
  template <class T>
  [[nodiscard]] T* findService() const;

  // objects
  // Make an object under `parent` (nullptr: a root); its components wake as they are added when
  // the object is active in the hierarchy.
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  // Copy an object and its subtree with the registered fields of its components; references into
  // the copied subtree point into the copy. The copy is active when the original is.
  GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
  // Remove an object (with its subtree) at the end of this frame, or after `delay` seconds of
  // scaled time.
  void destroy(GameObject* object, float delay = 0);
  void destroy(Component* component);
  // Check whether objects are waiting for the removal phase (their destroyPending() is set).
  [[nodiscard]] bool objectRemovalsPending() const { return !pendingObjectRemovals_.empty(); }

  // look-ups: active objects only
  // By tag: from an index of the tagged objects kept as tags are set and objects go, the first
  // active one in hierarchy order.
  [[nodiscard]] GameObject* findWithTag(std::string_view tag) const;
  [[nodiscard]] std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  [[nodiscard]] GameObject* find(std::string_view nameOrPath) const;  // "Name" anywhere, or "Root/Child"
  template <class T>
  [[nodiscard]] T* findObjectOfType() const;
  template <class T>
  [[nodiscard]] std::vector<T*> findObjectsOfType() const;
  // Find by path from the scene root, inactive objects included (runner, checker, bindings).
  [[nodiscard]] GameObject* findPath(std::string_view path) const;
  [[nodiscard]] std::vector<GameObject*> roots() const;

  // scenes
  // Ask for a scene by name (content/scenes/NAME.json); it loads at the end of the frame, and the
  // last request of a frame wins.
  void loadScene(std::string name);
  // Start loading a scene in the background; poll the result each frame. When done it replaces
  // the current scene at the end of that frame (when activation is allowed).
  std::shared_ptr<SceneLoad> loadSceneAsync(std::string name);
  // Load a scene by name at once, between frames (runner and tests). On error nothing changes.
  LoadResult loadSceneNow(const std::string& name);
  // Load a scene from a file the caller names itself (the runner's fixtures): its includes may
  // also resolve inside the file's own folder. On error nothing changes.
  LoadResult loadSceneFile(const std::filesystem::path& file);
  // Build a scene from a text already read (a background load, a test's scene written in code).
  LoadResult loadSceneText(const std::string& name, const std::string& text, const std::filesystem::path& file);
  [[nodiscard]] const std::string& activeSceneName() const { return sceneName_; }
  [[nodiscard]] std::filesystem::path scenePath(const std::string& name) const;
  // Tell what is wrong with a scene name (empty when nothing): names resolve inside the content
  // folder only, so a name that is absolute or climbs out with ".." is refused.
  [[nodiscard]] static std::string sceneNameProblem(const std::string& name);
  [[nodiscard]] std::optional<std::string> pendingSceneLoad() const { return requestedScene_; }

  // frame
  void frame();                                  // Run one frame of config().frameTime.
  void frame(float dt);                          // Run one frame of `dt` seconds of unscaled time.
  [[nodiscard]] bool inFrame() const { return inFrame_; }
  // Run `fn` during the input phase of the next frame, after the widget events (a scenario's
  // calls). What a person does goes through input().feed() instead, so a recording sees it.
  void queueInput(std::function<void()> fn) { inputQueue_.push_back(std::move(fn)); }
  // Set the functions called around every frame, whoever runs it (runner, bot, window): `before`
  // with the dt it is about to run, `after` once it has ended. One pair: a recorder's.
  void setFrameObserver(std::function<void(float dt)> before, std::function<void()> after) {
    frameBefore_ = std::move(before);
    frameAfter_ = std::move(after);
  }
  // Set the function that sees the text of every scene or level file the scene reader reads,
  // includes too (nullptr: none). A recording keeps their identity.
  void setContentObserver(std::function<void(const std::filesystem::path& file, std::string_view text)> observer) {
    contentObserver_ = std::move(observer);
  }
  void noteContentRead(const std::filesystem::path& file, std::string_view text) {
    if (contentObserver_) contentObserver_(file, text);
  }

  // routines (used through Component)
  RoutineHandle startRoutine(Component& owner, Routine routine, std::string_view name);
  void stopRoutine(RoutineHandle handle);
  void stopRoutines(Component& owner);
  [[nodiscard]] bool isRunning(RoutineHandle handle) const;
  [[nodiscard]] std::vector<std::string> runningRoutines() const;  // "Object/Component.Name"

  // scheduled calls (used through Component)
  void schedule(Component& owner, std::string_view operation, double delay, double repeatRate);
  void cancelScheduled(Component& owner, std::string_view operation);
  [[nodiscard]] bool isScheduled(const Component& owner, std::string_view operation) const;

  // by-name calls
  // Call an operation of a component by name, as bindings, messages and scheduled calls do.
  InvokeResult invoke(Component& target, std::string_view operation, std::span<const Value> args);

  // internal: kept in sync by GameObject, Component and the scene reader
  // The frame's per-hook lists follow a component's started / enabled / active state; they are
  // brought up to date before the next pass that reads them.
  void noteFrameListChange(Component& c);
  void noteHierarchyMove(GameObject& o);        // its subtree's components change place in the lists
  void leaveFrameLists(Component& c);           // at once: the component is going away
  void markHierarchyDirty() { hierarchyVersion_ = hierarchyClock_.fetch_add(1, std::memory_order_relaxed) + 1; }
  // Changes whenever an object or a component joins, leaves, is switched on or off, is renamed or
  // moves in the hierarchy; never the same number in two engines of the process.
  [[nodiscard]] uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  void wakeComponent(Component& c);             // wake / enable / queue the start as the state allows
  void onObjectDeactivated(GameObject& o);      // stops the routines of its components
  std::unique_ptr<GameObject> detachObject(GameObject* o);
  void attachRoot(std::unique_ptr<GameObject> o, std::size_t index = SIZE_MAX);
  std::unique_ptr<GameObject> makeDetachedObject(std::string name);  // not in the world until attached
  void retag(GameObject& o, const std::string& oldTag);              // after its tag changed or it went

 private:
  friend class SceneReader;
  friend class SceneLoad;
  struct RoutineEntry;
  struct ScheduledCall;
  struct DelayedDestroy;
  struct FrameList;
  class PlaceFinder;

  void runFrame(float dt);
  // Call `fn` on every service in the order they were made; one made during the walk (a speech
  // bubble's, shown from a physics step) is called too, and the walk survives the list growing.
  template <class F>
  void forEachService(F fn) {
    for (std::size_t i = 0; i < serviceOrder_.size(); ++i) fn(*serviceOrder_[i]);
  }
  void deliverWidgetEvent(const InputEvent& e);
  void runPendingStarts();
  void physicsSteps();
  void updateFrameLists();
  void placeJoiners(FrameList& list, PlaceFinder& places);
  FrameList& updateListOf(const TypeInfo& type);
  void runScheduledCalls(bool duringRemoval);
  void runRoutines(RoutineWait::Kind phase);
  void resumeRoutine(RoutineEntry& e);
  void stopRoutineEntry(RoutineEntry& e);
  void removePending();
  void removeObject(GameObject* o);
  void runRemovalHooks(GameObject* o);  // onDisable, onDestroy; stops routines and calls
  void stopWorkOfRemoved();             // stops the routines and calls of every object being removed
  void removeComponentNow(Component* c);
  void unloadScene();
  void activateRoots(const std::vector<GameObject*>& roots);
  void advanceAsyncLoads();
  void collectDestroyed(GameObject* o, std::vector<GameObject*>& out);
  GameObject* copyTree(const GameObject& original, GameObject* parent, ObjectMap& map,
                       std::vector<std::pair<Component*, const Component*>>& comps);

  EngineConfig config_;
  Log log_;
  Time time_;
  Input input_;
  Screen screen_;
  Random random_;
  Resources resources_;
  std::unique_ptr<SettingsStore> settings_;
  std::map<std::type_index, std::unique_ptr<Service>> services_;
  std::vector<Service*> serviceOrder_;
  // The services again, by their type's slot: components ask for theirs every frame and step.
  std::vector<Service*> serviceBySlot_;
  static inline std::atomic<std::size_t> serviceSlots_{0};
  template <class T>
  static std::size_t serviceSlot() {
    static const std::size_t slot = serviceSlots_.fetch_add(1, std::memory_order_relaxed);
    return slot;
  }

  // Every object of this engine with a tag other than "Untagged", by tag. Declared before the
  // objects so that it outlives them.
  struct TagHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tagIndex_;
  uint64_t tagsChanged_ = 0;  // counts the index's changes
  // The last few tag and path look-ups: good while the hierarchy (and, for tags, the index) stands.
  mutable RecentLookUps<GameObject*, 4> tagsFound_, pathsFound_;
  [[nodiscard]] GameObject* lookUpTag(std::string_view tag) const;
  [[nodiscard]] GameObject* lookUpPath(std::string_view path) const;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::string sceneName_;

  static inline std::atomic<uint64_t> hierarchyClock_{1};
  uint64_t hierarchyVersion_ = hierarchyClock_.fetch_add(1, std::memory_order_relaxed) + 1;
  std::vector<Ref<Component>> widgetTargets_;  // kept between events (a nested delivery makes its own)
  // The frame's lists: one per component type with an update loop, in the frame's type order, and
  // one for the physics step; the components whose membership is to be looked at again.
  std::vector<std::unique_ptr<FrameList>> updateLists_;
  std::unordered_map<const TypeInfo*, FrameList*> updateListByType_;
  std::unique_ptr<FrameList> physicsList_;
  std::vector<FrameList*> changedLists_;
  std::vector<Ref<Component>> frameListChecks_;
  bool frameListsChanged_ = false;  // since they were brought up to date: the passes check each call
  std::vector<Ref<Component>> startQueue_;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  uint64_t nextRoutineId_ = 0;
  std::vector<ScheduledCall> scheduled_;
  uint64_t nextScheduleSeq_ = 0;
  // The scheduled call running now (none: null), so that one scheduling itself again with no
  // delay is told apart; and the last call scheduled before the removal pass began.
  Component* runningCallOwner_ = nullptr;
  std::string runningCallOp_;
  uint64_t removalPassSeq_ = 0;
  std::set<std::string> selfSchedulingReported_;  // "path/Type/operation", told once each
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<Ref<GameObject>> pendingObjectRemovals_;
  std::vector<Ref<Component>> pendingComponentRemovals_;

  std::optional<std::string> requestedScene_;
  std::optional<std::string> requestedSceneText_;  // a background load's text, read already
  uint64_t physicsStepCount_ = 0;
  std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
  std::vector<std::function<void()>> inputQueue_;
  std::function<void(float)> frameBefore_;
  std::function<void()> frameAfter_;
  std::function<void(const std::filesystem::path&, std::string_view)> contentObserver_;
  bool inFrame_ = false;
  RoutineWait::Kind phase_ = RoutineWait::Kind::None;
};

// A background scene load: the file is read a slice per frame, then built.
class SceneLoad {
 public:
  [[nodiscard]] float progress() const { return progress_; }  // 0 to 1
  [[nodiscard]] bool isDone() const { return done_; }
  [[nodiscard]] const std::string& sceneName() const { return name_; }
  [[nodiscard]] const std::vector<std::string>& errors() const { return errors_; }
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  std::string name_;
  std::filesystem::path file_;
  std::string text_;
  std::uintmax_t size_ = 0;
  std::size_t read_ = 0;
  float progress_ = 0;
  bool done_ = false;
  bool built_ = false;
  std::vector<std::string> errors_;
};

template <class T>
T& Engine::service() {
  const std::size_t slot = serviceSlot<T>();
  if (slot < serviceBySlot_.size() && serviceBySlot_[slot]) return static_cast<T&>(*serviceBySlot_[slot]);
  auto key = std::type_index(typeid(T));
  auto it = services_.find(key);
  if (it != services_.end()) return static_cast<T&>(*it->second);
  auto s = std::make_unique<T>(*this);
  T& ref = *s;
  serviceOrder_.push_back(s.get());
  services_.emplace(key, std::move(s));
  if (serviceBySlot_.size() <= slot) serviceBySlot_.resize(slot + 1, nullptr);
  serviceBySlot_[slot] = &ref;
  return ref;
}

template <class T>
T* Engine::findService() const {
  const std::size_t slot = serviceSlot<T>();
  if (slot < serviceBySlot_.size() && serviceBySlot_[slot]) return static_cast<T*>(serviceBySlot_[slot]);
  auto it = services_.find(std::type_index(typeid(T)));
  return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class T>
T* Engine::findObjectOfType() const {
  // The answer stands while the hierarchy does: callers that ask every frame (a game waiting for
  // its round controller, the bot looking for a mini-game) walk it only after a change.
  thread_local uint64_t version = 0;
  thread_local T* found = nullptr;
  if (version == hierarchyVersion_) return found;
  found = nullptr;
  for (auto& r : roots_)
    if ((found = r->getComponentInChildren<T>(false))) break;
  version = hierarchyVersion_;
  return found;
}

template <class T>
std::vector<T*> Engine::findObjectsOfType() const {
  std::vector<T*> out;
  for (auto& r : roots_) {
    auto v = r->getComponentsInChildren<T>(false);
    out.insert(out.end(), v.begin(), v.end());
  }
  return out;
}

}  // namespace ls
