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
// Value types (int, float, strings, vectors, enums, records, references, assets) describe how a field
// reads from a scene file, parses from a text argument, shows as text and copies into a copied
// object. Game enums and records declare theirs with LS_ENUM and LS_RECORD at global scope.

#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Value.h"

#include <nlohmann/json_fwd.hpp>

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

// Maps originals to their copies while an object tree is copied, so references inside the copied
// tree point into the copy.
class ObjectMap {
 public:
  void add(const Object* original, Object* copy) { map_[original] = copy; }
  [[nodiscard]] Object* find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

class ValueType {
 public:
  virtual ~ValueType() = default;
  [[nodiscard]] virtual std::string name() const = 0;  // as in messages: "int", "array of Objectives"
  // Read a scene-file value into dst; on a mismatch report it through the reader and leave dst.
  virtual void read(void* dst, const nlohmann::json& j, SceneReader& reader) const = 0;
  // Parse a text argument (scenario script, binding); false with `error` set when it does not fit.
  virtual bool parse(void* dst, std::string_view text, Engine& engine, std::string& error) const = 0;
  // Show as text: numbers as the game writes them, references by object path ("null" when empty).
  [[nodiscard]] virtual std::string show(const void* src) const = 0;
  // Copy src into dst, mapping references through `map` (instantiating a template).
  virtual void copy(void* dst, const void* src, const ObjectMap& map) const = 0;
};

template <class T, class Enable = void>
struct TypeOf;  // specialise with `static const ValueType& get();`

template <class T>
const ValueType& typeOf() {
  return TypeOf<T>::get();
}

// ---- fields, operations, types -------------------------------------------------------------

struct FieldInfo {
  std::string name;
  const ValueType* type = nullptr;
  std::function<void*(void*)> address;  // object (component or record) -> field
};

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

struct TypeInfo {
  std::string name;
  const std::type_info* cppType = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract or unregistered types
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  uint32_t hooks = 0;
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

// Builds a record type's field list (LS_RECORD) or a component's fields and operations.
template <class T>
class RecordBuilder {
 public:
  explicit RecordBuilder(std::vector<FieldInfo>& fields) : fields_(fields) {}
  template <class C, class F>
  RecordBuilder& field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    fields_.push_back({std::move(name), &typeOf<F>(), [member](void* o) -> void* {
                         return &(static_cast<C*>(static_cast<T*>(o))->*member);
                       }});
    return *this;
  }

 private:
  std::vector<FieldInfo>& fields_;
};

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

// The TypeInfo of a component class: the registered one, or one made for an unregistered class
// (test spies) that knows only its hooks.
template <class T>
const TypeInfo& typeInfoOf();

namespace detail {
std::string stripNamespace(std::string_view qualified);
TypeInfo& registerType(std::unique_ptr<TypeInfo> info);
const TypeInfo& unregisteredType(const std::type_info& type, uint32_t hooks);
}  // namespace detail

template <class T>
const TypeInfo& registerComponent(std::string_view qualifiedName) {
  auto info = std::make_unique<TypeInfo>();
  info->name = detail::stripNamespace(qualifiedName);
  info->cppType = &typeid(T);
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  info->hooks = hooksOf<T>();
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

// ---- value types --------------------------------------------------------------------------

// Enums: names and fixed values; scene files may give either.
template <class E>
struct EnumValues {
  std::vector<std::pair<std::string, E>> values;
};

class EnumTypeBase : public ValueType {
 public:
  EnumTypeBase(std::string name, std::vector<std::pair<std::string, int>> values)
      : name_(std::move(name)), values_(std::move(values)) {}
  [[nodiscard]] std::string name() const override { return name_; }
  [[nodiscard]] const std::vector<std::pair<std::string, int>>& values() const { return values_; }

 protected:
  bool fromText(std::string_view text, int& out) const;
  [[nodiscard]] std::string toText(int v) const;
  void readInt(int& dst, const nlohmann::json& j, SceneReader& r) const;

 private:
  std::string name_;
  std::vector<std::pair<std::string, int>> values_;
};

template <class E>
class EnumType final : public EnumTypeBase {
 public:
  using EnumTypeBase::EnumTypeBase;
  void read(void* dst, const nlohmann::json& j, SceneReader& r) const override {
    int v = static_cast<int>(*static_cast<E*>(dst));
    readInt(v, j, r);
    *static_cast<E*>(dst) = static_cast<E>(v);
  }
  bool parse(void* dst, std::string_view text, Engine&, std::string& error) const override {
    int v;
    if (!fromText(text, v)) {
      error = "expected a value of " + name() + ", got \"" + std::string(text) + "\"";
      return false;
    }
    *static_cast<E*>(dst) = static_cast<E>(v);
    return true;
  }
  [[nodiscard]] std::string show(const void* src) const override { return toText(static_cast<int>(*static_cast<const E*>(src))); }
  void copy(void* dst, const void* src, const ObjectMap&) const override { *static_cast<E*>(dst) = *static_cast<const E*>(src); }
};

#define LS_ENUM(Enum, ...)                                                                                  \
  template <>                                                                                               \
  struct ls::TypeOf<Enum> {                                                                                 \
    static const ::ls::ValueType& get() {                                                                   \
      using E_ = Enum;                                                                                      \
      static ::ls::EnumType<Enum> t(::ls::detail::stripNamespace(#Enum), [] {                                                             \
        std::vector<std::pair<std::string, int>> v;                                                         \
        for (auto& [n, e] : std::initializer_list<std::pair<const char*, E_>>{__VA_ARGS__})                 \
          v.emplace_back(n, static_cast<int>(e));                                                           \
        return v;                                                                                           \
      }());                                                                                                 \
      return t;                                                                                             \
    }                                                                                                       \
  }

// Records: plain value types stored with the scene (an objective, a set-active entry, a question).
class RecordTypeBase : public ValueType {
 public:
  explicit RecordTypeBase(std::string name) : name_(std::move(name)) {}
  [[nodiscard]] std::string name() const override { return name_; }
  [[nodiscard]] const std::vector<FieldInfo>& fields() const { return fields_; }
  void read(void* dst, const nlohmann::json& j, SceneReader& r) const override;
  bool parse(void* dst, std::string_view text, Engine& engine, std::string& error) const override;
  [[nodiscard]] std::string show(const void* src) const override;
  void copy(void* dst, const void* src, const ObjectMap& map) const override;

 protected:
  std::string name_;
  std::vector<FieldInfo> fields_;
};

template <class T>
class RecordType final : public RecordTypeBase {
 public:
  template <class Fn>
  RecordType(std::string name, Fn describe) : RecordTypeBase(std::move(name)) {
    RecordBuilder<T> b(fields_);
    describe(b);
  }
};

#define LS_RECORD(Type, ...)                                                                \
  template <>                                                                               \
  struct ls::TypeOf<Type> {                                                                 \
    static const ::ls::ValueType& get() {                                                   \
      static ::ls::RecordType<Type> t(::ls::detail::stripNamespace(#Type),                  \
                                      [](::ls::RecordBuilder<Type>& r) { r __VA_ARGS__; }); \
      return t;                                                                             \
    }                                                                                       \
  }

// Built-in value types.
template <> struct TypeOf<bool> { static const ValueType& get(); };
template <> struct TypeOf<int> { static const ValueType& get(); };
template <> struct TypeOf<float> { static const ValueType& get(); };
template <> struct TypeOf<std::string> { static const ValueType& get(); };
template <> struct TypeOf<std::optional<std::string>> { static const ValueType& get(); };
template <> struct TypeOf<Vec2> { static const ValueType& get(); };
template <> struct TypeOf<Vec3> { static const ValueType& get(); };
template <> struct TypeOf<Quat> { static const ValueType& get(); };
template <> struct TypeOf<Color> { static const ValueType& get(); };
template <> struct TypeOf<SpriteRef> { static const ValueType& get(); };
template <> struct TypeOf<TextureRef> { static const ValueType& get(); };
template <> struct TypeOf<AudioClipRef> { static const ValueType& get(); };
template <> struct TypeOf<MaterialRef> { static const ValueType& get(); };
template <> struct TypeOf<Value> { static const ValueType& get(); };  // a binding argument

// References to objects and components: scene files name them by path.
class RefTypeBase : public ValueType {
 public:
  [[nodiscard]] std::string name() const override {
    const TypeInfo* c = component();
    return c ? "reference to " + c->name : "object reference";
  }
  void read(void* dst, const nlohmann::json& j, SceneReader& r) const override;
  bool parse(void* dst, std::string_view text, Engine& engine, std::string& error) const override;
  [[nodiscard]] std::string show(const void* src) const override;
  void copy(void* dst, const void* src, const ObjectMap& map) const override;
  // The component type looked up on the object (nullptr: the object itself).
  [[nodiscard]] virtual const TypeInfo* component() const = 0;

 protected:
  // Ref<T> stores one life pointer whatever T is; these read and write it as an Object.
  virtual Object* get(const void* ref) const = 0;
  virtual void set(void* ref, Object* target) const = 0;
  virtual Object* fromObject(GameObject* o) const = 0;  // the object or its component, or nullptr
};

template <class T>
class RefType final : public RefTypeBase {
 public:
  [[nodiscard]] const TypeInfo* component() const override {
    if constexpr (std::is_same_v<T, GameObject>)
      return nullptr;
    else
      return &typeInfoOf<T>();
  }

 protected:
  Object* get(const void* ref) const override { return static_cast<const Ref<T>*>(ref)->get(); }
  void set(void* ref, Object* target) const override { *static_cast<Ref<T>*>(ref) = static_cast<T*>(target); }
  Object* fromObject(GameObject* o) const override {
    if constexpr (std::is_same_v<T, GameObject>)
      return o;
    else
      return o ? o->getComponent<T>() : nullptr;
  }
};

template <class T>
struct TypeOf<Ref<T>> {
  static const ValueType& get();
};

class VectorTypeBase : public ValueType {
 public:
  explicit VectorTypeBase(const ValueType& element) : element_(element) {}
  [[nodiscard]] std::string name() const override { return "array of " + element_.name(); }
  [[nodiscard]] const ValueType& element() const { return element_; }
  void read(void* dst, const nlohmann::json& j, SceneReader& r) const override;
  bool parse(void* dst, std::string_view text, Engine& engine, std::string& error) const override;
  [[nodiscard]] std::string show(const void* src) const override;
  void copy(void* dst, const void* src, const ObjectMap& map) const override;

  [[nodiscard]] virtual std::size_t size(const void* v) const = 0;
  virtual void resize(void* v, std::size_t n) const = 0;
  [[nodiscard]] virtual void* at(void* v, std::size_t i) const = 0;
  [[nodiscard]] virtual const void* at(const void* v, std::size_t i) const = 0;

 private:
  const ValueType& element_;
};

template <class E>
class VectorType : public VectorTypeBase {
 public:
  VectorType() : VectorTypeBase(typeOf<E>()) {}
  // A list set from text is the list given: it is read into a fresh list (records start from their
  // defaults), which replaces the old one only when the whole text was good.
  bool parse(void* dst, std::string_view text, Engine& engine, std::string& error) const override {
    std::vector<E> fresh;
    if (!VectorTypeBase::parse(&fresh, text, engine, error)) return false;
    *static_cast<std::vector<E>*>(dst) = std::move(fresh);
    return true;
  }
  [[nodiscard]] std::size_t size(const void* v) const override { return static_cast<const std::vector<E>*>(v)->size(); }
  void resize(void* v, std::size_t n) const override { static_cast<std::vector<E>*>(v)->resize(n); }
  [[nodiscard]] void* at(void* v, std::size_t i) const override { return &(*static_cast<std::vector<E>*>(v))[i]; }
  [[nodiscard]] const void* at(const void* v, std::size_t i) const override {
    return &(*static_cast<const std::vector<E>*>(v))[i];
  }
};

template <class E>
struct TypeOf<std::vector<E>> {
  static const ValueType& get() {
    static VectorType<E> t;
    return t;
  }
};

template <class T>
const ValueType& TypeOf<Ref<T>>::get() {
  static RefType<T> t;
  return t;
}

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

template <class T>
const TypeInfo& typeInfoOf() {
  static const TypeInfo* info = [] {
    if (const TypeInfo* t = Registry::instance().find(typeid(T))) return t;
    return &detail::unregisteredType(typeid(T), hooksOf<T>());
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
