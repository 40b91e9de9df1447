#pragma once
// A field of a collider or a rigid body that tells its owner when it is written, so that the
// physics world looks again only at what changed instead of reading every collider on every step.
// It reads like the plain value (`collider.radius * 2`, `if (collider.isTrigger)`, `size->x`) and
// is written like one (`collider.radius = 0.6f`); scene files, scenario scripts and copies write it
// through reflection under the same name and value type as the plain field, and tell the owner
// too.
//
// The owner provides `void watchedFieldChanged()` (private, with `template <class, class> friend
// class Watched;`).

#include "platform/core/GameObject.h"  // first: it brings the reflection and the value types in order
#include "platform/core/ValueTypes.h"

#include <string>
#include <string_view>

namespace ls {

namespace detail {
template <class T, class Owner>
class WatchedType;
}  // namespace detail

template <class T, class Owner>
class Watched {
 public:
  explicit Watched(Owner* owner, T value = T{}) : value_(value), owner_(owner) {}
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched& other) { return *this = other.value_; }
  Watched& operator=(const T& value) {
    value_ = value;
    tell();
    return *this;
  }

  operator const T&() const { return value_; }  // NOLINT: reads as the plain value
  [[nodiscard]] const T& get() const { return value_; }
  const T* operator->() const { return &value_; }

 private:
  friend class detail::WatchedType<T, Owner>;
  void tell() { owner_->watchedFieldChanged(); }
  T value_;
  Owner* owner_;
};

namespace detail {

// The plain value's type, then the owner told.
template <class T, class Owner>
class WatchedType final : public ValueType {
  using W = Watched<T, Owner>;

 public:
  [[nodiscard]] std::string name() const override { return base().name(); }
  void read(void* dst, const nlohmann::json& j, SceneReader& reader) const override {
    base().read(valueOf(dst), j, reader);
    told(dst);
  }
  bool parse(void* dst, std::string_view text, Engine& engine, std::string& error) const override {
    if (!base().parse(valueOf(dst), text, engine, error)) return false;
    told(dst);
    return true;
  }
  [[nodiscard]] std::string show(const void* src) const override { return base().show(&get(src)); }
  void copy(void* dst, const void* src, const ObjectMap& map) const override {
    base().copy(valueOf(dst), &get(src), map);
    told(dst);
  }

 private:
  static const ValueType& base() { return typeOf<T>(); }
  static void* valueOf(void* w) { return const_cast<T*>(&static_cast<W*>(w)->get()); }
  static const T& get(const void* w) { return static_cast<const W*>(w)->get(); }
  static void told(void* w) { static_cast<W*>(w)->tell(); }
};

}  // namespace detail

template <class T, class Owner>
struct TypeOf<Watched<T, Owner>> {
  static const ValueType& get() {
    static const detail::WatchedType<T, Owner> type;
    return type;
  }
};

}  // namespace ls
