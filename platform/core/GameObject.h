#pragma once
// A scene object: name, tag, active flag, parent and ordered children, a transform (local position,
// rotation and scale, world values derived through the parents) and its components.
//
// An object is active in the hierarchy when it and all its parents are active. Only objects active
// in the hierarchy receive lifecycle hooks, physics and frame updates; an inactive subtree costs
// nothing per frame.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <atomic>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace ls {

class Component;
class Engine;
class GameObject;
struct TypeInfo;

// Hears of every change to the world transform of the objects it watches: the physics world
// watches the objects its colliders sit on and their parents, so that it looks again only at the
// colliders that moved.
class TransformWatcher {
 public:
  virtual void transformChanged(GameObject& moved) = 0;

 protected:
  ~TransformWatcher() = default;
};

class GameObject final : public Object {
 public:
  ~GameObject() override;

  // identity
  [[nodiscard]] const std::string& name() const { return name_; }
  void setName(std::string name);  // a new name is a change of the hierarchy: paths find by it
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  [[nodiscard]] bool compareTag(std::string_view tag) const { return tag_ == tag; }
  [[nodiscard]] std::string path() const;  // Get "Root/Child/Grandchild" from the scene root.

  // activation
  [[nodiscard]] bool activeSelf() const { return active_; }
  [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);  // Wakes, enables or disables its components at once.

  // hierarchy
  [[nodiscard]] GameObject* parent() const { return parent_; }
  [[nodiscard]] GameObject* root();
  [[nodiscard]] std::size_t childCount() const { return children_.size(); }
  [[nodiscard]] GameObject* child(std::size_t index) const;  // Get a child by position, or nullptr.
  [[nodiscard]] std::vector<GameObject*> children() const;
  // Find a descendant by name or relative path ("Panel/Text"), active or not.
  [[nodiscard]] GameObject* find(std::string_view path) const;
  [[nodiscard]] int siblingIndex() const;
  void setSiblingIndex(std::size_t index);
  // Move under `parent` (nullptr: to the scene root); by default the world position, rotation and
  // scale stay as they were.
  void setParent(GameObject* parent, bool worldPositionStays = true);
  [[nodiscard]] bool isChildOf(const GameObject* ancestor) const;
  // Keep this root object across scene loads.
  void keepOnLoad() { keepOnLoad_ = true; }
  [[nodiscard]] bool keptOnLoad() const { return keepOnLoad_; }
  [[nodiscard]] bool destroyPending() const { return destroyPending_; }

  // transform: local
  [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
  [[nodiscard]] Quat localRotation() const { return localRotation_; }
  [[nodiscard]] Vec3 localScale() const { return localScale_; }
  // Setting a value the transform already holds, bit for bit, changes nothing: what was derived
  // from it stays good (an animator holding a pose sets the same values every frame).
  void setLocalPosition(Vec3 p) {
    if (sameBits(p, localPosition_)) return;
    localPosition_ = p;
    touchTransform();
  }
  void setLocalRotation(Quat q) {
    const Quat n = q.normalized();
    if (sameBits(n, localRotation_)) return;
    localRotation_ = n;
    touchTransform();
  }
  void setLocalScale(Vec3 s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    touchTransform();
  }
  // When this object's own transform or its parent last changed, on one clock shared by all
  // objects: anything derived from the world transform (a collider's world shape) is still good
  // while neither the object nor any parent has a stamp later than the time it was derived.
  [[nodiscard]] uint64_t transformStamp() const { return transformStamp_; }
  // Ask for what finding where it stands reads (its parent, stamp and local transform: one cache
  // line), ahead of a pass over many scattered objects that will read it.
  void prefetchTransform() const { __builtin_prefetch(&parent_); }
  [[nodiscard]] static uint64_t transformClock() { return clock_.load(std::memory_order_relaxed); }
  // Counts the objects moved to another parent, anywhere: what a collider's body depends on.
  [[nodiscard]] static uint64_t reparentCount() { return reparents_.load(std::memory_order_relaxed); }
  // Counts the components added to objects, anywhere: what a cached "does it listen" depends on.
  [[nodiscard]] static uint64_t componentsAdded() { return componentsAdded_.load(std::memory_order_relaxed); }
  // Put one watch on this object and its parents (one for each collider on it): until it is taken
  // away, a change to the transform of any of them is told to `watcher` (one per engine). The
  // watches follow the object to a new parent.
  void watchTransform(TransformWatcher& watcher);
  void unwatchTransform();
  [[nodiscard]] uint32_t transformWatches() const { return watches_; }  // on this object and below
  [[nodiscard]] uint32_t ownTransformWatches() const { return ownWatches_; }  // put on this object
  [[nodiscard]] Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

  // transform: world
  [[nodiscard]] Vec3 position() const;
  [[nodiscard]] Quat rotation() const;
  [[nodiscard]] Vec3 lossyScale() const;
  void setPosition(Vec3 world);
  void setRotation(Quat world);
  void setPositionAndRotation(Vec3 world, Quat rotation);
  [[nodiscard]] Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
  [[nodiscard]] Vec3 forward() const { return rotation() * Vec3::forward(); }
  [[nodiscard]] Vec3 right() const { return rotation() * Vec3::right(); }
  [[nodiscard]] Vec3 up() const { return rotation() * Vec3::up(); }
  [[nodiscard]] Vec3 transformPoint(Vec3 local) const;      // Turn a local point into a world point.
  [[nodiscard]] Vec3 inverseTransformPoint(Vec3 world) const;
  void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
  void rotateLocal(Vec3 eulerDegrees);                      // Turn about its own axes.
  // Turn position and rotation about a world axis through `point`.
  void rotateAround(Vec3 point, Vec3 axis, float degrees);
  void lookAt(Vec3 target, Vec3 up = Vec3::up());          // Point the forward axis at `target`.

  // components
  template <class T>
  T* addComponent();
  Component* addComponent(const TypeInfo& type);
  // Get the first component of type T on this object (enabled or not).
  template <class T>
  [[nodiscard]] T* getComponent() const;
  template <class T>
  [[nodiscard]] std::vector<T*> getComponents() const;
  // Get the first T on this object or its parents; inactive objects are skipped unless asked.
  template <class T>
  [[nodiscard]] T* getComponentInParent(bool includeInactive = false) const;
  // Get the first T on this object or its descendants (depth first); inactive objects skipped
  // unless asked.
  template <class T>
  [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  [[nodiscard]] std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  [[nodiscard]] Component* getComponent(std::string_view typeName) const;  // by registered name

  // messages
  // Call the operation `name` on every component of this object that has it (a timed routine
  // starts on its component). Returns how many received it; with `requireReceiver`, none logs an
  // error.
  int sendMessage(std::string_view name, Value arg = {}, bool requireReceiver = false);
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  [[nodiscard]] Engine& engine() const { return *engine_; }

  // Objects come from shared slabs: a scene makes and drops a thousand of them at each load.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

 private:
  friend class Engine;
  friend class SceneReader;
  friend class Component;
  explicit GameObject(Engine& engine, std::string name);

  Component* attach(std::unique_ptr<Component> c, const TypeInfo* type);
  void propagateActive();          // after a change of this object's or a parent's active state
  void onBecameActive();
  void onBecameInactive();
  template <class T>
  static T* findInChildren(const GameObject* o, bool includeInactive);
  template <class T>
  static bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
  void touchTransform() {
    transformStamp_ = clock_.fetch_add(1, std::memory_order_relaxed) + 1;
    if (watches_) watcher_->transformChanged(*this);
  }
  void moveWatches(GameObject* from, GameObject* to);

  static inline std::atomic<uint64_t> clock_{1};
  static inline std::atomic<uint64_t> reparents_{0};
  static inline std::atomic<uint64_t> componentsAdded_{0};

  // An object starts on a cache line (see GameObject.cpp). The first holds, after the base class's
  // fields, what a move's notice reads: the watches and the components they are on.
  uint32_t watches_ = 0;     // watches on this object and below; the watcher is told of moves
  uint32_t ownWatches_ = 0;  // those put on this object itself
  TransformWatcher* watcher_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  // The second holds all that finding where it stands reads, up the hierarchy too.
  GameObject* parent_ = nullptr;
  uint64_t transformStamp_ = 0;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  bool activeInHierarchy_ = false;  // true once the engine has woken it in an active hierarchy
  bool keepOnLoad_ = false;
  bool destroyPending_ = false;
  bool inWorld_ = false;         // a root attached to the engine (objects being built are not)
  bool destroyRemoved_ = false;  // being removed: never active again
  // Where it last stood among its siblings (or the roots), for the engine's frame lists: checked
  // before use, and found again with every sibling's when a move made it stale.
  mutable uint32_t siblingHint_ = 0;
  std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

}  // namespace ls

#include "platform/core/Reflection.h"

namespace ls {

template <class T>
T* GameObject::addComponent() {
  static_assert(std::is_base_of_v<Component, T>, "addComponent<T>: T must derive from ls::Component");
  return static_cast<T*>(attach(std::make_unique<T>(), &typeInfoOf<T>()));
}

// `c` as a T, or nullptr: what dynamic_cast<T*> answers, remembered per concrete class. The
// look-ups run over whole scenes every frame, and a dynamic_cast that fails walks the class tree
// comparing type names; the concrete class (its type_info, read from the vtable) decides the
// answer, so each (class, T) pair is asked once per thread.
template <class T>
T* componentAs(Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else if constexpr (!std::is_base_of_v<Component, T>) {
    return dynamic_cast<T*>(c);  // a cross-cast to an interface: no shortcut
  } else {
    // A slot holds a class's type_info address with the answer in its low bit (type_info objects
    // are aligned, so that bit is free).
    constexpr std::size_t kSlots = 128;            // classes met per T; past that, dynamic_cast
    thread_local std::uintptr_t slots[kSlots];     // zero-initialised: no guard on each access
    auto type = reinterpret_cast<std::uintptr_t>(&typeid(*c));
    static_assert(alignof(std::type_info) > 1);
    std::size_t h = static_cast<std::size_t>((type >> 4) * 0x9E3779B97F4A7C15ULL >> 57);
    for (std::size_t i = 0; i < kSlots; ++i) {
      std::uintptr_t& s = slots[(h + i) % kSlots];
      if ((s & ~std::uintptr_t{1}) == type) return (s & 1) ? static_cast<T*>(c) : nullptr;
      if (!s) {
        T* t = dynamic_cast<T*>(c);
        s = type | (t ? 1 : 0);
        return t;
      }
    }
    return dynamic_cast<T*>(c);
  }
}

template <class T>
T* GameObject::getComponent() const {
  for (auto& c : components_)
    if (auto* t = componentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = componentAs<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getComponentInParent(bool includeInactive) const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (T* t = o->getComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* GameObject::findInChildren(const GameObject* o, bool includeInactive) {
  if (!includeInactive && !o->activeInHierarchy_) return nullptr;
  if (T* t = o->getComponent<T>()) return t;
  for (auto& c : o->children_)
    if (T* t = findInChildren<T>(c.get(), includeInactive)) return t;
  return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  return findInChildren<T>(this, includeInactive);
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  auto walk = [&](auto& self, const GameObject* o) -> void {
    if (!includeInactive && !o->activeInHierarchy_) return;
    for (auto& c : o->components_)
      if (auto* t = componentAs<T>(c.get())) out.push_back(t);
    for (auto& c : o->children_) self(self, c.get());
  };
  walk(walk, this);
  return out;
}

}  // namespace ls
