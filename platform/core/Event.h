#pragma once
// A list of listeners, each tied to the object that subscribed: a listener whose owner has been
// destroyed is dropped and never called.

#include "platform/core/Object.h"

#include <functional>
#include <vector>

namespace ls {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Add a listener that lives as long as `owner`; returns an id for remove().
  int add(const Object& owner, Listener listener) {
    listeners_.push_back({owner.life(), std::move(listener), ++nextId_});
    return nextId_;
  }
  // Add a listener that lives as long as the event itself (engine-internal use).
  int addUnowned(Listener listener) {
    listeners_.push_back({nullptr, std::move(listener), ++nextId_});
    return nextId_;
  }
  void remove(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void removeAllOf(const Object& owner) {
    std::erase_if(listeners_, [&](const Entry& e) { return e.owner && e.owner->target == &owner; });
  }
  void clear() { listeners_.clear(); }
  [[nodiscard]] std::size_t size() const { return listeners_.size(); }

  // Call every listener whose owner is alive, in the order they were added. Listeners added during
  // the call run from the next call on.
  void invoke(Args... args) {
    std::erase_if(listeners_, [](const Entry& e) { return e.owned && !e.alive(); });
    auto snapshot = listeners_;
    for (auto& e : snapshot)
      if (e.alive() && stillListed(e.id)) e.fn(args...);
  }

 private:
  struct Entry {
    Entry(std::shared_ptr<Object::Life> o, Listener f, int i) : owner(std::move(o)), owned(owner != nullptr), fn(std::move(f)), id(i) {}
    std::shared_ptr<Object::Life> owner;
    bool owned;
    Listener fn;
    int id;
    [[nodiscard]] bool alive() const { return !owned || owner->target != nullptr; }
  };
  bool stillListed(int id) const {
    for (auto& e : listeners_)
      if (e.id == id) return true;
    return false;
  }
  std::vector<Entry> listeners_;
  int nextId_ = 0;
};

}  // namespace ls
