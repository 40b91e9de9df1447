/*
 * Stores the descriptions of component types, finds them by name or by C++ type, and words a Value
 * for messages. The registry owns each TypeInfo through a unique_ptr, while its hash indexes hold
 * bare pointers to the same objects. Classes that were never registered get their records from a
 * separate table, which look-ups by name don't reach.
 */
#include "platform/core/Reflection.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneReader.h"
#include "platform/core/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <limits>

using nlohmann::json;

namespace ls {

// ---- registry ----------------------------------------------------------------------------

const FieldInfo* TypeInfo::field(std::string_view n) const {
  // The first match wins, so a field taken over by an earlier base() call hides a later one of the
  // same name.
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

Registry& Registry::instance() {
  // Built on first use, so components can register during static initialisation in whatever order
  // their files run.
  static Registry r;
  return r;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byHash_.find(name);
  return it == byHash_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(const std::type_info& type) const {
  auto it = byType_.find(std::type_index(type));
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
  // Comes out sorted by name, without the shadowed types.
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

// registerComponent fills in fields and operations through the returned reference after this call;
// moving the unique_ptr leaves the object where it is.
TypeInfo& Registry::add(std::unique_ptr<TypeInfo> info) {
  TypeInfo* raw = info.get();
  // Set before the name check, so a shadowed class is still found by its C++ type.
  byType_[std::type_index(*info->cppType)] = raw;
  if (byName_.count(info->name)) {
    // Two classes under one name: scene files keep meaning the first; the second stays usable from
    // code. This is a programming error, said where a developer sees it.
    std::fprintf(stderr, "lifesim: two component types are registered as \"%s\"; scenes get the first\n",
                 info->name.c_str());
    shadowed_.push_back(std::move(info));
    return *raw;
  }
  byName_[info->name] = std::move(info);
  byHash_[raw->name] = raw;  // the view reads the name the registry keeps
  return *raw;
}

namespace detail {

std::string stripNamespace(std::string_view qualified) {
  // "a::b::Door" becomes "Door"; a name without "::" stays whole.
  auto pos = qualified.rfind("::");
  return std::string(pos == std::string_view::npos ? qualified : qualified.substr(pos + 2));
}

TypeInfo& registerType(std::unique_ptr<TypeInfo> info) { return Registry::instance().add(std::move(info)); }

const TypeInfo& unregisteredType(const std::type_info& type, uint32_t hooks, UpdateLoop updateLoop) {
  static std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> made;
  // One record per type, made on the first call. Its registered flag stays false, which makes
  // typeInfoOf ask the registry again each time.
  auto& slot = made[std::type_index(type)];
  if (!slot) {
    slot = std::make_unique<TypeInfo>();
    slot->name = type.name();
    slot->cppType = &type;
    slot->hooks = hooks;
    slot->updateLoop = updateLoop;
  }
  return *slot;
}

}  // namespace detail

// ---- Value ---------------------------------------------------------------------------------

std::string Value::describe() const {
  if (empty()) return "nothing";
  if (auto* s = as<std::string>()) return "\"" + *s + "\"";
  if (auto* i = as<int>()) return "the number " + std::to_string(*i);
  if (auto* f = as<float>()) return "the number " + formatNumber(*f);
  if (auto* b = as<bool>()) return *b ? "true" : "false";
  // A reference whose target was destroyed reads as empty too.
  if (auto* g = as<Ref<GameObject>>()) return g->get() ? "object " + g->get()->path() : "an empty object reference";
  return std::string("a value of C++ type ") + type().name();
}

}  // namespace ls
