#pragma once
// Reflection: the one registry of component types, their fields and their operations by name. It
// serves the scene loader (fields from scene files), button bindings, messages and scheduled calls
// (operations by name), the scenario runner (set and expect fields) and the content checker.
//
// A component registers itself once, in its .cpp file:
//
//   void LevelManager::reflect(ls::TypeBuilder<LevelManager>& t) {
//     t.field("LevelDescription", &LevelManager::LevelDescription)
//      .op("TaskCompleted", &LevelManager::TaskCompleted)
//      .op("EndCutscene", &LevelManager::EndCutscene);
//   }
//   LS_REGISTER_COMPONENT(LevelManager);
//
// Fields are typed by the value types of ValueTypes.h.

#include "platform/core/Routine.h"
#include "platform/core/ValueTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <cassert>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace ls {

class Component;
class Engine;
class SceneReader;

// ---- fields, operations, types -------------------------------------------------------------

struct InvokeResult {
  bool ok = true;
  std::string error;
  Value result;
};

struct OpInfo {
  std::string name;
  std::vector<const ValueType*> params;
  bool isRoutine = false;  // a timed routine: calling it by name starts it on the component
  std::function<InvokeResult(Component&, std::span<const Value>)> invoke;
};

enum HookFlag : uint32_t { kHookUpdate = 1, kHookPhysicsStep = 2, kHookTrigger = 4, kHookCollision = 8 };

// Update ranks that mean something of their own (the frame order, Component.h). Types of one rank
// update by name.
namespace update_rank {
inline constexpr int kMovers = -1;    // move their object, for the game's scripts to see this frame
inline constexpr int kScripts = 0;    // the game's own components: the default
inline constexpr int kAnimation = 1;  // evaluate what the scripts set this frame
inline constexpr int kPoses = 2;      // follow the animation evaluated this frame
}  // namespace update_rank

// A type's frame updates: onUpdate() of `count` listed components of that type, called directly.
// With `recheck` set (something changed since the list was last brought up to date), a component
// no longer started, enabled and active, or gone (null), is passed over.
using UpdateLoop = void (*)(Component* const* list, std::size_t count, const bool& recheck);

struct TypeInfo {
  std::string name;
  const std::type_info* cppType = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract or unregistered types
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  uint32_t hooks = 0;
  // The loop that updates this type's components each frame; null when the type's onUpdate() is
  // the base's empty one, so it gets no loop at all.
  UpdateLoop updateLoop = nullptr;
  int updateRank = 0;  // types update in rising rank, then by name (the frame order, Component.h)
  bool registered = false;

  [[nodiscard]] const FieldInfo* field(std::string_view n) const;
  [[nodiscard]] const OpInfo* op(std::string_view n) const;
};

class Registry {
 public:
  static Registry& instance();
  [[nodiscard]] const TypeInfo* find(std::string_view name) const;
  [[nodiscard]] const TypeInfo* find(const std::type_info& type) const;
  [[nodiscard]] std::vector<const TypeInfo*> all() const;
  TypeInfo& add(std::unique_ptr<TypeInfo> info);

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  // The same by a hash of the name: a scene looks a type up for every component it holds.
  std::unordered_map<std::string_view, const TypeInfo*> byHash_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::vector<std::unique_ptr<TypeInfo>> shadowed_;
};

// Convert a by-name argument to a parameter type; false with `error` set when it does not fit.
template <class P>
bool convertArg(const Value& v, P& out, Engine& engine, std::string& error);

template <class T>
class TypeBuilder;

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using target = T;
};

template <class C, class F>
std::function<void*(void*)> addressOf(F C::*member) {
  return [member](void* o) -> void* { return &(static_cast<C*>(o)->*member); };
}

template <class R, class... A, class C, class Fn, std::size_t... I>
InvokeResult invokeWith(Component& self, C* obj, Fn fn, std::span<const Value> args, std::string_view opName,
                        std::index_sequence<I...>);

}  // namespace detail


template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // Register a field under the name scene files and checks use.
  template <class C, class F>
  TypeBuilder& field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>, "field: the member must belong to the registered class or a base");
    info_.fields.push_back({std::move(name), &typeOf<F>(), [member](void* o) -> void* {
                              return &(static_cast<C*>(static_cast<T*>(static_cast<Component*>(o)))->*member);
                            }});
    return *this;
  }

  // Register a field read with a value type of its own (a checked list, a custom format).
  template <class C, class F>
  TypeBuilder& field(std::string name, F C::*member, const ValueType& type) {
    field(std::move(name), member);
    info_.fields.back().type = &type;
    return *this;
  }

  // Register a public operation for bindings, messages and scheduled calls.
  template <class C, class R, class... A>
  TypeBuilder& op(std::string name, R (C::*fn)(A...)) {
    return addOp<C, R, A...>(std::move(name), fn);
  }
  template <class C, class R, class... A>
  TypeBuilder& op(std::string name, R (C::*fn)(A...) const) {
    return addOp<C, R, A...>(std::move(name), fn);
  }

  // Take over the fields and operations registered for a base class.
  template <class B>
  TypeBuilder& base();

  // Update this type's components before (lower rank) or after (higher) the types of rank 0, for
  // a behaviour that needs another type's update of the same frame to have run (or not yet).
  TypeBuilder& updateRank(int rank) {
    info_.updateRank = rank;
    return *this;
  }

 private:
  template <class C, class R, class... A, class Fn>
  TypeBuilder& addOp(std::string name, Fn fn) {
    static_assert(std::is_base_of_v<C, T>, "op: the method must belong to the registered class or a base");
    OpInfo op;
    op.name = name;
    (op.params.push_back(&typeOf<std::decay_t<A>>()), ...);
    op.isRoutine = std::is_same_v<R, Routine>;
    op.invoke = [fn, name](Component& self, std::span<const Value> args) {
      return detail::invokeWith<R, A...>(self, static_cast<C*>(static_cast<T*>(&self)), fn, args, name,
                                         std::index_sequence_for<A...>{});
    };
    info_.ops.push_back(std::move(op));
    return *this;
  }

  TypeInfo& info_;
};

template <class T>
constexpr uint32_t hooksOf();
template <class T>
constexpr UpdateLoop updateLoopOf();

// The TypeInfo of a component class: the registered one, or one made for an unregistered class
// (test spies) that knows only its hooks.
template <class T>
const TypeInfo& typeInfoOf();

namespace detail {
TypeInfo& registerType(std::unique_ptr<TypeInfo> info);
const TypeInfo& unregisteredType(const std::type_info& type, uint32_t hooks, UpdateLoop updateLoop);
}  // namespace detail

template <class T>
const TypeInfo& registerComponent(std::string_view qualifiedName) {
  auto info = std::make_unique<TypeInfo>();
  info->name = detail::stripNamespace(qualifiedName);
  info->cppType = &typeid(T);
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  info->hooks = hooksOf<T>();
  info->updateLoop = updateLoopOf<T>();
  info->registered = true;
  TypeInfo& stored = detail::registerType(std::move(info));
  TypeBuilder<T> builder(stored);
  T::reflect(builder);
  return stored;
}

#define LS_CONCAT_INNER(a, b) a##b
#define LS_CONCAT(a, b) LS_CONCAT_INNER(a, b)
// Register a component class (qualified names are fine; the registered name drops the namespace).
#define LS_REGISTER_COMPONENT(Class) \
  static const ::ls::TypeInfo& LS_CONCAT(ls_registered_type_, __COUNTER__) = ::ls::registerComponent<Class>(#Class)


template <class T>
constexpr uint32_t hooksOf() {
  uint32_t f = 0;
  if constexpr (!std::is_same_v<decltype(&T::onUpdate), decltype(&Component::onUpdate)>) f |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), decltype(&Component::onPhysicsStep)>) f |= kHookPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), decltype(&Component::onTriggerEnter)> ||
                !std::is_same_v<decltype(&T::onTriggerStay), decltype(&Component::onTriggerStay)> ||
                !std::is_same_v<decltype(&T::onTriggerExit), decltype(&Component::onTriggerExit)>)
    f |= kHookTrigger;
  if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter), decltype(&Component::onCollisionEnter)>) f |= kHookCollision;
  return f;
}

namespace detail {
template <class T>
void updateEach(Component* const* list, std::size_t count, const bool& recheck) {
  for (std::size_t i = 0; i < count; ++i) {
    // The hooks of the next components are fetched while this one runs: they lie in slabs, but a
    // scene's objects are made in no particular order.
    if (i + 32 < count) __builtin_prefetch(list[i + 32]);
    Component* c = list[i];
    if (recheck && !(c && c->started() && c->isActiveAndEnabled())) continue;
    // Listed under T's type, so it is a T itself (the scene reader, addComponent and copies set
    // the type from the class they make): the qualified call is the one the vtable would make.
    assert(typeid(*c) == typeid(T));
    static_cast<T*>(c)->T::onUpdate();
  }
}
}  // namespace detail

template <class T>
constexpr UpdateLoop updateLoopOf() {
  if constexpr (hooksOf<T>() & kHookUpdate)
    return &detail::updateEach<T>;
  else
    return nullptr;
}

template <class T>
const TypeInfo& typeInfoOf() {
  static const TypeInfo* info = [] {
    if (const TypeInfo* t = Registry::instance().find(typeid(T))) return t;
    return &detail::unregisteredType(typeid(T), hooksOf<T>(), updateLoopOf<T>());
  }();
  // A type registered after the first look-up (static initialisation order) is found again.
  if (!info->registered)
    if (const TypeInfo* t = Registry::instance().find(typeid(T))) info = t;
  return *info;
}

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::base() {
  static_assert(std::is_base_of_v<B, T>);
  const TypeInfo& b = typeInfoOf<B>();
  for (auto& f : b.fields) {
    auto addr = f.address;
    info_.fields.push_back({f.name, f.type, [addr](void* o) -> void* {
                              // o is the Component subobject; the base's accessor expects the same
                              return addr(o);
                            }});
  }
  for (auto& o : b.ops) info_.ops.push_back(o);
  return *this;
}

template <class P>
bool convertArg(const Value& v, P& out, Engine& engine, std::string& error) {
  if (const P* p = v.as<P>()) {
    out = *p;
    return true;
  }
  if (const std::string* s = v.as<std::string>()) {
    if constexpr (std::is_same_v<P, std::string>) {
      out = *s;
      return true;
    } else {
      return typeOf<P>().parse(&out, *s, engine, error);
    }
  }
  if constexpr (std::is_arithmetic_v<P>) {
    if (auto* i = v.as<int>()) { out = static_cast<P>(*i); return true; }
    if (auto* f = v.as<float>()) { out = static_cast<P>(*f); return true; }
    if (auto* d = v.as<double>()) { out = static_cast<P>(*d); return true; }
    if (auto* b = v.as<bool>()) { out = static_cast<P>(*b); return true; }
  }
  if constexpr (std::is_enum_v<P>) {
    if (auto* i = v.as<int>()) { out = static_cast<P>(*i); return true; }
  }
  if constexpr (detail::IsRef<P>::value) {
    using Target = typename detail::IsRef<P>::target;
    if (auto* g = v.as<Ref<GameObject>>()) {
      if constexpr (std::is_same_v<Target, GameObject>) {
        out = *g;
      } else {
        out = g->get() ? g->get()->template getComponent<Target>() : nullptr;
      }
      return true;
    }
  }
  if constexpr (std::is_same_v<P, Value>) {
    out = v;
    return true;
  }
  error = "expects " + typeOf<P>().name() + ", got " + v.describe();
  return false;
}

namespace detail {

template <class R, class... A, class C, class Fn, std::size_t... I>
InvokeResult invokeWith(Component& self, C* obj, Fn fn, std::span<const Value> args, std::string_view opName,
                        std::index_sequence<I...>) {
  InvokeResult res;
  if (args.size() != sizeof...(A)) {
    // A by-name call without an argument reaches a one-parameter operation with a default value
    // only from code; bindings and scripts must match.
    res.ok = false;
    res.error = std::string(opName) + " takes " + std::to_string(sizeof...(A)) + " argument(s), got " +
                std::to_string(args.size());
    return res;
  }
  std::tuple<std::decay_t<A>...> converted;
  bool ok = true;
  ((ok = ok && convertArg(args[I], std::get<I>(converted), self.engine(), res.error)), ...);
  if (!ok) {
    res.ok = false;
    res.error = std::string(opName) + ": argument " + res.error;
    return res;
  }
  if constexpr (std::is_same_v<R, Routine>) {
    self.startRoutine((obj->*fn)(std::get<I>(converted)...), opName);
  } else if constexpr (std::is_void_v<R>) {
    (obj->*fn)(std::get<I>(converted)...);
  } else {
    res.result = Value((obj->*fn)(std::get<I>(converted)...));
  }
  return res;
}

}  // namespace detail
}  // namespace ls
