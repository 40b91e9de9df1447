#include "app/replay/StateHash.h"

#include "platform/core/Engine.h"
#include "platform/core/NumberText.h"
#include "platform/core/Reflection.h"
#include "platform/services/SettingsStore.h"

#include <fmt/format.h>

#include <array>
#include <unordered_map>

namespace ls::replay {
namespace {

std::string showVec(Vec3 v) { return formatNumber(v.x) + " " + formatNumber(v.y) + " " + formatNumber(v.z); }

std::string showQuat(Quat q) {
  return formatNumber(q.x) + " " + formatNumber(q.y) + " " + formatNumber(q.z) + " " + formatNumber(q.w);
}

// Sibling names may repeat: the second "Coin" under one parent is "Coin[1]", so every key is one
// object's.
std::string childKey(const std::string& parentKey, const GameObject& o, std::unordered_map<std::string, int>& seen) {
  int n = seen[o.name()]++;
  std::string key = parentKey.empty() ? o.name() : parentKey + "/" + o.name();
  if (n > 0) key += "[" + std::to_string(n) + "]";
  return key;
}

void addObject(const GameObject& o, const std::string& key, std::vector<StateEntry>& out) {
  std::string self = o.activeSelf() ? "active" : "inactive";
  if (o.activeInHierarchy())
    self += " at " + showVec(o.localPosition()) + " turned " + showQuat(o.localRotation()) + " scaled " +
            showVec(o.localScale());
  out.push_back({key, std::move(self)});
  std::unordered_map<std::string, int> typesSeen;
  for (auto& c : o.components()) {
    const TypeInfo& t = c->type();
    int n = typesSeen[t.name]++;
    std::string ck = key + ":" + t.name + (n > 0 ? "[" + std::to_string(n) + "]" : "");
    out.push_back({ck, c->enabled() ? "enabled" : "disabled"});
    for (const FieldInfo& f : t.fields) {
      void* addr = f.address(c.get());
      out.push_back({ck + "." + f.name, f.type->show(addr)});
    }
  }
  std::unordered_map<std::string, int> seen;
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    const GameObject& ch = *o.child(i);
    addObject(ch, childKey(key, ch, seen), out);
  }
}

}  // namespace

uint64_t hash64(std::string_view bytes, uint64_t h) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

uint32_t entryHash(std::string_view value) {
  uint64_t h = hash64(value);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

uint64_t StateSnapshot::hash() const {
  uint64_t h = hash64("state");
  for (auto& e : entries) {
    h = hash64(e.key, h);
    h = hash64(std::string_view("\0", 1), h);
    h = hash64(e.value, h);
    h = hash64(std::string_view("\n", 1), h);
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

StateSnapshot snapshot(Engine& engine) {
  StateSnapshot s;
  auto& out = s.entries;
  const Time& t = engine.time();
  out.push_back({"#clock", fmt::format("frame {} time {} unscaled {} scale {}", t.frameCount(), t.time(),
                                       t.unscaledTime(), formatNumber(t.timeScale()))});
  out.push_back({"#scene", engine.activeSceneName()});
  std::unordered_map<std::string, int> seen;
  for (GameObject* r : engine.roots()) addObject(*r, childKey("", *r, seen), out);
  for (const SettingsStore::Entry& e : engine.settings().entries())
    out.push_back({"prefs:" + printableKey(e.key), e.kind == SettingsStore::Entry::Kind::Int
                                                        ? "int " + formatNumber(e.intValue)
                                                        : "float " + formatNumber(e.floatValue)});
  int n = 0;
  for (const LogLine& l : engine.log().lines())
    if (l.level == LogLevel::Info && isOutsideEffect(l.text)) out.push_back({"log#" + std::to_string(n++), l.text});
  return s;
}

EntryHashes hashesOf(const StateSnapshot& s) {
  EntryHashes h;
  for (auto& e : s.entries) h[e.key] = entryHash(e.value);
  return h;
}

EntryDelta delta(const EntryHashes& before, const StateSnapshot& now) {
  EntryDelta d;
  EntryHashes present;
  for (auto& e : now.entries) {
    uint32_t h = entryHash(e.value);
    present.emplace(e.key, h);
    auto it = before.find(e.key);
    if (it == before.end() || it->second != h) d.changed.emplace_back(e.key, h);
  }
  for (auto& [k, h] : before)
    if (!present.count(k)) d.removed.push_back(k);
  return d;
}

void applyDelta(EntryHashes& hashes, const EntryDelta& d) {
  for (auto& [k, h] : d.changed) hashes[k] = h;
  for (auto& k : d.removed) hashes.erase(k);
}

std::vector<EntryDifference> differences(const EntryHashes& recorded, const StateSnapshot& now) {
  std::vector<EntryDifference> out;
  EntryHashes present;
  for (auto& e : now.entries) {
    present.emplace(e.key, 0);
    auto it = recorded.find(e.key);
    if (it == recorded.end())
      out.push_back({e.key, e.value, false, true});
    else if (it->second != entryHash(e.value))
      out.push_back({e.key, e.value, true, true});
  }
  for (auto& [k, h] : recorded)
    if (!present.count(k)) out.push_back({k, "", true, false});
  return out;
}

}  // namespace ls::replay
