#pragma once
// The solid pass's last contact tests, kept by the exact shapes they were made for. findContact is
// a plain function of its two shapes and the skin, so a test of the same bits gives the same bits:
// a body at rest on the ground (a parked car, the player standing still) asks the same questions
// step after step, and the answers are taken from here instead of being worked out again. Nothing
// is ever stale: a shape that moved by one bit is another question.
//
// The table is set-associative by the pair of entries asking (a pair at rest asks the same few
// questions, one before the push and one after), with a few ways per set, and replaced in turn.
// It only grows, so a settled world asks for no memory.

#include "platform/physics/Collider.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace ls {

// Compared as bytes: a shape is its kind and 22 floats, with no padding in between.
static_assert(sizeof(WorldShape) == 23 * sizeof(float));

class ContactMemo {
 public:
  static constexpr uint32_t kWays = 4;

  // Make room for about `pairs` pairs asking at once (grows only; a growth forgets everything).
  void reserve(std::size_t pairs) {
    std::size_t sets = sets_.size();
    if (sets >= pairs * 2 && sets != 0) return;
    sets = 16;
    while (sets < pairs * 2) sets *= 2;
    sets_.assign(sets, Set{});
    mask_ = static_cast<uint32_t>(sets - 1);
  }

  // The contact of `a` (entry ia) with `b` (entry ib) within `skin`, as findContact finds it.
  std::optional<Contact> find(uint32_t ia, uint32_t ib, const WorldShape& a, const WorldShape& b, float skin) {
    if (sets_.empty()) return findContact(a, b, skin);
    Set& set = sets_[setOf(ia, ib)];
    for (Slot& s : set.slots)
      if (s.used && s.skin == skin && same(s.a, a) && same(s.b, b)) {
        ++hits_;
        return s.found ? std::optional<Contact>(s.contact) : std::nullopt;
      }
    ++misses_;
    std::optional<Contact> c = findContact(a, b, skin);
    Slot& s = set.slots[set.next];
    set.next = (set.next + 1) % kWays;
    s.used = true;
    s.found = c.has_value();
    s.skin = skin;
    s.a = a;
    s.b = b;
    s.contact = c.value_or(Contact{});
    return c;
  }

  [[nodiscard]] uint64_t hits() const { return hits_; }
  [[nodiscard]] uint64_t misses() const { return misses_; }

 private:
  struct Slot {
    WorldShape a, b;
    Contact contact;
    float skin = 0;
    bool used = false, found = false;
  };
  struct Set {
    Slot slots[kWays];
    uint32_t next = 0;
  };
  static bool same(const WorldShape& x, const WorldShape& y) { return std::memcmp(&x, &y, sizeof x) == 0; }
  [[nodiscard]] uint32_t setOf(uint32_t ia, uint32_t ib) const {
    uint64_t h = (uint64_t{ia} << 32 | ib) * 0x9e3779b97f4a7c15ull;
    return static_cast<uint32_t>(h >> 32) & mask_;
  }

  std::vector<Set> sets_;
  uint32_t mask_ = 0;
  uint64_t hits_ = 0, misses_ = 0;
};

}  // namespace ls
