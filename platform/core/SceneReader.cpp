/*
 * Turns the JSON of a scene and of the files it includes into detached object trees, by one
 * recursive walk followed by a resolving step. The walk goes from a file's object list to an
 * object, then to its components and children; an include entry re-enters the list reading with
 * the same parent. Keys and indices being read sit on a shared stack that messages take their path
 * from, while references met on the way are only queued. After a walk without errors the queue is
 * resolved against the finished trees, and then the checks run. A fault does not end the walk, so
 * one reading can tell several, but a single recorded error makes the result empty.
 */
#include "platform/core/SceneReader.h"

#include "platform/core/Engine.h"
#include "platform/core/FileText.h"
#include "platform/core/Reflection.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

using nlohmann::json;

namespace ls {

// A reference waiting for its target. The object it is relative to and its place are stored here
// because both current_ and the stack of entered keys have moved on by the time it is resolved.
struct SceneReader::Deferred {
  std::string_view path;
  std::string_view wanted;
  std::function<Object*(GameObject*)> pick;
  std::function<void(Object*)> assign;
  GameObject* from;
  Place where;
};

// Takes whole numbers only: 2147483647 passes, 2147483648 and 3.0 do not.
bool jsonFitsInt(const json& j) {
  // Unsigned values are compared as uint64_t first. Read as int64_t, 18446744073709551615 would
  // turn into -1 and pass the signed test below.
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
  return j.is_number_integer() && j.get<int64_t>() >= std::numeric_limits<int>::min() &&
         j.get<int64_t>() <= std::numeric_limits<int>::max();
}

// Whole numbers pass without a range test, since the largest 64-bit one (about 1.8e19) is far
// below the float limit of about 3.4e38; they may still be rounded. A value such as 1e39 is
// refused.
bool jsonFitsFloat(const json& j) {
  return j.is_number() && (!j.is_number_float() || std::fabs(j.get<double>()) <= std::numeric_limits<float>::max());
}

namespace {
const std::string kDefaultObjectName = "GameObject";
}  // namespace

// A nesting level enters two things, a list key and an index, hence twice the depth. This only
// saves reallocations; the stack may grow past it.
SceneReader::SceneReader(Engine& engine) : engine_(engine) { entered_.reserve(2 * kMaxDepth); }
// Defined here because destroying deferred_ needs the complete Deferred, which the header only
// declares.
SceneReader::~SceneReader() = default;

Resources& SceneReader::resources() { return engine_.resources(); }

// Gives nodes to the entered keys that have none yet, outermost first, so that each can name its
// parent. Inside "objects", 2, "position" the first call adds three nodes; a second call in the
// same scope adds none, because e.node remembers them. With nothing entered it returns here_.
uint32_t SceneReader::placeNode() const {
  uint32_t parent = here_;
  for (std::size_t i = enteredBase_; i < entered_.size(); ++i) {
    Entered& e = entered_[i];
    if (e.node == kNone) {
      if (e.length != kIndex) {
        // The node is added before the letters because keys_.size() is the offset they are about
        // to get. An offset stays valid when keys_ reallocates, which a pointer would not.
        nodes_.push_back({parent, e.file, e.startsObject, static_cast<uint32_t>(keys_.size()), e.length});
        keys_.append(e.key, e.length);
      } else {
        nodes_.push_back({parent, e.file, e.startsObject, e.index, kIndex});
      }
      e.node = static_cast<uint32_t>(nodes_.size() - 1);
    }
    parent = e.node;
  }
  return parent;
}

// Must run before any key of the object is entered, since it marks whatever is innermost. That
// entry may already have a node from an earlier message, so the mark goes to both copies;
// otherwise record() would climb past the object.
void SceneReader::markObjectStart(uint32_t object) {
  if (entered_.size() > enteredBase_) {
    Entered& e = entered_.back();
    e.startsObject = object;
    if (e.node != kNone) nodes_[e.node].startsObject = object;
  } else if (here_ != kNone) {
    nodes_[here_].startsObject = object;
  }
}

// Works from a kept place and not from the stack, so it can be used after the scopes have closed.
// It adds a new node on each call.
SceneReader::Place SceneReader::placeAt(Place in, std::size_t index) {
  nodes_.push_back({in.node, in.file, kNone, static_cast<uint32_t>(index), kIndex});
  return {static_cast<uint32_t>(nodes_.size() - 1), in.file};
}

void SceneReader::appendSegment(std::string& out, const Node& n) const {
  if (n.length == kIndex)
    out += std::to_string(n.key);
  else
    out.append(keys_, n.key, n.length);
}

// Follows the parent links, which yields the innermost key first, then joins in reverse. `to`
// itself is left out, so equal arguments give an empty path and kNone gives the path from the top
// of the file.
std::string SceneReader::pathOf(uint32_t from, uint32_t to) const {
  std::vector<const Node*> segments;
  for (uint32_t n = from; n != to && n != kNone; n = nodes_[n].parent) segments.push_back(&nodes_[n]);
  std::string p;
  for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
    if (!p.empty()) p += '/';
    appendSegment(p, **it);
  }
  return p;
}

// The file is "?" when the place was taken while no file was being read. Otherwise the result
// looks like: scene: [a.json] /objects/0/name
std::string SceneReader::locationOf(Place place) const {
  std::string file = place.file == kNone ? std::string("?") : filesRead_[place.file].string();
  return "scene: [" + file + "] /" + pathOf(place.node, kNone);
}

void SceneReader::error(const std::string& message) { record(place(), message); }
void SceneReader::errorAt(Place place, const std::string& message) { record(place, message); }

// The tests run in this order because each relies on the one before it. It stops at the first
// fault, so a null result means exactly one error was recorded.
const OpInfo* SceneReader::boundOperation(Place at, const GameObject* target, const std::string& component,
                                          const std::string& op) {
  if (!target) {
    errorAt(at, "binding without a target object");
    return nullptr;
  }
  const TypeInfo* type = Registry::instance().find(component);
  if (!type) {
    errorAt(at, "unknown component type \"" + component + "\"");
    return nullptr;
  }
  if (!target->getComponent(component)) {
    errorAt(at, "object \"" + target->path() + "\" has no " + component + " component");
    return nullptr;
  }
  const OpInfo* found = type->op(op);
  if (!found) errorAt(at, component + " has no operation \"" + op + "\"");
  return found;
}

// Adds one entry to errors_ and one to problems_, which keeps the two lists in step.
void SceneReader::record(Place where, const std::string& message) {
  errors_.push_back(locationOf(where) + ": " + message);
  // The innermost object read at or above the place names the problem.
  Problem p;
  p.message = message;
  // The climb ends at the top of the file, because an included file's nodes do not link to the
  // including one. For a fault at objects/0/children/1/position, the node of index 1 starts the
  // object, so `where` becomes "position".
  for (uint32_t n = where.node; n != kNone; n = nodes_[n].parent) {
    uint32_t o = nodes_[n].startsObject;
    if (o == kNone) continue;
    p.file = filesRead_[objects_[o].file];
    std::vector<const std::string*> names;
    // Unlike the nodes, the enclosing links cross includes, so the name runs from the outermost
    // object down even when the parent was written in another file.
    for (uint32_t k = o; k != kNone; k = objects_[k].enclosing) names.push_back(objects_[k].name);
    for (auto it = names.rbegin(); it != names.rend(); ++it) p.object += (p.object.empty() ? "" : "/") + **it;
    p.where = pathOf(where.node, n);
    problems_.push_back(std::move(p));
    return;
  }
  if (where.file != kNone) p.file = filesRead_[where.file];
  p.where = "/" + pathOf(where.node, kNone);
  problems_.push_back(std::move(p));
}

// Takes the path itself and not a Place, because a file that cannot be read or parsed has no index
// in filesRead_ yet.
void SceneReader::fileError(const std::filesystem::path& file, const std::string& where, const std::string& message) {
  errors_.push_back("scene: [" + file.string() + "] " + (where.empty() ? "" : where + ": ") + message);
  problems_.push_back({file, "", where, message});
}

const std::filesystem::path* SceneReader::fileOf(const GameObject& object) const {
  // Kept in reading order while reading (cheap), sorted on the first question.
  if (!fileOfSorted_) {
    std::sort(fileOf_.begin(), fileOf_.end());
    fileOfSorted_ = true;
  }
  // Pairs compare by address, then by index. Searching with index 0, the lowest there is, lands on
  // the object's entry whatever its file; an object this reader did not build gives null.
  auto it = std::lower_bound(fileOf_.begin(), fileOf_.end(), std::pair<const GameObject*, uint32_t>(&object, 0));
  return it == fileOf_.end() || it->first != &object ? nullptr : &filesRead_[it->second];
}

namespace {
// Plain values are shown with their content, arrays and objects only by kind, which keeps a
// message short however large the value is.
std::string describe(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case json::value_t::string: return "the text " + j.dump();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "the number " + j.dump();
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "a value";
  }
}
}  // namespace

void SceneReader::mismatch(std::string_view expected, const json& got) {
  error("expected " + std::string(expected) + ", got " + describe(got));
}

// Asking for place() here turns the entered keys into nodes while they are still on the stack, so
// a missing target can be reported with its path later.
void SceneReader::deferReference(std::string_view path, std::string_view wanted, std::function<Object*(GameObject*)> pick,
                                 std::function<void(Object*)> assign) {
  deferred_.push_back({path, wanted, std::move(pick), std::move(assign), current_, place()});
}

void SceneReader::afterResolve(std::function<void()> check) { checks_.push_back(std::move(check)); }

// Returns null when nothing is found. A relative path needs a non-null `from`; a path from a root
// ignores it.
GameObject* SceneReader::resolve(std::string_view path, GameObject* from) const {
  if (path == "." ) return from;
  if (path == ".." || path.starts_with("./") || path.starts_with("../")) {
    GameObject* cur = from;
    // Strips one step at a time: "../../Lamp/Bulb" goes up twice and then looks for "Lamp/Bulb"
    // from there. Climbing above a root makes cur null, which ends the loop with null.
    while (cur && !path.empty()) {
      if (path.starts_with("./")) {
        path.remove_prefix(2);
      } else if (path.starts_with("../")) {
        cur = cur->parent();
        path.remove_prefix(3);
      } else if (path == "..") {
        return cur->parent();
      } else {
        return cur->find(path);
      }
    }
    return cur;
  }
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  // Roots may share a name. When the first "Cave" has no child "Door", the next "Cave" is tried
  // for "Cave/Door"; a bare "Cave" gives the first one.
  for (GameObject* r : builtRoots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r;
    if (GameObject* g = r->find(path.substr(slash + 1))) return g;
  }
  // Objects kept from an earlier scene can be named too.
  return engine_.findPath(path);
}

namespace {
// "line L, column C" of the byte at `offset`.
std::string lineAndColumn(const std::string& text, std::size_t offset) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The library's message without its "[json.exception...] parse error at ...: " prefix.
std::string parserDetail(const std::string& what) {
  // The search for ": " starts at "parse error" so that nothing earlier in the message can match.
  // If either text is absent, the whole message is kept.
  auto pos = what.find(": ", what.find("parse error"));
  return pos == std::string::npos ? what : what.substr(pos + 2);
}
}  // namespace

// Turns the library's exceptions into recorded errors and returns false. The general
// json::exception handler has to stay last, as it is the base of the two more specific ones.
bool SceneReader::parseFile(const std::string& text, const std::filesystem::path& file, json& out) {
  try {
    out = json::parse(text);
    return true;
  } catch (const json::parse_error& e) {
    // e.byte counts the bytes read, the offending one included.
    fileError(file, lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0), "malformed JSON: " + parserDetail(e.what()));
  } catch (const json::out_of_range& e) {
    // A number too large for a double ("1e999"): the library names the token but not where it is.
    std::string what = e.what();
    // The token stands between the first and the last quote of the message. Without a pair of
    // quotes the error is told without token or position.
    auto open = what.find('\''), close = what.rfind('\'');
    std::string token = open != std::string::npos && close > open ? what.substr(open + 1, close - open - 1) : "";
    std::size_t at = token.empty() ? std::string::npos : text.find(token);
    fileError(file, at == std::string::npos ? "" : lineAndColumn(text, at),
              "number out of range" + (token.empty() ? std::string() : ": " + token) + " (larger than any number a scene can hold)");
  } catch (const json::exception& e) {
    fileError(file, "", std::string("malformed JSON: ") + e.what());
  }
  return false;
}

std::vector<std::unique_ptr<GameObject>> SceneReader::readFile(const std::filesystem::path& file) {
  std::string text, error;
  if (!readFileText(file, text, error)) {
    fileError(file, "", "cannot be read: " + error);
    return {};
  }
  return readText(text, file);
}

namespace {
// Compares text only, so both paths must already be canonical. "/a/b/x.json" against "/a/b" gives
// "x.json" and is inside; against "/a/c" it gives "../b/x.json" and is not. The folder itself
// counts as inside, and paths without a relative form do not.
bool inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
  auto rel = file.lexically_relative(folder);
  return !rel.empty() && *rel.begin() != "..";
}
}  // namespace

// `canon` decides and `file` is only for the message, so a link is judged by where it leads and
// not by where it lies.
bool SceneReader::includeAllowed(const std::filesystem::path& file, const std::filesystem::path& canon) {
  for (auto& root : includeRoots_)
    if (inside(canon, root)) return true;
  std::string where = "the content folder \"" + engine_.config().contentDir.string() + "\"";
  if (includeRoots_.size() > 1) where += " or the scene's own folder \"" + includeRoots_[1].string() + "\"";
  error("included file \"" + file.string() + "\" is outside " + where + "; includes resolve inside it");
  return false;
}

std::vector<std::unique_ptr<GameObject>> SceneReader::readText(const std::string& text, const std::filesystem::path& file) {
  std::vector<std::unique_ptr<GameObject>> roots;
  engine_.noteContentRead(file, text);
  // Null means the fault has already been recorded, so nothing is added here.
  auto parsed = parse(text, file);
  if (!parsed) return {};
  // Object names and deferred paths point into the document, so it has to be held beyond this
  // call's local pointer.
  docs_.push_back(parsed);
  const json& doc = *parsed;
  auto canon = canonicalOf(file);
  // The allowed folders are set by the outermost file alone. A scene inside the content folder
  // gets one root; one outside it gets its own folder as a second.
  if (files_.empty()) {
    includeRoots_ = {canonicalOf(engine_.config().contentDir)};
    auto own = canon.parent_path();
    if (!inside(own, includeRoots_[0])) includeRoots_.push_back(own);
  }
  // These lists are pushed and popped together. This must come before the first error() below,
  // which takes its file from fileIndex_.
  files_.push_back(file);
  canonical_.push_back(canon);
  fileIndex_.push_back(static_cast<uint32_t>(filesRead_.size()));
  filesRead_.push_back(file);
  if (!doc.is_object() || !doc.contains("objects")) {
    error("expected an object with the list \"objects\", got " + describe(doc));
  } else {
    for (auto& [key, v] : doc.items()) {
      if (key != "objects" && key != "comment") {
        auto s = at(key);
        error("unknown key \"" + key + "\" (a scene file has \"objects\" and an optional \"comment\")");
      }
    }
    auto s = at("objects");
    readObjects(*doc.find("objects"), nullptr, &roots);
  }
  // Resolving looks names up in builtRoots_, so the new roots must be listed first. The pointers
  // do not own; the objects stay with `roots`.
  for (auto& r : roots) builtRoots_.push_back(r.get());
  // Skipped after an error, because the trees may then lack objects and good references to them
  // would be told as missing.
  if (errors_.empty()) resolveAll();
  files_.pop_back();
  canonical_.pop_back();
  fileIndex_.pop_back();
  // Tested again because resolving can add errors. errors_ is not reset here, so a reader that
  // already holds an error returns an empty list.
  if (!errors_.empty()) return {};
  return roots;
}

// An object goes to `parent` when there is one, else to `roots`, so one of the two must be
// non-null. A bad element is told and the rest of the list is still read.
void SceneReader::readObjects(const json& list, GameObject* parent, std::vector<std::unique_ptr<GameObject>>* roots) {
  if (!list.is_array()) {
    mismatch("an array of objects", list);
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto s = at(i);
    readObject(list[i], parent, roots);
  }
}

// The path is relative to the including file: "../shared/lamp.json" in "levels/a.json" gives
// "shared/lamp.json". The included objects join the same parent or root list, as if written in
// place of the entry.
void SceneReader::readInclude(const std::string& relative, GameObject* parent,
                              std::vector<std::unique_ptr<GameObject>>* roots) {
  std::filesystem::path base = files_.back().parent_path();
  std::filesystem::path file = (base / relative).lexically_normal();
  auto known = included_.find(file.native());
  auto canon = known != included_.end() ? known->second.canon : canonicalOf(file);
  // Only files still being read are compared, so including a lamp twice side by side is fine while
  // a file that reaches itself is not. Canonical paths catch a cycle that goes through another
  // spelling or a link.
  for (auto& c : canonical_) {
    if (c == canon) {
      std::string chain;
      for (auto& g : files_) chain += g.string() + " -> ";
      error("include cycle: " + chain + file.string());
      return;
    }
  }
  if (!includeAllowed(file, canon)) return;
  if (objectDepth_ + files_.size() > kMaxDepth) {
    error("includes nest deeper than " + std::to_string(kMaxDepth) + " levels");
    return;
  }
  if (known == included_.end() || !known->second.doc) {
    // Read (again, when it could not be read or parsed: its message is told at each inclusion).
    Included read{canon, nullptr, nullptr};
    std::string why;
    if (!readIncluded(file, read, why)) {
      error("included file \"" + file.string() + "\" cannot be read: " + why);
      return;
    }
    // Replaces an entry left without a document by an earlier failed parse. A failed parse is
    // stored too, and its null document makes the next inclusion try again.
    known = included_.insert_or_assign(file.native(), std::move(read)).first;
  }
  engine_.noteContentRead(file, *known->second.text);
  // Copied out of the map before the recursion: a nested include can insert into included_ and
  // rehash it, after which `known` must not be used.
  auto parsed = known->second.doc;
  if (!parsed) return;
  docs_.push_back(parsed);
  const json& doc = *parsed;
  // The included file's places start at its own top, outside any object of its own.
  uint32_t savedHere = here_;
  std::size_t savedBase = enteredBase_;
  here_ = kNone;
  // Hides the keys of the including file from placeNode(). Both values are restored at the end, or
  // later messages of the including file would lose their path.
  enteredBase_ = entered_.size();
  files_.push_back(file);
  canonical_.push_back(canon);
  fileIndex_.push_back(static_cast<uint32_t>(filesRead_.size()));
  filesRead_.push_back(file);
  if (!doc.is_object() || !doc.contains("objects")) {
    error("expected an object with the list \"objects\", got " + describe(doc));
  } else {
    auto s = at("objects");
    readObjects(*doc.find("objects"), parent, roots);
  }
  files_.pop_back();
  canonical_.pop_back();
  fileIndex_.pop_back();
  here_ = savedHere;
  enteredBase_ = savedBase;
}

// Builds the object and attaches it before reading its parts, so a wrong part is told and the
// others are still read. The caller drops the whole tree if anything was recorded.
void SceneReader::readObject(const json& j, GameObject* parent, std::vector<std::unique_ptr<GameObject>>* roots) {
  if (!j.is_object()) {
    mismatch("an object", j);
    return;
  }
  // One pass over the keys finds every known one; the rest are told once the object is named.
  const json *include = nullptr, *named = nullptr, *tag = nullptr, *active = nullptr, *keepOnLoad = nullptr,
             *position = nullptr, *rotation = nullptr, *scale = nullptr, *components = nullptr, *children = nullptr;
  bool anyUnknown = false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string_view key = it.key();
    const json* v = &*it;
    if (key == "name") named = v;
    else if (key == "position") position = v;
    else if (key == "components") components = v;
    else if (key == "children") children = v;
    else if (key == "rotation") rotation = v;
    else if (key == "scale") scale = v;
    else if (key == "active") active = v;
    else if (key == "tag") tag = v;
    else if (key == "keepOnLoad") keepOnLoad = v;
    else if (key == "include") include = v;
    else if (key != "comment") anyUnknown = true;
  }
  if (include) {
    // The entry must hold the one key and nothing else, not even a comment.
    if (j.size() != 1 || !include->is_string()) {
      error("an include entry holds only \"include\": \"relative/path.json\"");
      return;
    }
    readInclude(include->get_ref<const std::string&>(), parent, roots);
    return;
  }
  // Refused before anything of it is built: the engine walks hierarchies by recursion.
  if (objectDepth_ + files_.size() > kMaxDepth) {
    error("objects nest deeper than " + std::to_string(kMaxDepth) + " levels (includes counted); flatten the hierarchy");
    return;
  }
  // Named before anything of it is read, so that every problem found in it names it.
  const bool hasName = named && named->is_string();
  // Only a pointer to the name is kept, either into the held document or to the default name,
  // which is why that default is a constant with static lifetime and not a temporary.
  objects_.push_back({fileIndex_.back(), enclosingObject_, hasName ? &named->get_ref<const std::string&>() : &kDefaultObjectName});
  const uint32_t self = static_cast<uint32_t>(objects_.size() - 1);
  markObjectStart(self);
  const uint32_t savedEnclosing = enclosingObject_;
  enclosingObject_ = self;
  // From here to the matching decrement there must be no return, or the depth and the enclosing
  // object would stay wrong for the rest of the reading.
  ++objectDepth_;
  if (anyUnknown) {
    // Rare: the keys are walked again, each unknown one told in order.
    static const std::set<std::string, std::less<>> keys = {"name",  "tag",        "active",   "position",   "rotation",
                                                            "scale", "components", "children", "keepOnLoad", "comment"};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!keys.count(it.key())) {
        auto s = at(it.key());
        error("unknown key \"" + it.key() +
              "\" (an object has name, tag, active, position, rotation, scale, components, children, keepOnLoad)");
      }
  }
  if (named && !hasName) {
    auto s = at("name");
    mismatch("a name text", *named);
  }
  // objects_.back() is still this object, since no child has been read yet. A missing or wrong
  // name gives the default one.
  auto owned = engine_.makeDetachedObject(*objects_.back().name);
  GameObject* obj = owned.get();
  fileOf_.emplace_back(obj, fileIndex_.back());
  fileOfSorted_ = false;
  // Ownership moves to the parent or the root list, but the object stays where it is in memory, so
  // `obj` remains valid below.
  if (parent) {
    obj->parent_ = parent;
    parent->children_.push_back(std::move(owned));
  } else {
    roots->push_back(std::move(owned));
  }
  if (tag) {
    auto s = at("tag");
    if (tag->is_string())
      obj->setTag(tag->get_ref<const std::string&>());
    else
      mismatch("a tag text", *tag);
  }
  if (active) {
    auto s = at("active");
    if (active->is_boolean())
      obj->active_ = active->get<bool>();
    else
      mismatch("true or false", *active);
  }
  if (keepOnLoad) {
    auto s = at("keepOnLoad");
    if (keepOnLoad->is_boolean())
      obj->keepOnLoad_ = keepOnLoad->get<bool>();
    else
      mismatch("true or false", *keepOnLoad);
  }
  if (position) {
    auto s = at("position");
    Vec3 v;
    typeOf<Vec3>().read(&v, *position, *this);
    obj->localPosition_ = v;
  }
  if (rotation) {
    auto s = at("rotation");
    Quat q;
    typeOf<Quat>().read(&q, *rotation, *this);
    obj->localRotation_ = q;
  }
  if (scale) {
    auto s = at("scale");
    // Starts from one, so a part that the read leaves unwritten does not change the size.
    Vec3 v = Vec3::one();
    typeOf<Vec3>().read(&v, *scale, *this);
    obj->localScale_ = v;
  }
  if (components) {
    auto s = at("components");
    if (!components->is_array()) {
      mismatch("an array of components", *components);
    } else {
      obj->components_.reserve(components->size());
      for (std::size_t i = 0; i < components->size(); ++i) {
        auto si = at(i);
        readComponent((*components)[i], *obj);
      }
    }
  }
  if (children) {
    auto s = at("children");
    if (children->is_array()) obj->children_.reserve(children->size());  // an include may bring more
    // The root list is null because `obj` is the parent for everything below, included files as
    // well.
    readObjects(*children, obj, nullptr);
  }
  --objectDepth_;
  enclosingObject_ = savedEnclosing;
}

void SceneReader::readComponent(const json& j, GameObject& obj) {
  // j.end() stands for both "not an object" and "no such key", so one test covers the two.
  auto typed = j.is_object() ? j.find("type") : j.end();
  if (typed == j.end() || !typed->is_string()) {
    error("a component is an object with \"type\": \"ClassName\" and its fields");
    return;
  }
  const std::string& typeName = typed->get_ref<const std::string&>();
  const TypeInfo* type = Registry::instance().find(typeName);
  // A registered type without a create function cannot be built from a scene and gets the same
  // message as an unregistered one.
  if (!type || !type->create) {
    auto s = at("type");
    error("unknown component type \"" + typeName + "\"");
    return;
  }
  // deferReference() takes current_ as the object relative paths start from, so it must be set
  // before the fields are read and put back afterwards.
  GameObject* saved = current_;
  current_ = &obj;
  auto comp = type->create();
  Component* c = comp.get();
  // The component gets its owner and type before its first field is read, so field readers meet an
  // attached one. `c` stays valid when the unique_ptr moves into the list.
  c->object_ = &obj;
  c->type_ = type;
  obj.components_.push_back(std::move(comp));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const json& v = *it;
    if (it == typed || key == "comment") continue;
    auto s = at(key);
    // Handled before the field lookup, so a type's own field named "enabled" would not be reached
    // from a scene.
    if (key == "enabled") {
      if (v.is_boolean())
        c->enabled_ = v.get<bool>();
      else
        mismatch("true or false", v);
      continue;
    }
    const FieldInfo* f = type->field(key);
    if (!f) {
      std::string names;
      for (auto& fi : type->fields) names += (names.empty() ? "" : ", ") + fi.name;
      error("unknown field \"" + key + "\" of " + typeName + (names.empty() ? " (it has no fields)" : " (fields: " + names + ")"));
      continue;
    }
    // The type writes straight into the component's member. It is given the reader so that it can
    // report a mismatch or defer a reference at the current place.
    f->type->read(f->address(c), v, *this);
  }
  current_ = saved;
}

void SceneReader::resolveAll() {
  // Goes on after a failure, so all missing targets are told in one reading. An assign function
  // must not defer another reference, since growing deferred_ would break this loop.
  for (auto& d : deferred_) {
    GameObject* target = resolve(d.path, d.from);
    if (!target) {
      record(d.where, "reference to missing object \"" + std::string(d.path) + "\"");
      continue;
    }
    // The object exists here; a null result means it lacks what was wanted, which is told as a
    // different fault from a missing object.
    Object* picked = d.pick(target);
    if (!picked) {
      record(d.where, "object \"" + std::string(d.path) + "\" has no " + std::string(d.wanted) + " component");
      continue;
    }
    d.assign(picked);
  }
  // Checks run only when no error is recorded, so they can count on the queued references having
  // been assigned.
  if (!errors_.empty()) return;
  for (auto& check : checks_) check();
}

}  // namespace ls
