// The value types made from others: enums, records, references and lists.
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

// ---- enums ---------------------------------------------------------------------------------

bool EnumTypeBase::fromText(std::string_view text, int& out) const {
  // Names go first, then a whole number, which is taken even when no name stands for it. toText()
  // prints such a value as its number, so what it writes reads back here.
  text = trim(text);
  for (auto& [n, v] : values_)
    if (n == text) {
      out = v;
      return true;
    }
  if (auto i = parseInt(text)) {
    out = *i;
    return true;
  }
  return false;
}

std::string EnumTypeBase::toText(int v) const {
  for (auto& [n, value] : values_)
    if (value == v) return n;
  return std::to_string(v);
}

void EnumTypeBase::readInt(int& dst, const json& j, SceneReader& r) const {
  // A number is taken without looking it up among the values. A string has to equal a name
  // exactly, as nothing is trimmed here; anything else leaves dst alone and reports the names with
  // their numbers.
  if (jsonFitsInt(j)) {
    dst = j.get<int>();
    return;
  }
  if (j.is_string()) {
    for (auto& [n, v] : values_)
      if (n == j.get_ref<const std::string&>()) {
        dst = v;
        return;
      }
  }
  std::string names;  // only for the message
  for (auto& [n, v] : values_) names += (names.empty() ? "" : ", ") + n + " (" + std::to_string(v) + ")";
  r.mismatch("a value of " + name_ + ": " + names, j);
}

// ---- records -------------------------------------------------------------------------------

void RecordTypeBase::read(void* dst, const json& j, SceneReader& r) const {
  if (!j.is_object()) {
    r.mismatch("an object (" + name_ + ")", j);
    return;
  }
  for (auto& [key, v] : j.items()) {
    // A "comment" key is a note in the scene and is skipped, so a field registered under that name
    // could not be read.
    if (key == "comment") continue;
    auto s = r.at(key);
    const FieldInfo* f = nullptr;
    for (auto& fi : fields_)
      if (fi.name == key) f = &fi;
    // An unknown key is an error but the loop goes on, so one read reports each misspelt field. A
    // field the JSON does not name keeps the value already in dst.
    if (!f) {
      std::string names;
      for (auto& fi : fields_) names += (names.empty() ? "" : ", ") + fi.name;
      r.error("unknown field \"" + key + "\" of " + name_ + " (fields: " + names + ")");
      continue;
    }
    f->type->read(f->address(dst), v, r);
  }
}

namespace {

// A value given as text (a scenario's `set`, a binding's argument) is read as a scene would read
// it, its references resolved against the running scene; the first problem is the error.
bool readParsedValue(const ValueType& type, void* dst, const json& j, Engine& engine, std::string& error) {
  SceneReader reader(engine);
  type.read(dst, j, reader);
  // References are only noted during the read and must be resolved while the reader still exists.
  // A failure can leave dst partly changed, since read() writes as it goes.
  if (reader.errors().empty()) reader.resolveNow();
  if (!reader.errors().empty()) {
    error = reader.errors().front();
    return false;
  }
  return true;
}

}  // namespace

bool RecordTypeBase::parse(void* dst, std::string_view text, Engine& engine, std::string& error) const {
  // With the last argument false, a syntax error gives a discarded value in place of an exception.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "expected " + name_ + " as JSON, got \"" + std::string(text) + "\"";
    return false;
  }
  return readParsedValue(*this, dst, j, engine, error);
}

std::string RecordTypeBase::show(const void* src) const {
  std::string s = "{";
  for (std::size_t i = 0; i < fields_.size(); ++i)
    s += (i ? ", " : "") + fields_[i].name + ": " + fields_[i].type->show(fields_[i].address(const_cast<void*>(src)));
  return s + "}";
}

// Goes through each field's own type, so that references inside the record are redirected by the
// map as well.
void RecordTypeBase::copy(void* dst, const void* src, const ObjectMap& map) const {
  for (auto& f : fields_) f.type->copy(f.address(dst), f.address(const_cast<void*>(src)), map);
}

// ---- references ----------------------------------------------------------------------------

std::string RefTypeBase::name() const {
  const TypeInfo* c = component();
  return c ? "reference to " + c->name : "object reference";
}

void RefTypeBase::read(void* dst, const json& j, SceneReader& r) const {
  if (j.is_null()) {
    set(dst, nullptr);
    return;
  }
  if (!j.is_string()) {
    r.mismatch("an object path such as \"Root/Child\", or null", j);
    return;
  }
  const std::string& path = j.get_ref<const std::string&>();
  if (path.empty()) {
    set(dst, nullptr);
    return;
  }
  // The object may come later in the scene, so its path is kept and looked up afterwards. The
  // lambdas hold this and dst, so the field must stay at its address until then.
  const TypeInfo* c = component();
  r.deferReference(path, c ? std::string_view(c->name) : std::string_view("object"), [this](GameObject* g) { return fromObject(g); },
                   [this, dst](Object* o) { set(dst, o); });
}

bool RefTypeBase::parse(void* dst, std::string_view text, Engine& engine, std::string& error) const {
  if (text == "null" || text.empty()) {
    set(dst, nullptr);
    return true;
  }
  GameObject* g = engine.findPath(text);
  if (!g) {
    error = "no object at path \"" + std::string(text) + "\"";
    return false;
  }
  Object* o = fromObject(g);
  if (!o) {
    error = "object \"" + std::string(text) + "\" has no " + (component() ? component()->name : "such") + " component";
    return false;
  }
  set(dst, o);
  return true;
}

std::string RefTypeBase::show(const void* src) const {
  Object* o = get(src);
  if (!o) return "null";
  if (auto* g = dynamic_cast<GameObject*>(o)) return g->path();
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().path();
  return "?";
}

void RefTypeBase::copy(void* dst, const void* src, const ObjectMap& map) const {
  Object* o = get(src);
  // A target the map does not know stays as it is: when A is copied with its child B, a reference
  // to B leads to the new B, while one to an outside C still leads to C.
  Object* mapped = map.find(o);
  set(dst, mapped ? mapped : o);
}

// ---- vectors -------------------------------------------------------------------------------

void VectorTypeBase::read(void* dst, const json& j, SceneReader& r) const {
  if (!j.is_array()) {
    r.mismatch("an array (" + name() + ")", j);
    return;
  }
  // Sized once, before the elements are read: an element's reference keeps its address for later,
  // and growing the list step by step could move it.
  resize(dst, j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    auto s = r.at(i);
    element_.read(at(dst, i), j[i], r);
  }
}

bool VectorTypeBase::parse(void* dst, std::string_view text, Engine& engine, std::string& error) const {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_array()) {
    error = "expected a JSON array (" + name() + "), got \"" + std::string(text) + "\"";
    return false;
  }
  return readParsedValue(*this, dst, j, engine, error);
}

std::string VectorTypeBase::show(const void* src) const {
  std::string s = "[";
  for (std::size_t i = 0; i < size(src); ++i) s += (i ? ", " : "") + element_.show(at(src, i));
  return s + "]";
}

// The resize comes first so that at(dst, i) exists for each i. A longer dst loses its surplus:
// copying 2 elements over 5 leaves 2.
void VectorTypeBase::copy(void* dst, const void* src, const ObjectMap& map) const {
  resize(dst, size(src));
  for (std::size_t i = 0; i < size(src); ++i) element_.copy(at(dst, i), at(src, i), map);
}

}  // namespace ls
