#pragma once
// The answers of the last few look-ups of one kind by a text, for callers that ask the same few
// questions over and over (the arrow and the bot ask for the same tags every frame, a question
// file names the same few pictures thousands of times). Each answer is good while the two stamps
// it was kept with stand; a caller whose answers never go stale passes none. When full, the
// answer asked for least lately makes way.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ls {

template <class T, std::size_t N>
class RecentLookUps {
 public:
  // The answer kept for `key` at these stamps, or nullptr.
  [[nodiscard]] const T* find(std::string_view key, uint64_t a = 0, uint64_t b = 0) {
    for (Entry& e : entries_)
      if (e.used != 0 && e.a == a && e.b == b && e.key == key) {
        e.used = ++clock_;
        return &e.found;
      }
    return nullptr;
  }
  void keep(std::string_view key, T found, uint64_t a = 0, uint64_t b = 0) {
    Entry* out = &entries_[0];
    for (Entry& e : entries_)
      if (e.used < out->used) out = &e;
    out->key.assign(key);
    out->found = std::move(found);
    out->a = a;
    out->b = b;
    out->used = ++clock_;
  }

 private:
  struct Entry {
    std::string key;
    T found{};
    uint64_t a = 0, b = 0;
    uint64_t used = 0;  // when it was last kept or found; 0: never used
  };
  std::array<Entry, N> entries_;
  uint64_t clock_ = 0;
};

}  // namespace ls
