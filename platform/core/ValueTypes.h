#pragma once
// Value types: how a field of a component or a record reads from a scene file, parses from a text
// argument, shows as text and copies into a copied object. Built in for numbers, strings, vectors,
// colours and assets; game enums and records declare theirs with LS_ENUM and LS_RECORD at global
// scope; references and lists of any of them follow from their element type.

#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ls {

class Engine;
class SceneReader;
struct TypeInfo;

// The TypeInfo of a component class (Reflection.h): references name the type they point to.
template <class T>
const TypeInfo& typeInfoOf();

namespace detail {
std::string stripNamespace(std::string_view qualified);
}  // namespace detail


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

// ---- fields of records and components ----------------------------------------------------

struct FieldInfo {
  std::string name;
  const ValueType* type = nullptr;
  std::function<void*(void*)> address;  // object (component or record) -> field
};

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
  [[nodiscard]] std::string name() const override;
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

}  // namespace ls
