#pragma once
// The game state a replay compares: every object of the scene (its active flag; position,
// rotation and scale while it is active in the hierarchy), every component's enabled flag and
// registered fields as reflection shows them, the settings store, the log's outside-effect lines,
// the scene's name and the clock. Each entry is a key ("Player", "Player:Rigidbody.velocity",
// "prefs:openlevel", "log#3") and its value as text; the state's hash is the hash of them all,
// in order. A recording keeps each entry's own small hash, as changes from one check to the next,
// so that a replay that differs can name the objects and fields that do.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ls {

class Engine;

namespace replay {

// FNV-1a, 64 bits: the same on every machine and build.
[[nodiscard]] uint64_t hash64(std::string_view bytes, uint64_t seed = 0xcbf29ce484222325ull);
[[nodiscard]] uint32_t entryHash(std::string_view value);  // the entry's own hash (32 bits)

struct StateEntry {
  std::string key;
  std::string value;
};

struct StateSnapshot {
  std::vector<StateEntry> entries;  // in a fixed order: clock, scene objects, prefs, log
  [[nodiscard]] uint64_t hash() const;
};

// Take the engine's state between frames.
[[nodiscard]] StateSnapshot snapshot(Engine& engine);

// True for a log line that records an outside effect ("ads: show-rewarded 2", "scene: load 1").
[[nodiscard]] bool isOutsideEffect(std::string_view line);

// Entry hashes by key, as a recording keeps them.
using EntryHashes = std::map<std::string, uint32_t, std::less<>>;

// The changes from `before` to `now`: entries whose hash changed or that are new, and the keys
// that are gone.
struct EntryDelta {
  std::vector<std::pair<std::string, uint32_t>> changed;
  std::vector<std::string> removed;
};
[[nodiscard]] EntryDelta delta(const EntryHashes& before, const StateSnapshot& now);
void applyDelta(EntryHashes& hashes, const EntryDelta& d);
[[nodiscard]] EntryHashes hashesOf(const StateSnapshot& s);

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
