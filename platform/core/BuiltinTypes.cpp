// The built-in value types: numbers, text, vectors, colours, assets and by-name arguments.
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

// ---- scalar types --------------------------------------------------------------------------

namespace {

// Gives its derived types a copy() by plain assignment. The object map goes unused, as such a
// value holds no reference to a scene object that would need redirecting; ValueArgType can hold
// one and so writes its own copy(). dst must already be a live T, since it is assigned to and not
// constructed.
template <class T>
class Scalar : public ValueType {
 public:
  void copy(void* dst, const void* src, const ObjectMap&) const override { *static_cast<T*>(dst) = *static_cast<const T*>(src); }
};

class BoolType final : public Scalar<bool> {
 public:
  std::string name() const override { return "bool"; }
  void read(void* dst, const json& j, SceneReader& r) const override {
    if (j.is_boolean())
      *static_cast<bool*>(dst) = j.get<bool>();
    else
      r.mismatch("true or false", j);
  }
  // A failed parse sets error and leaves dst as it was, so the old value survives a bad text.
  // IntType and FloatType keep the same rule.
  bool parse(void* dst, std::string_view text, Engine&, std::string& error) const override {
    auto v = parseBool(text);
    if (!v) error = "expected true or false, got \"" + std::string(text) + "\"";
    if (v) *static_cast<bool*>(dst) = *v;
    return v.has_value();
  }
  std::string show(const void* src) const override { return *static_cast<const bool*>(src) ? "true" : "false"; }
};

class IntType final : public Scalar<int> {
 public:
  std::string name() const override { return "int"; }
  void read(void* dst, const json& j, SceneReader& r) const override {
    // The range is tested first because get<int>() converts a number without checking it:
    // 3000000000 would otherwise be stored as some other value instead of being reported.
    if (jsonFitsInt(j))
      *static_cast<int*>(dst) = j.get<int>();
    else
      r.mismatch("a whole number (32-bit)", j);
  }
  bool parse(void* dst, std::string_view text, Engine&, std::string& error) const override {
    auto v = parseInt(text);
    if (!v) error = "expected a whole number, got \"" + std::string(text) + "\"";
    if (v) *static_cast<int*>(dst) = *v;
    return v.has_value();
  }
  std::string show(const void* src) const override { return formatNumber(*static_cast<const int*>(src)); }
};

class FloatType final : public Scalar<float> {
 public:
  std::string name() const override { return "float"; }
  void read(void* dst, const json& j, SceneReader& r) const override {
    if (jsonFitsFloat(j))
      *static_cast<float*>(dst) = j.get<float>();
    else
      r.mismatch(j.is_number() ? "a number a float can hold" : "a number", j);
  }
  bool parse(void* dst, std::string_view text, Engine&, std::string& error) const override {
    auto v = parseFloat(text);
    if (!v) error = "expected a number, got \"" + std::string(text) + "\"";
    if (v) *static_cast<float*>(dst) = *v;
    return v.has_value();
  }
  std::string show(const void* src) const override { return formatNumber(*static_cast<const float*>(src)); }
};

class StringType final : public Scalar<std::string> {
 public:
  std::string name() const override { return "text"; }
  void read(void* dst, const json& j, SceneReader& r) const override {
    if (j.is_string())
      *static_cast<std::string*>(dst) = j.get<std::string>();
    else
      r.mismatch("a text", j);
  }
  bool parse(void* dst, std::string_view text, Engine&, std::string&) const override {
    *static_cast<std::string*>(dst) = std::string(text);
    return true;
  }
  std::string show(const void* src) const override { return *static_cast<const std::string*>(src); }
};

class OptionalStringType final : public Scalar<std::optional<std::string>> {
 public:
  std::string name() const override { return "text or null"; }
  void read(void* dst, const json& j, SceneReader& r) const override {
    auto* d = static_cast<std::optional<std::string>*>(dst);
    if (j.is_null())
      d->reset();
    else if (j.is_string())
      *d = j.get<std::string>();
    else
      r.mismatch("a text or null", j);
  }
  bool parse(void* dst, std::string_view text, Engine&, std::string&) const override {
    auto* d = static_cast<std::optional<std::string>*>(dst);
    // The word null stands for no value, so a parsed text cannot set those four letters
    // themselves; in JSON, null and "null" are distinct and read() keeps them apart.
    if (text == "null")
      d->reset();
    else
      *d = std::string(text);
    return true;
  }
  std::string show(const void* src) const override {
    auto* d = static_cast<const std::optional<std::string>*>(src);
    return *d ? **d : "null";
  }
};

// Read N floats from a JSON array, or from "a b c" / "a,b,c" text.
bool readFloats(const json& j, float* out, std::size_t minN, std::size_t maxN) {
  // get_ptr() gives null for anything but an array, so other JSON is refused before out is
  // written. A bad element further on returns false with out partly filled, so callers may use out
  // only on true.
  const json::array_t* a = j.get_ptr<const json::array_t*>();
  if (!a || a->size() < minN || a->size() > maxN) return false;
  // Every position and rotation of a scene comes through here: each element's kind is looked at
  // once, and a number is taken as jsonFitsFloat and get<float>() would take it.
  for (std::size_t i = 0; i < a->size(); ++i) {
    const json& e = (*a)[i];
    if (auto* d = e.get_ptr<const json::number_float_t*>()) {
      // Written as a negated <= so that NaN, which fails the comparison, is refused along with
      // values beyond float's range. 1e39 fits a double but is greater than float's limit of about
      // 3.4e38, so it is refused.
      if (!(std::fabs(*d) <= std::numeric_limits<float>::max())) return false;
      out[i] = static_cast<float>(*d);
    } else if (auto* n = e.get_ptr<const json::number_integer_t*>()) {
      out[i] = static_cast<float>(*n);
    } else if (auto* u = e.get_ptr<const json::number_unsigned_t*>()) {
      out[i] = static_cast<float>(*u);
    } else {
      return false;
    }
  }
  return true;
}

// Turns commas and brackets into spaces and then reads word by word, so "1 2 3", "1,2,3" and the
// "(1, 2, 3)" that showFloats writes all give 1, 2, 3. On false, out and n may hold only part of
// the numbers.
bool parseFloats(std::string_view text, float* out, std::size_t minN, std::size_t maxN, std::size_t& n) {
  std::string t(text);
  for (char& c : t)
    if (c == ',' || c == '(' || c == ')' || c == '[' || c == ']') c = ' ';
  n = 0;
  std::string_view rest = t;
  while (true) {
    // Removes the spaces left by replaced marks and by remove_prefix below. With a space in front,
    // find would return 0 and the word would be empty, which is no number.
    rest = trim(rest);
    if (rest.empty()) break;
    auto sp = rest.find(' ');
    auto word = rest.substr(0, sp);
    auto v = parseFloat(word);
    // The limit is tested before the write, so out needs room for maxN floats and no more. A
    // surplus number fails the whole text: "1 2 3 4" is no 3-vector.
    if (!v || n >= maxN) return false;
    out[n++] = *v;
    // The last word has no space behind it, and remove_prefix(npos) would run past the end of the
    // view, so the loop must end here.
    if (sp == std::string_view::npos) break;
    rest.remove_prefix(sp);
  }
  return n >= minN;
}

std::string showFloats(const float* v, std::size_t n) {
  std::string s = "(";
  for (std::size_t i = 0; i < n; ++i) s += (i ? ", " : "") + formatNumber(v[i]);
  return s + ")";
}

class Vec2Type final : public Scalar<Vec2> {
 public:
  std::string name() const override { return "2-vector"; }
  void read(void* dst, const json& j, SceneReader& r) const override {
    float f[2];
    if (readFloats(j, f, 2, 2))
      *static_cast<Vec2*>(dst) = {f[0], f[1]};
    else
      r.mismatch("an array of 2 numbers [x, y]", j);
  }
  bool parse(void* dst, std::string_view text, Engine&, std::string& error) const override {
    float f[2];
    std::size_t n;
    if (!parseFloats(text, f, 2, 2, n)) {
      error = "expected two numbers \"x y\", got \"" + std::string(text) + "\"";
      return false;
    }
    *static_cast<Vec2*>(dst) = {f[0], f[1]};
    return true;
  }
  // Reads on from x as from an array, so Vec2 must keep x and y as adjacent floats in this order.
  // Vec3Type and ColorType lean on the same layout, from x and from r.
  std::string show(const void* src) const override { return showFloats(&static_cast<const Vec2*>(src)->x, 2); }
};

class Vec3Type final : public Scalar<Vec3> {
 public:
  std::string name() const override { return "3-vector"; }
  void read(void* dst, const json& j, SceneReader& r) const override {
    float f[3];
    if (readFloats(j, f, 3, 3))
      *static_cast<Vec3*>(dst) = {f[0], f[1], f[2]};
    else
      r.mismatch("an array of 3 numbers [x, y, z]", j);
  }
  bool parse(void* dst, std::string_view text, Engine&, std::string& error) const override {
    float f[3];
    std::size_t n;
    if (!parseFloats(text, f, 3, 3, n)) {
      error = "expected three numbers \"x y z\", got \"" + std::string(text) + "\"";
      return false;
    }
    *static_cast<Vec3*>(dst) = {f[0], f[1], f[2]};
    return true;
  }
  std::string show(const void* src) const override { return showFloats(&static_cast<const Vec3*>(src)->x, 3); }
};

class QuatType final : public Scalar<Quat> {
 public:
  std::string name() const override { return "rotation (Euler angles in degrees)"; }
  void read(void* dst, const json& j, SceneReader& r) const override {
    float f[3];
    if (readFloats(j, f, 3, 3))
      *static_cast<Quat*>(dst) = Quat::euler(f[0], f[1], f[2]);
    else
      r.mismatch("an array of 3 angles in degrees [x, y, z]", j);
  }
  bool parse(void* dst, std::string_view text, Engine&, std::string& error) const override {
    float f[3];
    std::size_t n;
    if (!parseFloats(text, f, 3, 3, n)) {
      error = "expected three angles \"x y z\" in degrees, got \"" + std::string(text) + "\"";
      return false;
    }
    *static_cast<Quat*>(dst) = Quat::euler(f[0], f[1], f[2]);
    return true;
  }
  // A quaternion does not keep the angles it was made from. They are worked out again here, so the
  // numbers shown can differ from those read and still mean the same rotation.
  std::string show(const void* src) const override {
    Vec3 e = static_cast<const Quat*>(src)->eulerAngles();
    return showFloats(&e.x, 3);
  }
};

}  // namespace

// Takes "#rrggbb" or "#rrggbbaa" with digits in either case, and sets c only once the whole text
// has been read. "#ff8000" gives the bytes 255, 128, 0 and, with no alpha digits, 255 for opaque.
bool parseHexColor(std::string_view t, Color& c) {
  if (t.size() != 7 && t.size() != 9) return false;
  if (t[0] != '#') return false;
  // Reads the two hex digits from i on: for "8f", out goes from 0 to 8 and then to 8 * 16 + 15 =
  // 143.
  auto byte = [&](std::size_t i, int& out) {
    out = 0;
    for (std::size_t k = i; k < i + 2; ++k) {
      char ch = t[k];
      int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
      if (d < 0) return false;
      out = out * 16 + d;
    }
    return true;
  };
  int r, g, b, a = 255;
  // The pairs start at 1, 3 and 5, behind the #. The alpha pair at 7 is read only when there are
  // nine characters, as a shorter text ends before it.
  if (!byte(1, r) || !byte(3, g) || !byte(5, b) || (t.size() == 9 && !byte(7, a))) return false;
  c = Color::bytes(r, g, b, a);
  return true;
}

namespace {

class ColorType final : public Scalar<Color> {
 public:
  std::string name() const override { return "colour"; }
  void read(void* dst, const json& j, SceneReader& r) const override {
    float f[4] = {1, 1, 1, 1};
    Color c;
    // A string that is no hex colour goes on to readFloats, which refuses anything but an array,
    // and so ends in the mismatch. Array numbers are stored as written, with no clamping to 0..1.
    if (j.is_string() && parseHexColor(j.get<std::string>(), c))
      *static_cast<Color*>(dst) = c;
    else if (readFloats(j, f, 3, 4))
      *static_cast<Color*>(dst) = {f[0], f[1], f[2], j.size() == 4 ? f[3] : 1.0f};
    else
      r.mismatch("a colour: [r, g, b] or [r, g, b, a] in 0..1, or \"#rrggbb(aa)\"", j);
  }
  bool parse(void* dst, std::string_view text, Engine&, std::string& error) const override {
    // The fourth place starts at 1, so "1 0.5 0" leaves alpha at 1, fully opaque.
    float f[4] = {1, 1, 1, 1};
    std::size_t n;
    Color c;
    if (parseHexColor(trim(text), c)) {
      *static_cast<Color*>(dst) = c;
      return true;
    }
    if (!parseFloats(text, f, 3, 4, n)) {
      error = "expected a colour \"r g b [a]\" or \"#rrggbb\", got \"" + std::string(text) + "\"";
      return false;
    }
    *static_cast<Color*>(dst) = {f[0], f[1], f[2], f[3]};
    return true;
  }
  std::string show(const void* src) const override { return showFloats(&static_cast<const Color*>(src)->r, 4); }
};

// Assets are named by resource path; a name that matches no file is a mistake in the scene.
template <class A>
class AssetType final : public Scalar<std::shared_ptr<A>> {
 public:
  using Ptr = std::shared_ptr<A>;
  using Load = Ptr (*)(Resources&, const std::string&);
  // what is the word for the asset in error messages. load is a plain function pointer, so a
  // lambda passed here must not capture anything.
  AssetType(std::string name, std::string what, Load load) : name_(std::move(name)), what_(std::move(what)), load_(load) {}
  std::string name() const override { return name_; }
  void read(void* dst, const json& j, SceneReader& r) const override {
    if (j.is_null()) {
      static_cast<Ptr*>(dst)->reset();
      return;
    }
    if (!j.is_string()) {
      r.mismatch(what_ + " path such as \"Images/cat\", or null", j);
      return;
    }
    const std::string& path = j.get_ref<const std::string&>();
    Ptr p = load_(r.resources(), path);
    // A path that loads nothing is reported and the null is still stored, so the field does not
    // keep its earlier asset. parse() differs: it returns before the assignment and leaves dst
    // alone.
    if (!p) r.error("no " + what_ + " at resource path \"" + path + "\" (under " + r.resources().dir().string() + ")");
    *static_cast<Ptr*>(dst) = p;
  }
  bool parse(void* dst, std::string_view text, Engine& e, std::string& error) const override {
    if (text == "null") {
      static_cast<Ptr*>(dst)->reset();
      return true;
    }
    Ptr p = load_(e.resources(), std::string(text));
    if (!p) {
      error = "no " + what_ + " at resource path \"" + std::string(text) + "\"";
      return false;
    }
    *static_cast<Ptr*>(dst) = p;
    return true;
  }
  std::string show(const void* src) const override {
    const Ptr& p = *static_cast<const Ptr*>(src);
    if (!p) return "null";
    // The branch not taken is not instantiated, so Material needs no path for this to compile and
    // the other assets need no name.
    if constexpr (std::is_same_v<std::remove_const_t<A>, Material>)
      return p->name;
    else
      return p->path;
  }

 private:
  std::string name_, what_;
  Load load_;
};

// A binding argument: a number, text, bool, null or {"ref": "Path/To/Object"}.
class ValueArgType final : public ValueType {
 public:
  std::string name() const override { return "argument"; }
  void read(void* dst, const json& j, SceneReader& r) const override {
    Value& v = *static_cast<Value*>(dst);
    // The order decides the kind stored: int is tried before float, so 3 becomes an int and 3.5 a
    // float. A whole number too big for an int is kept out of the float branch by
    // is_number_integer(), so 3000000000 is refused rather than rounded.
    if (j.is_null())
      v = Value();
    else if (j.is_boolean())
      v = Value(j.get<bool>());
    else if (jsonFitsInt(j))
      v = Value(j.get<int>());
    else if (jsonFitsFloat(j) && !j.is_number_integer())
      v = Value(j.get<float>());
    else if (j.is_string())
      v = Value(j.get<std::string>());
    else if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
      // The object named may not exist yet while the scene is being read, so the value is filled
      // in when the reference is resolved. The lambda keeps the address of v, which must not move
      // or die before then. The downcast holds because the first lambda passes the GameObject
      // itself through.
      Value* slot = &v;
      r.deferReference(j["ref"].get_ref<const std::string&>(), "object", [](GameObject* g) -> Object* { return g; },
                       [slot](Object* o) { *slot = Value(Ref<GameObject>(static_cast<GameObject*>(o))); });
    } else {
      r.mismatch("a number, text, true/false, null or {\"ref\": \"Path/To/Object\"}", j);
    }
  }
  // Text stays text here: "5" becomes a string and not a number, unlike in read(), where the JSON
  // carries the kind.
  bool parse(void* dst, std::string_view text, Engine&, std::string&) const override {
    *static_cast<Value*>(dst) = Value(std::string(text));
    return true;
  }
  std::string show(const void* src) const override {
    const Value& v = *static_cast<const Value*>(src);
    if (v.empty()) return "null";
    if (auto* s = v.as<std::string>()) return *s;
    if (auto* i = v.as<int>()) return formatNumber(*i);
    if (auto* f = v.as<float>()) return formatNumber(*f);
    if (auto* b = v.as<bool>()) return *b ? "true" : "false";
    if (auto* g = v.as<Ref<GameObject>>()) return g->get() ? g->get()->path() : "null";
    return v.describe();
  }
  // A reference to an object that the map pairs with another is redirected to that other one, so a
  // copied argument can point inside the copy. A reference without an entry is assigned unchanged,
  // as are the other kinds of value.
  void copy(void* dst, const void* src, const ObjectMap& map) const override {
    const Value& v = *static_cast<const Value*>(src);
    if (auto* g = v.as<Ref<GameObject>>()) {
      if (Object* m = map.find(g->get())) {
        *static_cast<Value*>(dst) = Value(Ref<GameObject>(static_cast<GameObject*>(m)));
        return;
      }
    }
    *static_cast<Value*>(dst) = v;
  }
};

}  // namespace

// Each get() builds its type object on the first call and returns the same one afterwards. Being
// function-local statics, they are ready even when asked for by the static initialisers of other
// source files.
const ValueType& TypeOf<bool>::get() { static BoolType t; return t; }
const ValueType& TypeOf<int>::get() { static IntType t; return t; }
const ValueType& TypeOf<float>::get() { static FloatType t; return t; }
const ValueType& TypeOf<std::string>::get() { static StringType t; return t; }
const ValueType& TypeOf<std::optional<std::string>>::get() { static OptionalStringType t; return t; }
const ValueType& TypeOf<Vec2>::get() { static Vec2Type t; return t; }
const ValueType& TypeOf<Vec3>::get() { static Vec3Type t; return t; }
const ValueType& TypeOf<Quat>::get() { static QuatType t; return t; }
const ValueType& TypeOf<Color>::get() { static ColorType t; return t; }
const ValueType& TypeOf<Value>::get() { static ValueArgType t; return t; }
// The template argument must be exactly the type SpriteRef points to, const included, because
// AssetType casts the untyped dst to a shared_ptr of it.
const ValueType& TypeOf<SpriteRef>::get() {
  static AssetType<const Sprite> t("sprite", "picture", [](Resources& r, const std::string& p) { return r.sprite(p); });
  return t;
}
const ValueType& TypeOf<TextureRef>::get() {
  static AssetType<const Texture> t("texture", "picture", [](Resources& r, const std::string& p) { return r.texture(p); });
  return t;
}
const ValueType& TypeOf<AudioClipRef>::get() {
  static AssetType<const AudioClip> t("audio clip", "sound", [](Resources& r, const std::string& p) { return r.clip(p); });
  return t;
}
// Material is the one asset here without const, so a holder can change it. Copying the value
// copies only the shared_ptr, so such a change shows in each field that holds the same material.
const ValueType& TypeOf<MaterialRef>::get() {
  static AssetType<Material> t("material", "material", [](Resources& r, const std::string& p) { return r.material(p); });
  return t;
}

}  // namespace ls
