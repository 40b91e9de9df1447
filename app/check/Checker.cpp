/*
 * Reads each scene file of a content folder into objects and gathers what the registered checks
 * find wrong in them. checkContent sets up an engine and hands a Checker the report to fill. Its
 * run first loads all the scenes, then applies the per-scene checks to those the reader accepted,
 * and last the checks that look at the whole content. The checks themselves must be registered
 * before run starts, and they report through add, which turns an object into a file and a path.
 * The free helpers read component fields by their registered names, so that checks can share them.
 */
#include "app/check/Checker.h"
#include "checkpoints/CheckPointSystem.h"
#include "mission/ObjectiveManager.h"
#include "platform/core/Reflection.h"

#include <algorithm>

namespace ls::app::check {
namespace {

struct RegisteredChecks {
  std::vector<std::pair<int, SceneCheck>> perScene;
  std::vector<std::pair<int, ContentCheck>> whole;
};

// The lists live inside the function because registration runs from static initialisers in several
// source files, whose order is not fixed: the first caller builds them, whichever it is.
RegisteredChecks& registeredChecks() {
  static RegisteredChecks checks;
  return checks;
}

}  // namespace

bool registerSceneCheck(int order, SceneCheck check) {
  auto& list = registeredChecks().perScene;
  list.emplace_back(order, check);
  // Sorted after each insertion, so run can simply walk the list. Checks with equal numbers stay
  // in registration order, which can change with the link order; distinct numbers avoid that.
  std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first < b.first; });
  // The result carries no information: it gives the registration macro a value to initialise its
  // static bool with.
  return true;
}

bool registerContentCheck(int order, ContentCheck check) {
  auto& list = registeredChecks().whole;
  list.emplace_back(order, check);
  std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return true;
}

const std::set<std::string_view>& levelEnders() {
  static const std::set<std::string_view> types = {"PZBGameController", "shapesQuiz",  "cat_teasing", "forcePT",
                                                   "collisionchase",    "progressexample", "Lvl4scr",
                                                   "Lvl6scr",           "Lvl7scr"};
  return types;
}

// Visits a parent before its children and the children in index order, so a search that keeps its
// first match gets the topmost one of a branch.
void forEachObject(const GameObject& o, const std::function<void(const GameObject&)>& fn) {
  fn(o);
  for (std::size_t i = 0; i < o.childCount(); ++i) forEachObject(*o.child(i), fn);
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string joinQuoted(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With three names the second is preceded by a comma (2 is not 3) and the third by "and" (3 is
    // 3); a single name gets neither.
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += inQuotes(names[i]);
  }
  return out;
}

// A field's value as the checks compare it ("true", "Player", "null" for an empty reference).
std::string shownField(const Component& c, std::string_view field) {
  const FieldInfo* f = c.type().field(field);
  // An unknown field reads as "", not "null", so a caller that tests for "null" does not take a
  // missing field for an empty reference.
  if (!f) return "";
  return f->type->show(f->address(const_cast<Component*>(&c)));
}

// Only a field registered as exactly std::string is read, which makes the cast below valid; any
// other type, an optional string included, gives "".
std::string textField(const Component& c, std::string_view field) {
  const FieldInfo* f = c.type().field(field);
  if (!f || f->type != &typeOf<std::string>()) return "";
  return *static_cast<const std::string*>(f->address(const_cast<Component*>(&c)));
}

// The objective names in list order, read through the registered field (the list is private);
// an absent name reads as "".
std::vector<std::string> objectiveNames(const ObjectiveManager& m) {
  std::vector<std::string> names;
  const FieldInfo* f = m.type().field("objectives");
  // Each step yields null if the one before failed or the type is not a vector of records, so the
  // single test of `record` covers them all.
  const auto* list = f ? dynamic_cast<const VectorTypeBase*>(f->type) : nullptr;
  const auto* record = list ? dynamic_cast<const RecordTypeBase*>(&list->element()) : nullptr;
  if (!record) return names;
  const FieldInfo* name = nullptr;
  for (const FieldInfo& rf : record->fields())
    if (rf.name == "ObjectiveName" && rf.type == &typeOf<std::optional<std::string>>()) name = &rf;
  if (!name) return names;
  void* value = f->address(const_cast<ObjectiveManager*>(&m));
  // Two steps to each name: the list gives the address of the element, then the record's field
  // gives the address of the name within it.
  for (std::size_t i = 0; i < list->size(value); ++i)
    names.push_back(static_cast<const std::optional<std::string>*>(name->address(list->at(value, i)))->value_or(""));
  return names;
}

// The name a checkpoint reports to LevelManager.TaskCompleted when its action is done, if any.
const std::string* reportedName(const CheckPointSystem& cp) {
  // The pointer refers into `cp` and must not outlive it. Null means that no report is made; an
  // empty name still comes back as a non-null pointer.
  if (cp.checkPointType != CheckPoint::ObjectiveTask) return nullptr;
  switch (cp.objectiveTaskType) {
    case ObjectiveTaskType::None: return &cp.ObjectiveName;
    // These two end without a report when the vehicle fires them.
    case ObjectiveTaskType::PickORPlace:
    case ObjectiveTaskType::OnlyAnimation: return cp.trigger == Trigger::Player ? &cp.ObjectiveName : nullptr;
    case ObjectiveTaskType::CallAFunction: return cp.funcionname == "TaskOK" ? &cp.ObjectiveName : nullptr;
  }
  return nullptr;
}

void Checker::forEach(const Scene& scene, const std::function<void(const GameObject&)>& fn) const {
  for (auto& r : scene.roots) forEachObject(*r, fn);
}

// Also finds scenes the reader refused, so callers have to look at `ok` before relying on the
// objects.
const Scene* Checker::scene(std::string_view name) const {
  for (const Scene& s : scenes_)
    if (s.name == name) return &s;
  return nullptr;
}

std::string Checker::relative(const fs::path& file) const {
  std::error_code ec;
  // Both paths are made canonical first, because lexically_relative compares text alone:
  // "scenes/../levels/2.json" then comes out as "levels/2.json".
  fs::path base = fs::weakly_canonical(contentDir_, ec);
  fs::path full = fs::weakly_canonical(file, ec);
  fs::path rel = full.lexically_relative(base);
  // A file outside the content folder is shown by the path it was given with, not by a chain of
  // "..".
  if (rel.empty() || *rel.begin() == "..") return file.lexically_normal().string();
  return rel.generic_string();
}

void Checker::add(Finding::Severity severity, const Scene& scene, const GameObject& at, std::string message) {
  // An object can come from an included file; the finding then names that file, and the scene's
  // own only if the reader knows none.
  const fs::path* file = scene.reader->fileOf(at);
  report_.findings.push_back({severity, relative(file ? *file : scene.file), at.path(), std::move(message)});
}

void Checker::run(Engine& engine) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(contentDir_ / "scenes", ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  if (ec) {
    report_.findings.push_back({Finding::Severity::error, relative(contentDir_ / "scenes"), "",
                                "cannot list the scene folder: " + ec.message()});
    return;
  }
  // Directory order is unspecified; sorting keeps the findings in the same order from run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    Scene s;
    s.name = file.stem().string();
    s.file = file;
    // The reader stays with its scene, since later steps ask it for the files read and for the
    // file an object came from.
    s.reader = std::make_unique<SceneReader>(engine);
    s.roots = s.reader->readFile(file);
    s.ok = s.reader->errors().empty();
    for (auto& r : s.roots)
      if (r->keptOnLoad()) forEachObject(*r, [&](const GameObject& o) { keptTags_.insert(o.tag()); });
    scenes_.push_back(std::move(s));
  }
  report_.scenes = static_cast<int>(scenes_.size());
  std::set<fs::path> included;
  // A set of canonical paths counts a file once, however many scenes include it.
  for (const Scene& s : scenes_)
    for (const fs::path& f : s.reader->filesRead())
      if (f != s.file) included.insert(fs::weakly_canonical(f, ec));
  report_.includedFiles = static_cast<int>(included.size());

  // A separate loop, after all the loading, so that a check on one scene can already look up the
  // others and the complete set of kept tags.
  for (const Scene& s : scenes_) {
    if (!s.ok) {
      readerProblems(s);
      continue;
    }
    for (auto& [order, check] : registeredChecks().perScene) check(*this, s);
  }
  // These run even if some scenes were refused, so each has to test `ok` on the scenes it uses.
  for (auto& [order, check] : registeredChecks().whole) check(*this);
}

// ---- what the scene reader refuses ----

void Checker::readerProblems(const Scene& scene) {
  for (const SceneReader::Problem& p : scene.reader->problems()) {
    std::string message = p.object.empty() || p.where.empty() ? p.message : p.where + ": " + p.message;
    // Without an object, `where` serves as the path; with one, it goes in front of the message
    // instead.
    std::string path = p.object.empty() ? p.where : p.object;
    if (p.object.empty() && p.where.starts_with("/")) {  // a key of the file itself
      path.clear();
      message = p.where + ": " + p.message;
    }
    report_.findings.push_back({Finding::Severity::error, relative(p.file.empty() ? scene.file : p.file), path,
                                std::move(message)});
  }
}

}  // namespace ls::app::check

namespace ls::app {

namespace fs = std::filesystem;

int CheckReport::errorCount() const {
  return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return f.isError(); }));
}

int CheckReport::warningCount() const { return static_cast<int>(findings.size()) - errorCount(); }

CheckReport checkContent(const fs::path& contentDir) {
  CheckReport report;
  EngineConfig config;
  config.contentDir = contentDir;
  // Reading builds objects without waking them: nothing runs, and the settings store is never opened.
  config.dataDir = fs::temp_directory_path() / "lifesim-check-unused";
  Engine engine(config);
  // The Checker is a temporary: its scenes are destroyed at the end of this statement, while the
  // engine they were read with still exists.
  check::Checker(contentDir, report).run(engine);
  return report;
}

// Gives "file: path: warning: message"; an error has no such word, and an empty path is left out.
std::string formatFinding(const Finding& f) {
  std::string line = f.file + ": ";
  if (!f.path.empty()) line += f.path + ": ";
  if (!f.isError()) line += "warning: ";
  return line + f.message;
}

}  // namespace ls::app
