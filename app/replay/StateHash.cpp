/*
 * Turns a running engine into an ordered list of keyed text values and compares such lists through
 * hashes. snapshot() gathers the entries, hashing keys on the way and values at the end, and the
 * state's hash folds both in entry order. EntryHashes::update() reduces a snapshot to what
 * changed, apply() rebuilds the same table from those changes, and differences() sets a table
 * against a fresh snapshot. Entries are matched by key hash, so a key hashed in pieces must give
 * the same result as the key spelled out.
 */
#include "app/replay/StateHash.h"

#include "platform/core/Engine.h"
#include "platform/core/NumberText.h"
#include "platform/core/Reflection.h"
#include "platform/services/SettingsStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <unordered_set>
#include <unordered_map>

namespace ls::replay {
namespace {

// This text is what gets hashed, so a change in its format changes the state's hash and no longer
// agrees with recordings made before.
std::string showVec(Vec3 v) { return formatNumber(v.x) + " " + formatNumber(v.y) + " " + formatNumber(v.z); }

std::string showQuat(Quat q) {
  return formatNumber(q.x) + " " + formatNumber(q.y) + " " + formatNumber(q.z) + " " + formatNumber(q.w);
}

// Sibling names may repeat: the second "Coin" under one parent is "Coin[1]", so every key is one
// object's. Counted in a short list: siblings are few.
using NameCounts = std::vector<std::pair<const std::string*, int>>;

// Returns how many times the name came before: 0 for the first, 1 for the second. The list keeps
// pointers to the names, so these must stay in place while it is in use.
int nthOf(NameCounts& seen, const std::string& name) {
  for (auto& [n, count] : seen)
    if (*n == name) return count++;
  seen.emplace_back(&name, 1);
  return 0;
}

// Each call counts the object in `seen`, so call it once per sibling, in order. A second "Coin"
// under "Level" becomes "Level/Coin[1]"; a root has no parent key and gets no slash.
std::string childKey(const std::string& parentKey, const GameObject& o, NameCounts& seen) {
  int n = nthOf(seen, o.name());
  std::string key = parentKey.empty() ? o.name() : parentKey + "/" + o.name();
  if (n > 0) key += "[" + std::to_string(n) + "]";
  return key;
}

// Adds the object, its components with their fields, then its children, depth first. The index is
// taken before the key is stored, which works because no other key is added until then.
void addObject(const GameObject& o, std::string key, StateSnapshot& s) {
  const uint32_t index = static_cast<uint32_t>(s.keys.size());
  const uint64_t objectHash = hash64(key);
  std::string self = o.activeSelf() ? "active" : "inactive";
  // An active object under an inactive parent reads just "active", so moving it does not change
  // the hash.
  if (o.activeInHierarchy())
    self += " at " + showVec(o.localPosition()) + " turned " + showQuat(o.localRotation()) + " scaled " +
            showVec(o.localScale());
  StateEntry e;
  e.keyHash = objectHash;
  e.value = std::move(self);
  e.object = index;
  s.entries.push_back(std::move(e));
  NameCounts typesSeen;
  for (auto& c : o.components()) {
    const TypeInfo& t = c->type();
    StateEntry ce;
    ce.object = index;
    ce.type = &t.name;
    ce.typeIndex = nthOf(typesSeen, t.name);
    // hash64 takes bytes one at a time, so going on from an earlier result equals hashing the
    // joined text. This gives the hash of "Player:Rigidbody[1]" without building the string; the
    // pieces must match those in StateSnapshot::key().
    uint64_t h = hash64(t.name, hash64(":", objectHash));
    if (ce.typeIndex > 0) h = hash64("[" + std::to_string(ce.typeIndex) + "]", h);
    ce.keyHash = h;
    ce.value = c->enabled() ? "enabled" : "disabled";
    // The prefix up to the dot is hashed once and shared by all the component's fields.
    const uint64_t fieldsFrom = hash64(".", h);
    s.entries.push_back(ce);
    for (const FieldInfo& f : t.fields) {
      StateEntry fe;
      fe.object = index;
      fe.type = ce.type;
      fe.typeIndex = ce.typeIndex;
      fe.field = &f.name;
      fe.keyHash = hash64(f.name, fieldsFrom);
      fe.value = f.type->show(f.address(c.get()));
      s.entries.push_back(std::move(fe));
    }
  }
  s.keys.push_back(std::move(key));
  NameCounts seen;
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    const GameObject& ch = *o.child(i);
    // childKey() finishes with s.keys[index] before the recursion adds keys. Handing that
    // reference down instead would leave it dangling once the vector grows.
    addObject(ch, childKey(s.keys[index], ch, seen), s);
  }
}

// For entries that belong to no object: the type stays null, so key() returns the stored text as
// it is.
void addWhole(StateSnapshot& s, std::string key, std::string value) {
  StateEntry e;
  e.keyHash = hash64(key);
  e.value = std::move(value);
  e.object = static_cast<uint32_t>(s.keys.size());
  s.keys.push_back(std::move(key));
  s.entries.push_back(std::move(e));
}

}  // namespace

uint64_t hash64(std::string_view bytes, uint64_t h) {
  // Reading each byte as unsigned keeps values from 0x80 up from being sign-extended, which would
  // give other hashes where char is signed.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// Folds the upper half into the lower by XOR. EntryHashes::update() does the same fold on
// valueHash, and the two must stay alike or unchanged entries would be reported as different.
uint32_t entryHash(std::string_view value) {
  uint64_t h = hash64(value);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

uint64_t StateSnapshot::hash() const {
  uint64_t h = hash64("state");
  for (auto& e : entries) {
    // Mixed as bytes: the same on every machine whatever its byte order.
    for (uint64_t v : {e.keyHash, e.valueHash})
      for (int i = 0; i < 8; ++i) {
        // Lowest byte first: 0x0102 goes in as 02, 01 and six zero bytes.
        h ^= (v >> (8 * i)) & 0xff;
        h *= 0x100000001b3ull;
      }
  }
  return h;
}

bool isOutsideEffect(std::string_view line) {
  static constexpr std::array<std::string_view, 8> kTags = {"scene: ", "ads: ",  "url: ",    "app: ",
                                                            "audio: ", "fade: ", "intent: ", "speech: "};
  for (auto t : kTags)
    if (line.substr(0, t.size()) == t) return true;
  return false;
}

// Spells out the text that keyHash was computed from; apply() finds entries by hashing this text
// again.
std::string StateSnapshot::key(const StateEntry& e) const {
  std::string k = keys[e.object];
  if (!e.type) return k;
  k += ":" + *e.type;
  if (e.typeIndex > 0) k += "[" + std::to_string(e.typeIndex) + "]";
  if (e.field) k += "." + *e.field;
  return k;
}

StateSnapshot snapshot(Engine& engine, std::size_t expectedEntries) {
  StateSnapshot s;
  auto& out = s.entries;
  // Leaves an eighth for growth: 800 expected entries reserve room for 900.
  out.reserve(expectedEntries + expectedEntries / 8);
  const Time& t = engine.time();
  addWhole(s, "#clock", fmt::format("frame {} time {} unscaled {} scale {}", t.frameCount(), t.time(), t.unscaledTime(),
                                    formatNumber(t.timeScale())));
  addWhole(s, "#scene", engine.activeSceneName());
  NameCounts seen;
  // One count is shared by all roots, so roots with the same name get different keys.
  for (GameObject* r : engine.roots()) addObject(*r, childKey("", *r, seen), s);
  for (const SettingsStore::Entry& e : engine.settings().entries())
    addWhole(s, "prefs:" + printableKey(e.key),
             e.kind == SettingsStore::Entry::Kind::Int ? "int " + formatNumber(e.intValue)
                                                       : "float " + formatNumber(e.floatValue));
  int n = 0;
  // n moves on only for lines that are kept, so other log output does not shift the numbers:
  // "log#3" is the fourth outside effect.
  for (const LogLine& l : engine.log().lines())
    if (l.level == LogLevel::Info && isOutsideEffect(l.text)) addWhole(s, "log#" + std::to_string(n++), l.text);
  for (auto& e : out) e.valueHash = hash64(e.value);
  return s;
}

// On an empty table every entry comes out as changed, which makes the first delta a full listing.
EntryDelta EntryHashes::update(const StateSnapshot& now) {
  EntryDelta d;
  const uint64_t stamp = ++updates_;
  for (auto& e : now.entries) {
    uint32_t h = static_cast<uint32_t>(e.valueHash ^ (e.valueHash >> 32));
    auto [it, fresh] = items_.try_emplace(e.keyHash);
    Item& item = it->second;
    if (fresh) item.key = now.key(e);
    // A new item starts with hash 0, so without `fresh` an entry whose real hash is 0 would be
    // left out.
    if (fresh || item.hash != h) d.changed.emplace_back(item.key, h);
    item.hash = h;
    item.seen = stamp;
  }
  for (auto it = items_.begin(); it != items_.end();) {
    // An old stamp means this snapshot did not have the key. The key is moved out before the erase
    // destroys the item.
    if (it->second.seen != stamp) {
      d.removed.push_back(std::move(it->second.key));
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
  // Removals in key order: the file is the same whatever the table's order.
  std::sort(d.removed.begin(), d.removed.end());
  return d;
}

void EntryHashes::apply(const EntryDelta& d) {
  for (auto& [k, h] : d.changed) {
    Item& item = items_[hash64(k)];
    item.key = k;
    item.hash = h;
  }
  for (auto& k : d.removed) items_.erase(hash64(k));
}

const EntryHashes::Item* EntryHashes::find(uint64_t keyHash) const {
  auto it = items_.find(keyHash);
  return it == items_.end() ? nullptr : &it->second;
}

std::vector<EntryDifference> differences(const EntryHashes& recorded, const StateSnapshot& now) {
  std::vector<EntryDifference> out;
  std::unordered_set<uint64_t> present;
  for (auto& e : now.entries) {
    present.insert(e.keyHash);
    const EntryHashes::Item* item = recorded.find(e.keyHash);
    if (!item)
      out.push_back({now.key(e), e.value, false, true});
    else if (item->hash != entryHash(e.value))
      out.push_back({now.key(e), e.value, true, true});
  }
  std::vector<std::string> gone;
  for (auto& [k, item] : recorded.items())
    if (!present.count(k)) gone.push_back(item.key);
  // The table has no fixed order, so sorting keeps the report the same from run to run; the
  // entries before these follow the snapshot's order.
  std::sort(gone.begin(), gone.end());
  for (auto& k : gone) out.push_back({k, "", true, false});
  return out;
}

}  // namespace ls::replay
