#pragma once
// Reads scene files (JSON; see docs/scene-format.md) into objects. A bad file is refused with the
// file, the JSON path and what was expected, and nothing of it is built into the running scene:
// unknown component types and fields, values of the wrong type, references to missing objects,
// include cycles, malformed JSON, numbers out of range, objects nested deeper than kMaxDepth and
// includes that leave the content folder each get their message. The reader never throws to its
// caller.

#include "platform/core/FileText.h"
#include "platform/core/GameObject.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ls {

class Engine;
class Resources;
struct TypeInfo;

// Check if a JSON value is a whole number an `int` holds, or a number a `float` holds (value types
// refuse the rest rather than convert it out of range).
[[nodiscard]] bool jsonFitsInt(const nlohmann::json& j);
[[nodiscard]] bool jsonFitsFloat(const nlohmann::json& j);

class SceneReader {
 public:
  // Objects nest at most this deep, counting each include on the way as a level: far past any
  // level a designer builds, and well inside what the engine's hierarchy walks can take.
  static constexpr std::size_t kMaxDepth = 64;

  explicit SceneReader(Engine& engine);
  ~SceneReader();

  // Read a scene file and build its objects, not yet in the world. On error the list is empty.
  std::vector<std::unique_ptr<GameObject>> readFile(const std::filesystem::path& file);
  std::vector<std::unique_ptr<GameObject>> readText(const std::string& text, const std::filesystem::path& file);
  [[nodiscard]] const std::vector<std::string>& errors() const { return errors_; }

  // One refused thing, named by object for tools that speak to designers (the content checker).
  struct Problem {
    std::filesystem::path file;
    std::string object;   // "Root/Child" of the object being read; empty outside any object
    std::string where;    // JSON path inside that object (or the file), or "line L, column C"
    std::string message;
  };
  // Get the errors() as problems, in the same order.
  [[nodiscard]] const std::vector<Problem>& problems() const { return problems_; }
  // Get the file an object built by this reader was written in (a scene or an included file).
  [[nodiscard]] const std::filesystem::path* fileOf(const GameObject& object) const;
  // Get every file read so far, scenes and includes, in reading order.
  [[nodiscard]] const std::vector<std::filesystem::path>& filesRead() const { return filesRead_; }
  // Resolve the references read so far against the running scene (values parsed from text).
  void resolveNow() { resolveAll(); }

  // Parsed files are kept by the process: a file read again with the same bytes (a scene loaded
  // again, a level's shared files) is not parsed again; an edited file is parsed afresh.
  // An included file whose status has not changed since it was read well after its last change is
  // not read again at all.
  static void forgetParsedFiles();                 // Drop every kept file: the next reading is a first one.
  [[nodiscard]] static std::size_t filesParsed();  // Get how many files the process has parsed so far.
  [[nodiscard]] static std::size_t includesReadFromDisk();  // Get how many included files it has read.

  // Where something was read: kept cheaply while reading, spelled out only for a message.
  struct Place {
    uint32_t node;  // the innermost JSON key or index, or kNone at the top of the file
    uint32_t file;  // in filesRead()
  };
  static constexpr uint32_t kNone = UINT32_MAX;

  // used by value types while reading
  void error(const std::string& message);                       // at the current file and path
  void errorAt(Place place, const std::string& message);        // at a place() kept earlier
  void mismatch(std::string_view expected, const nlohmann::json& got);  // "expected X, got Y"
  // A key or index entered, for as long as it is read. Entering one only notes it; it becomes a
  // place in the tree when a place is asked for inside it (a message, a reference), so a file read
  // without a fault spells out almost none. The key must live as long as the scope.
  class Scope {
   public:
    Scope(SceneReader& r, std::string_view key) : r_(r) { r.enter(key.data(), static_cast<uint32_t>(key.size()), 0); }
    Scope(SceneReader& r, std::size_t index) : r_(r) { r.enter(nullptr, kIndex, static_cast<uint32_t>(index)); }
    ~Scope() { r_.entered_.pop_back(); }
    Scope(const Scope&) = delete;

   private:
    SceneReader& r_;
  };
  [[nodiscard]] Scope at(std::string_view key) { return Scope(*this, key); }
  [[nodiscard]] Scope at(std::size_t index) { return Scope(*this, index); }
  // Resolve a reference by path once every object exists: `pick` takes what is wanted from the
  // object found (the object itself or one of its components, named `wanted` in messages). Both
  // texts are kept as views: `path` is a text of the JSON being read (kept until the reader has
  // resolved), `wanted` a type's registered name or a literal.
  void deferReference(std::string_view path, std::string_view wanted, std::function<Object*(GameObject*)> pick,
                      std::function<void(Object*)> assign);
  // Run a check once every reference is resolved (button bindings check their targets).
  void afterResolve(std::function<void()> check);
  // For such a check: a scene binding's target carries `component` and it has operation `op`.
  // Each fault is told at `at`; the operation comes back for the caller's own argument check.
  const OpInfo* boundOperation(Place at, const GameObject* target, const std::string& component, const std::string& op);
  [[nodiscard]] Engine& engine() { return engine_; }
  [[nodiscard]] Resources& resources();
  [[nodiscard]] GameObject* currentObject() const { return current_; }
  [[nodiscard]] Place place() const { return {placeNode(), fileIndex_.empty() ? kNone : fileIndex_.back()}; }
  [[nodiscard]] Place placeAt(Place in, std::size_t index);  // Get the place of element `index` inside `in`.
  [[nodiscard]] std::string location() const { return locationOf(place()); }  // "scene: [file] /json/path"
  [[nodiscard]] std::string locationOf(Place place) const;

  // Find an object by a reference path: "Root/Child" from the scene root, "./Child" or "../Sibling"
  // relative to `from`.
  [[nodiscard]] GameObject* resolve(std::string_view path, GameObject* from) const;

 private:
  struct Deferred;
  struct FileContext;
  void readObjects(const nlohmann::json& list, GameObject* parent, std::vector<std::unique_ptr<GameObject>>* roots);
  void readObject(const nlohmann::json& j, GameObject* parent, std::vector<std::unique_ptr<GameObject>>* roots);
  void readInclude(const std::string& relative, GameObject* parent, std::vector<std::unique_ptr<GameObject>>* roots);
  void readComponent(const nlohmann::json& j, GameObject& obj);
  bool parseFile(const std::string& text, const std::filesystem::path& file, nlohmann::json& out);
  // The parsed document of `text`, kept or parsed now; null (with the error told) when malformed.
  // `stamp`: the file's, taken just before `text` was read from it. `keptText`: set to the bytes
  // as the process keeps them (or would have, for a malformed file).
  std::shared_ptr<const nlohmann::json> parse(const std::string& text, const std::filesystem::path& file,
                                              const FileStamp* stamp = nullptr,
                                              std::shared_ptr<const std::string>* keptText = nullptr);
  void resolveAll();
  void record(Place where, const std::string& message);  // errors_ and problems_
  [[nodiscard]] std::string pathOf(uint32_t from, uint32_t to) const;  // "a/b/c": the keys below `to` up to `from`
  // A problem of a whole file (it cannot be read or parsed), outside any object.
  void fileError(const std::filesystem::path& file, const std::string& where, const std::string& message);
  // Check that an included file lies inside one of includeRoots_; false with a message if not.
  bool includeAllowed(const std::filesystem::path& file, const std::filesystem::path& canon);
  // Get the absolute, link-free form of `p`: folders resolved once per reading (SceneReaderFiles.cpp).
  std::filesystem::path canonicalOf(const std::filesystem::path& p);


  Engine& engine_;
  std::vector<std::string> errors_;
  std::vector<Problem> problems_;
  // Every JSON key and index entered, as a tree: a place is one of them, spelled out on demand.
  // A node is plain numbers (its key's letters sit in keys_), so entering one allocates nothing.
  struct Node {
    uint32_t parent;
    uint32_t file;
    uint32_t startsObject;  // the object read at this place, or kNone
    uint32_t key;           // offset of the key in keys_, or the array index when length is kIndex
    uint32_t length;
  };
  static constexpr uint32_t kIndex = UINT32_MAX;
  void appendSegment(std::string& out, const Node& n) const;
  // The keys and indices being read, innermost last; those from entered_[enteredBase_] on belong
  // to the file being read (an include starts its own), below here_.
  struct Entered {
    const char* key;  // unused for an index
    uint32_t length;  // or kIndex
    uint32_t index;
    uint32_t file;
    uint32_t startsObject;  // the object read at this place, or kNone
    uint32_t node;          // its place in nodes_ once asked for, or kNone
  };
  void enter(const char* key, uint32_t length, uint32_t index) {
    entered_.push_back({key, length, index, fileIndex_.empty() ? kNone : fileIndex_.back(), kNone, kNone});
  }
  uint32_t placeNode() const;           // the innermost entered place, made a node of the tree
  void markObjectStart(uint32_t object);  // the object being read starts at the innermost place
  struct ObjectRecord {
    uint32_t file;
    uint32_t enclosing;       // the object it is a child of (across includes), or kNone
    const std::string* name;  // in the file's document, which the reader holds, or the default name
  };
  mutable std::vector<Node> nodes_;
  mutable std::string keys_;
  mutable std::vector<Entered> entered_;
  std::size_t enteredBase_ = 0;
  uint32_t here_ = kNone;
  std::vector<ObjectRecord> objects_;
  uint32_t enclosingObject_ = kNone;
  std::size_t objectDepth_ = 0;
  mutable std::vector<std::pair<const GameObject*, uint32_t>> fileOf_;  // object, its file in filesRead_
  mutable bool fileOfSorted_ = false;
  std::vector<std::filesystem::path> filesRead_;
  std::vector<std::filesystem::path> files_;     // the include stack
  std::vector<std::filesystem::path> canonical_;  // the same, absolute and free of links
  std::vector<uint32_t> fileIndex_;              // the same, in filesRead_
  // Includes resolve inside the content folder, and inside the folder of a scene file read from
  // outside it (a test's fixture named by its path).
  std::vector<std::filesystem::path> includeRoots_;
  // A folder that several files are read from: its resolved form, and which of its entries are
  // links (from one listing of the folder, made when its second file is read).
  struct Folder {
    std::filesystem::path given, canon;
    std::size_t seen = 0;
    std::unordered_map<std::string, bool> isLink;  // by name; an entry not listed is looked at on its own
    void list();
  };
  std::vector<std::unique_ptr<Folder>> folders_;  // the folders of the files read, for canonicalOf
  // An included file is read once per reading: a level includes its shared pieces (a beacon, a
  // lamp) many times over, and every inclusion builds from the same bytes.
  struct Included {
    std::filesystem::path canon;
    std::shared_ptr<const std::string> text;
    std::shared_ptr<const nlohmann::json> doc;  // null until it parsed
  };
  std::unordered_map<std::string, Included> included_;  // by the path as included
  // Fill `into` with the included file's bytes and document: kept by the process when the file is
  // unchanged, else read (and parsed, a fault told). False, with why, when it cannot be read.
  bool readIncluded(const std::filesystem::path& file, Included& into, std::string& why);
  std::vector<Deferred> deferred_;
  // The documents of the files read, held while reading: object names and reference paths are
  // views into them, even when the process stops keeping a file.
  std::vector<std::shared_ptr<const nlohmann::json>> docs_;
  std::vector<std::function<void()>> checks_;
  std::vector<GameObject*> builtRoots_;
  GameObject* current_ = nullptr;
};

}  // namespace ls
