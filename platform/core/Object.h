#pragma once
// The base of everything a scene owns (objects and components), and the handle that game code keeps
// to them. A Ref<T> reads as empty once its target has been destroyed, so nothing dangles: fields
// that refer to scene objects or components are Refs; raw pointers live only inside one call.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace ls {

namespace detail {
// Every object and component shares one small block with its Refs; those blocks come from a pool
// of their own (Object.cpp), as a scene load makes and drops thousands of them at once.
void* allocateLifeBlock(std::size_t size);
void freeLifeBlock(void* p, std::size_t size) noexcept;
template <class T>
struct LifeBlockAllocator {
  using value_type = T;
  LifeBlockAllocator() = default;
  template <class U>
  LifeBlockAllocator(const LifeBlockAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(allocateLifeBlock(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { freeLifeBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const LifeBlockAllocator<U>&) const { return true; }
};
}  // namespace detail

class Object {
 public:
  Object() : life_(std::allocate_shared<Life>(detail::LifeBlockAllocator<Life>{}, Life{this})) {}
  virtual ~Object() { life_->target = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Shared with every Ref to this object; its target turns null when the object is destroyed.
  struct Life {
    Object* target;
  };
  [[nodiscard]] const std::shared_ptr<Life>& life() const { return life_; }

 private:
  std::shared_ptr<Life> life_;
};

template <class T>
class Ref {
 public:
  using element_type = T;

  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : life_(target ? static_cast<const Object*>(target)->life() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  // Get the target, or nullptr once it was destroyed (or never set).
  [[nodiscard]] T* get() const {
    if (!life_ || !life_->target) return nullptr;
    return static_cast<T*>(life_->target);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { life_.reset(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  std::shared_ptr<Object::Life> life_;
};

}  // namespace ls
