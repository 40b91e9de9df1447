#pragma once
// The game state a replay compares: every object of the scene (its active flag; position,
// rotation and scale while it is active in the hierarchy), every component's enabled flag and
// registered fields as reflection shows them, the settings store, the log's outside-effect lines,
// the scene's name and the clock. Each entry is a key ("Player", "Player:Rigidbody.velocity",
// "prefs:openlevel", "log#3") and its value as text; the state's hash is the hash of them all,
// in order. A recording keeps each entry's own small hash, as changes from one check to the next,
// so that a replay that differs can name the objects and fields that do.

#include <cstdint>
#include <unordered_map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ls {

class Engine;

namespace replay {

// FNV-1a, 64 bits: the same on every machine and build.
[[nodiscard]] uint64_t hash64(std::string_view bytes, uint64_t seed = 0xcbf29ce484222325ull);
[[nodiscard]] uint32_t entryHash(std::string_view value);  // an entry's value hash as a recording keeps it (32 bits)

// An entry's key is kept in parts, and spelled out only when it is needed (a key seen for the
// first time, a report): a check of a scene of many thousand fields builds few strings.
struct StateEntry {
  uint64_t keyHash = 0, valueHash = 0;  // hash64 of the key spelled out, and of the value
  std::string value;
  uint32_t object = 0;                  // the object's key (StateSnapshot::keys), or the whole key
                                        // of an entry not of an object
  const std::string* type = nullptr;    // and for a component: its type, which one of that type,
  int typeIndex = 0;
  const std::string* field = nullptr;   // and the field (nullptr: the component's enabled flag)
};

struct StateSnapshot {
  std::vector<StateEntry> entries;  // in a fixed order: clock, scene objects, prefs, log
  std::vector<std::string> keys;
  [[nodiscard]] uint64_t hash() const;  // of every entry's key and value hash, in order
  [[nodiscard]] std::string key(const StateEntry& e) const;  // "Player:Rigidbody.velocity"
};

// Take the engine's state between frames; `expectedEntries` (the last snapshot's size) saves the
// list growing step by step.
[[nodiscard]] StateSnapshot snapshot(Engine& engine, std::size_t expectedEntries = 0);

// True for a log line that records an outside effect ("ads: show-rewarded 2", "scene: load 1").
[[nodiscard]] bool isOutsideEffect(std::string_view line);

// The changes from one check to the next: entries whose hash changed or that are new, and the
// keys that are gone.
struct EntryDelta {
  std::vector<std::pair<std::string, uint32_t>> changed;
  std::vector<std::string> removed;
};

// Entry hashes by key, as a recording keeps them: looked up by the key's hash, so a check of a
// scene of many thousand fields costs no string comparisons.
class EntryHashes {
 public:
  // Take the changes from what is held to `now` and hold `now`.
  [[nodiscard]] EntryDelta update(const StateSnapshot& now);
  // Hold the recorded changes (a replay follows the recording this way).
  void apply(const EntryDelta& d);
  [[nodiscard]] std::size_t size() const { return items_.size(); }

  struct Item {
    std::string key;
    uint32_t hash = 0;
    uint64_t seen = 0;  // the update that last saw the key
  };
  [[nodiscard]] const Item* find(uint64_t keyHash) const;
  [[nodiscard]] const std::unordered_map<uint64_t, Item>& items() const { return items_; }

 private:
  std::unordered_map<uint64_t, Item> items_;
  uint64_t updates_ = 0;
};

// One entry that differs between a recording and its replay, for the report.
struct EntryDifference {
  std::string key;
  std::string now;       // the replay's value ("" when the replay has no such entry)
  bool recorded = true;  // the recording has the key
  bool replayed = true;  // the replay has the key
};
[[nodiscard]] std::vector<EntryDifference> differences(const EntryHashes& recorded, const StateSnapshot& now);

}  // namespace replay
}  // namespace ls
