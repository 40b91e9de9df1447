// The frame's lists: the components that receive onUpdate() (a list per type, each run by its
// type's own loop) and onPhysicsStep(), each in hierarchy order. They follow the components' state
// as it changes (started, enabled, active, moved) and are brought up to date before the next pass
// that reads them; nothing walks the hierarchy to rebuild them.
#include "platform/core/Engine.h"

#include "platform/core/EngineRecords.h"
#include "platform/core/Reflection.h"

#include <algorithm>
#include <cstring>

namespace ls {

// Where components stand in hierarchy order, as keys that compare in that order: the root's place
// among the roots, each ancestor's place among its siblings counted from 1, then 0 (an object's
// own components come before its children) and the component's place on its object. Each object
// remembers its sibling place; a stale one is found again for the whole sibling list at once, so
// keys cost the depth of the hierarchy, not the length of its lists.
class Engine::PlaceFinder {
 public:
  explicit PlaceFinder(const std::vector<std::unique_ptr<GameObject>>& roots) : roots_(roots) {}

  // Append the key of `c` to `out`.
  void append(const Component& c, std::vector<uint32_t>& out) const {
    const std::size_t begin = out.size();
    const GameObject& o = *c.object_;
    uint32_t index = 0;
    while (index < o.components_.size() && o.components_[index].get() != &c) ++index;
    out.push_back(index);
    out.push_back(0);
    for (const GameObject* g = &o; g; g = g->parent_) {
      uint32_t at = siblingIndex(*g);
      out.push_back(g->parent_ && at != UINT32_MAX ? at + 1 : at);
    }
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(begin), out.end());
  }

 private:
  uint32_t siblingIndex(const GameObject& o) const {
    const auto& list = o.parent_ ? o.parent_->children_ : roots_;
    if (o.siblingHint_ < list.size() && list[o.siblingHint_].get() == &o) return o.siblingHint_;
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->siblingHint_ = static_cast<uint32_t>(i);
    return o.siblingHint_ < list.size() && list[o.siblingHint_].get() == &o ? o.siblingHint_ : UINT32_MAX;
  }

  const std::vector<std::unique_ptr<GameObject>>& roots_;
};

namespace {

// Keys of several components, side by side in one buffer.
struct FrameListKeys {
  std::vector<uint32_t> data;
  std::vector<std::pair<uint32_t, uint32_t>> spans;  // offset, length

  [[nodiscard]] bool less(std::size_t a, std::size_t b) const { return lessThan(a, *this, b); }
  [[nodiscard]] bool lessThan(std::size_t a, const FrameListKeys& other, std::size_t b) const {
    auto [ao, al] = spans[a];
    auto [bo, bl] = other.spans[b];
    return std::lexicographical_compare(data.begin() + ao, data.begin() + ao + al, other.data.begin() + bo,
                                        other.data.begin() + bo + bl);
  }
  void clear() {
    data.clear();
    spans.clear();
  }
};

}  // namespace

Engine::FrameList& Engine::updateListOf(const TypeInfo& type) {
  if (auto it = updateListByType_.find(&type); it != updateListByType_.end()) return *it->second;
  auto list = std::make_unique<FrameList>();
  list->type = &type;
  list->slot = &Component::updateSlot_;
  // The frame's type order: rank, then registered name (an unregistered class's C++ name).
  auto before = [](const TypeInfo& a, const TypeInfo& b) {
    if (a.updateRank != b.updateRank) return a.updateRank < b.updateRank;
    if (a.name != b.name) return a.name < b.name;
    return std::strcmp(a.cppType->name(), b.cppType->name()) < 0;
  };
  auto at = std::find_if(updateLists_.begin(), updateLists_.end(),
                         [&](const std::unique_ptr<FrameList>& l) { return before(type, *l->type); });
  FrameList* raw = list.get();
  updateLists_.insert(at, std::move(list));
  updateListByType_.emplace(&type, raw);
  return *raw;
}

void Engine::noteFrameListChange(Component& c) {
  if (c.frameListCheckQueued_) return;
  if (!c.type_->updateLoop && !(c.type_->hooks & kHookPhysicsStep)) return;  // in no list, ever
  c.frameListCheckQueued_ = true;
  frameListChecks_.emplace_back(&c);
  frameListsChanged_ = true;
}

void Engine::noteHierarchyMove(GameObject& o) {
  // An inactive subtree has nothing listed that is not already waiting to leave.
  if (!o.activeInHierarchy_) return;
  for (auto& c : o.components_)
    if (c->updateSlot_ != Component::kNotListed || c->physicsSlot_ != Component::kNotListed) {
      c->frameListMoved_ = true;
      noteFrameListChange(*c);
    }
  for (auto& ch : o.children_) noteHierarchyMove(*ch);
}

void Engine::leaveFrameLists(Component& c) {
  auto leave = [&](FrameList& l, uint32_t& slot) {
    if (slot < Component::kJoining) {
      l.members[slot] = nullptr;
      ++l.holes;
      l.firstHole = std::min<std::size_t>(l.firstHole, slot);
      if (!l.changed) {
        l.changed = true;
        changedLists_.push_back(&l);
      }
      frameListsChanged_ = true;
    }
    slot = Component::kNotListed;
  };
  if (c.updateSlot_ != Component::kNotListed) leave(*updateListByType_.at(c.type_), c.updateSlot_);
  if (c.physicsSlot_ != Component::kNotListed) leave(*physicsList_, c.physicsSlot_);
}

void Engine::updateFrameLists() {
  auto mark = [&](FrameList& l, Component* c, bool listed, bool moved) {
    uint32_t& slot = c->*l.slot;
    bool touched = false;
    if (slot < Component::kJoining && (!listed || moved)) {
      l.members[slot] = nullptr;
      ++l.holes;
      l.firstHole = std::min<std::size_t>(l.firstHole, slot);
      slot = Component::kNotListed;
      touched = true;
    }
    if (listed && slot == Component::kNotListed) {
      l.joining.push_back(c);
      slot = Component::kJoining;
      touched = true;
    }
    if (touched && !l.changed) {
      l.changed = true;
      changedLists_.push_back(&l);
    }
  };
  auto checks = std::move(frameListChecks_);
  frameListChecks_.clear();
  for (auto& ref : checks) {
    Component* c = ref.get();
    if (!c) continue;
    c->frameListCheckQueued_ = false;
    bool moved = std::exchange(c->frameListMoved_, false);
    bool listed = c->started_ && c->enabled_ && c->object_->activeInHierarchy_;
    if (c->type_->updateLoop) mark(updateListOf(*c->type_), c, listed, moved);
    if (c->type_->hooks & kHookPhysicsStep) mark(*physicsList_, c, listed, moved);
  }
  if (!changedLists_.empty()) {
    PlaceFinder places(roots_);
    for (FrameList* l : changedLists_) {
      placeJoiners(*l, places);
      l->changed = false;
    }
    changedLists_.clear();
  }
  frameListsChanged_ = false;
}

void Engine::placeJoiners(FrameList& l, PlaceFinder& places) {
  // Members before `from` keep their place, and their slots stand.
  std::size_t from = l.members.size();
  if (l.holes) {
    from = l.firstHole;
    l.members.erase(std::remove(l.members.begin() + static_cast<std::ptrdiff_t>(from), l.members.end(), nullptr),
                    l.members.end());
    l.holes = 0;
    l.firstHole = SIZE_MAX;
  }
  if (!l.joining.empty()) {
    FrameListKeys joinKeys;
    for (Component* c : l.joining) {
      auto offset = static_cast<uint32_t>(joinKeys.data.size());
      places.append(*c, joinKeys.data);
      joinKeys.spans.emplace_back(offset, static_cast<uint32_t>(joinKeys.data.size()) - offset);
    }
    std::vector<uint32_t> order(l.joining.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return joinKeys.less(a, b); });

    // Where each joiner goes among the members: a few joiners search for their place, many are
    // merged against the keys of every member.
    std::vector<std::size_t> at(order.size());
    FrameListKeys memberKeys;
    auto memberKey = [&](std::size_t m) {
      memberKeys.clear();
      places.append(*l.members[m], memberKeys.data);
      memberKeys.spans.emplace_back(0, static_cast<uint32_t>(memberKeys.data.size()));
    };
    if (order.size() * 16 < l.members.size()) {
      for (std::size_t j = 0; j < order.size(); ++j) {
        std::size_t lo = j ? at[j - 1] : 0, hi = l.members.size();
        while (lo < hi) {
          std::size_t mid = lo + (hi - lo) / 2;
          memberKey(mid);
          if (memberKeys.lessThan(0, joinKeys, order[j]))
            lo = mid + 1;
          else
            hi = mid;
        }
        at[j] = lo;
      }
    } else {
      for (Component* c : l.members) {
        auto offset = static_cast<uint32_t>(memberKeys.data.size());
        places.append(*c, memberKeys.data);
        memberKeys.spans.emplace_back(offset, static_cast<uint32_t>(memberKeys.data.size()) - offset);
      }
      std::size_t m = 0;
      for (std::size_t j = 0; j < order.size(); ++j) {
        while (m < l.members.size() && memberKeys.lessThan(m, joinKeys, order[j])) ++m;
        at[j] = m;
      }
    }
    // Merged in place from the back: the members before the first joiner's place stay put.
    from = std::min(from, at[0]);
    std::size_t m = l.members.size();
    l.members.resize(m + order.size());
    std::size_t out = l.members.size();
    for (std::size_t j = order.size(); j-- > 0;) {
      auto first = l.members.begin();
      std::move_backward(first + static_cast<std::ptrdiff_t>(at[j]), first + static_cast<std::ptrdiff_t>(m),
                         first + static_cast<std::ptrdiff_t>(out));
      out -= m - at[j];
      m = at[j];
      l.members[--out] = l.joining[order[j]];
    }
    l.joining.clear();
  }
  for (std::size_t i = from; i < l.members.size(); ++i) l.members[i]->*l.slot = static_cast<uint32_t>(i);
}

}  // namespace ls
