/*
 * Builds the objects of every scene file in a content folder and walks the resulting trees,
 * turning what breaks a rule into findings of a CheckReport. checkContent sets up the engine and
 * hands the report to a Checker, which fills it in place. Checker::run reads all scenes before it
 * checks the first one, because kept tags and level buttons reach across scenes. A scene with
 * reader errors gets just those errors listed, while the others go through the chain, child, tag
 * and objective checks. The level buttons and the unread level files come last, since they need
 * the whole set of scenes.
 */
#include "app/ContentCheck.h"

#include "checkpoints/CheckPointSystem.h"
#include "mission/Kart_EnterExitCar.h"
#include "mission/LevelManager.h"
#include "mission/ObjectiveManager.h"
#include "platform/ui/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneReader.h"
#include "progress/levelmanager.h"
#include "progress/lvl.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace ls::app {
namespace {

// ---- what the game's components look up by tag ----
//
// Taken from the components' code (engine().findWithTag and the tags that checkpoints compare
// against): checkpoints/CheckPointSystem.cpp, GarageDoorController.cpp, RaceDestination.cpp,
// Transponder.cpp, SimpleCheckpoint.cpp, ObjectiveComplete.cpp, ArrowPointer.cpp;
// mission/LevelManager.cpp (Level1), Kart_EnterExitPlayer.cpp, Kart_EnterExitCar.cpp,
// LevelStartCutscene.cpp; quiz/PZBCategoryGrid.cpp, PZBCategorySelector.cpp, PZBLoadLevel.cpp,
// PZBPlaySound.cpp, PZBToggleSound.cpp, PZBGameControllerAnswers.cpp. A component that looks a
// tag up only under a condition says so with `when` / `unlessSet`.
struct TagLookup {
  std::string_view component;  // registered type name
  std::string_view tag;        // the tag looked up; empty when `tagField` holds it
  std::string_view tagField;   // text field naming the tag (an empty text: no look-up)
  std::string_view needs;      // component taken from the tagged object; empty: the object itself
  std::string_view when;       // "field=value": only then is the tag looked up
  std::string_view unlessSet;  // reference field: the look-up happens only while it is empty
};

// Checker::tags uses the address of a row as part of its map key, so the table has to stay one
// static object whose rows do not move.
const std::vector<TagLookup>& tagLookups() {
  static const std::vector<TagLookup> table = {
      {"CheckPointSystem", "LevelManager", "", "LevelManager", "", ""},
      {"CheckPointSystem", "Player", "", "", "trigger=Player", ""},
      {"CheckPointSystem", "PlayerVehicle", "", "", "trigger=Vehicle", ""},
      {"GarageDoorController", "LevelManager", "", "LevelManager", "", ""},
      {"RaceDestination", "LevelManager", "", "LevelManager", "", ""},
      {"Transponder", "GameManager", "", "HUD_PopupManager", "", ""},
      {"Transponder", "Player", "", "", "", ""},
      {"SimpleCheckpoint", "GameManager", "", "", "", ""},
      {"ObjectiveComplete", "GameManager", "", "", "", ""},
      {"ArrowPointer", "CP", "", "", "", ""},
      {"Level1", "GameManager", "", "GameManager", "", ""},
      {"Kart_EnterExitPlayer", "GameManager", "", "GameManager", "", "gameManager"},
      {"Kart_EnterExitCar", "GameManager", "", "GameManager", "", ""},
      {"LevelStartCutscene", "Player", "", "", "UsePlayerTarget=true", ""},
      {"PZBCategoryGrid", "GameController", "", "", "", ""},
      {"PZBCategorySelector", "GameController", "", "", "", ""},
      {"PZBLoadLevel", "GameController", "", "", "", ""},
      {"PZBLoadLevel", "", "soundSourceTag", "", "", "soundSource"},
      {"PZBPlaySound", "", "soundSourceTag", "AudioSource", "", ""},
      {"PZBToggleSound", "", "soundObjectTag", "AudioSource", "", "soundObject"},
      {"PZBGameController", "", "soundSourceTag", "AudioSource", "", ""},
  };
  return table;
}

// Tags that components give their own object when they start, so no scene file holds them.
const std::map<std::string_view, std::string_view>& tagsGivenAtStart() {
  static const std::map<std::string_view, std::string_view> given = {{"CP", "CheckPointSystem"}};
  return given;
}

// Components that end their level themselves with GameManager.onSuccess (the quiz round and the
// level activities' mini-games): a level holding one may leave objectives unreported.
const std::set<std::string_view>& levelEnders() {
  // Matched by exact registered type name. A level holding one of these gets a warning instead of
  // an error for an objective that nothing reports.
  static const std::set<std::string_view> types = {"PZBGameController", "shapesQuiz",  "cat_teasing", "forcePT",
                                                   "collisionchase",    "progressexample", "Lvl4scr",
                                                   "Lvl6scr",           "Lvl7scr"};
  return types;
}

// The members of a checkpoint chain: the chain hands over to its parent's child 1.
bool isChainMember(const GameObject& o) {
  // One of these types on an object is enough for Checker::chains to treat its parent as a chain.
  for (const char* type : {"CheckPointSystem", "Transponder", "SimpleCheckpoint", "ObjectiveComplete"})
    if (o.getComponent(type)) return true;
  return false;
}

// Visits an object before its children and the children in index order, so "the first one found"
// in the checks means the first in scene order.
void forEachObject(const GameObject& o, const std::function<void(const GameObject&)>& fn) {
  fn(o);
  for (std::size_t i = 0; i < o.childCount(); ++i) forEachObject(*o.child(i), fn);
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Puts " and " before the last name and commas between the others: three names a, b, c read "a",
// "b" and "c". An empty list gives an empty text.
std::string joinQuoted(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += inQuotes(names[i]);
  }
  return out;
}

// A field's value as the checks compare it ("true", "Player", "null" for an empty reference).
std::string shownField(const Component& c, std::string_view field) {
  // An unregistered field reads as "", which equals neither a `when` value of the table nor
  // "null". A misspelt field name in a TagLookup row therefore switches that row off without a
  // message.
  const FieldInfo* f = c.type().field(field);
  if (!f) return "";
  // The const_cast is there because address() is given a mutable pointer; the value is just shown,
  // not changed.
  return f->type->show(f->address(const_cast<Component*>(&c)));
}

std::string textField(const Component& c, std::string_view field) {
  const FieldInfo* f = c.type().field(field);
  // A field of another type is treated like a missing one: the result is "", which Checker::tags
  // takes as "no look-up".
  if (!f || f->type != &typeOf<std::string>()) return "";
  return *static_cast<const std::string*>(f->address(const_cast<Component*>(&c)));
}

// The objective names in list order, read through the registered field (the list is private);
// an absent name reads as "".
std::vector<std::string> objectiveNames(const ObjectiveManager& m) {
  std::vector<std::string> names;
  const FieldInfo* f = m.type().field("objectives");
  // Goes down the registered types step by step: the field must be a vector, its element a record,
  // and the record must have an optional text called ObjectiveName. If one step does not match,
  // the list comes back empty and the level looks as if it had no objectives, so renaming a
  // registered field changes the findings of Checker::objectives.
  const auto* list = f ? dynamic_cast<const VectorTypeBase*>(f->type) : nullptr;
  const auto* record = list ? dynamic_cast<const RecordTypeBase*>(&list->element()) : nullptr;
  if (!record) return names;
  const FieldInfo* name = nullptr;
  for (const FieldInfo& rf : record->fields())
    if (rf.name == "ObjectiveName" && rf.type == &typeOf<std::optional<std::string>>()) name = &rf;
  if (!name) return names;
  void* value = f->address(const_cast<ObjectiveManager*>(&m));
  for (std::size_t i = 0; i < list->size(value); ++i)
    names.push_back(static_cast<const std::optional<std::string>*>(name->address(list->at(value, i)))->value_or(""));
  return names;
}

// The name a checkpoint reports to LevelManager.TaskCompleted when its action is done, if any.
const std::string* reportedName(const CheckPointSystem& cp) {
  // Null means that the checkpoint reports nothing. Otherwise the pointer leads into the component
  // itself, so it is valid as long as the scene's objects are.
  if (cp.checkPointType != CheckPoint::ObjectiveTask) return nullptr;
  switch (cp.objectiveTaskType) {
    case ObjectiveTaskType::None: return &cp.ObjectiveName;
    // These two end without a report when the vehicle fires them.
    case ObjectiveTaskType::PickORPlace:
    case ObjectiveTaskType::OnlyAnimation: return cp.trigger == Trigger::Player ? &cp.ObjectiveName : nullptr;
    // The function name decides here, whatever the trigger is: with any name but TaskOK the
    // objective counts as unreported by this checkpoint.
    case ObjectiveTaskType::CallAFunction: return cp.funcionname == "TaskOK" ? &cp.ObjectiveName : nullptr;
  }
  // Reached when the field holds a value outside the listed enumerators.
  return nullptr;
}

// One scene file as read. The reader is kept with the objects because Checker::add asks it later
// which file an object came from.
struct Scene {
  std::string name;  // "1", "levelselecion", ...
  fs::path file;
  std::unique_ptr<SceneReader> reader;
  std::vector<std::unique_ptr<GameObject>> roots;
  bool ok = false;
};

// Runs once over one content folder. It writes into the caller's report through a reference, so
// the report has to outlive it.
class Checker {
 public:
  Checker(fs::path contentDir, CheckReport& report) : contentDir_(std::move(contentDir)), report_(report) {}

  void run(Engine& engine);

 private:
  // reporting
  [[nodiscard]] std::string relative(const fs::path& file) const;
  void add(Finding::Severity severity, const Scene& scene, const GameObject& at, std::string message);
  void error(const Scene& scene, const GameObject& at, std::string message) {
    add(Finding::Severity::error, scene, at, std::move(message));
  }
  void warning(const Scene& scene, const GameObject& at, std::string message) {
    add(Finding::Severity::warning, scene, at, std::move(message));
  }

  // the checks
  void readerProblems(const Scene& scene);
  void chains(const Scene& scene);
  void checkpointChildren(const Scene& scene);
  void tags(const Scene& scene);
  void objectives(const Scene& scene);
  void levelButtons();
  void unreadLevelFiles();

  // Walks the roots in the order the reader returned them, each with its whole subtree, inactive
  // objects included.
  void forEach(const Scene& scene, const std::function<void(const GameObject&)>& fn) const {
    for (auto& r : scene.roots) forEachObject(*r, fn);
  }

  fs::path contentDir_;
  CheckReport& report_;
  std::vector<Scene> scenes_;
  std::set<std::string> keptTags_;  // tags of objects kept across scene loads: every scene sees them
};

std::string Checker::relative(const fs::path& file) const {
  std::error_code ec;
  // Both paths are made canonical first, so that a link or a ".." inside one of them does not hide
  // that the file lies in the content folder. The weak form also accepts paths that do not exist,
  // such as a missing scenes folder.
  fs::path base = fs::weakly_canonical(contentDir_, ec);
  fs::path full = fs::weakly_canonical(file, ec);
  fs::path rel = full.lexically_relative(base);
  // A relative path that is empty or starts with ".." means the file is not below the content
  // folder, and then its own path is shown. The empty test has to come first, because an empty
  // path has no first element to look at. For content/scenes/1.json below content the result is
  // scenes/1.json.
  if (rel.empty() || *rel.begin() == "..") return file.lexically_normal().string();
  return rel.generic_string();
}

void Checker::add(Finding::Severity severity, const Scene& scene, const GameObject& at, std::string message) {
  // An object may come from an included level file, and the finding should name the file that the
  // designer has to edit. The scene file is the fallback when the reader knows no other.
  const fs::path* file = scene.reader->fileOf(at);
  report_.findings.push_back({severity, relative(file ? *file : scene.file), at.path(), std::move(message)});
}

void Checker::run(Engine& engine) {
  std::vector<fs::path> files;
  std::error_code ec;
  // With an error code the iterator does not throw when the folder cannot be opened; it becomes an
  // end iterator, so the loop body is skipped and the test below reports the reason.
  for (const auto& e : fs::directory_iterator(contentDir_ / "scenes", ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  if (ec) {
    report_.findings.push_back({Finding::Severity::error, relative(contentDir_ / "scenes"), "",
                                "cannot list the scene folder: " + ec.message()});
    return;
  }
  // A directory is listed in no fixed order; sorting keeps the report the same from run to run.
  // The order is that of text, so 10.json comes before 2.json.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    Scene s;
    s.name = file.stem().string();
    s.file = file;
    s.reader = std::make_unique<SceneReader>(engine);
    s.roots = s.reader->readFile(file);
    s.ok = s.reader->errors().empty();
    // Gathers the tags of whole kept subtrees while reading. This must be finished before the
    // first call of tags(), because a scene early in the order may rely on an object kept by a
    // later one.
    for (auto& r : s.roots)
      if (r->keptOnLoad()) forEachObject(*r, [&](const GameObject& o) { keptTags_.insert(o.tag()); });
    scenes_.push_back(std::move(s));
  }
  report_.scenes = static_cast<int>(scenes_.size());
  // Holds canonical paths, so a level file included by two scenes counts once. A scene's own file
  // is left out.
  std::set<fs::path> included;
  for (const Scene& s : scenes_)
    for (const fs::path& f : s.reader->filesRead())
      if (f != s.file) included.insert(fs::weakly_canonical(f, ec));
  report_.includedFiles = static_cast<int>(included.size());

  for (const Scene& s : scenes_) {
    // The tree of a refused scene may be incomplete, and the other checks would then report things
    // that are missing only because reading failed.
    if (!s.ok) {
      readerProblems(s);
      continue;
    }
    chains(s);
    checkpointChildren(s);
    tags(s);
    objectives(s);
  }
  levelButtons();
  unreadLevelFiles();
}

// ---- what the scene reader refuses ----

void Checker::readerProblems(const Scene& scene) {
  for (const SceneReader::Problem& p : scene.reader->problems()) {
    // With both an object and a place, the object becomes the path and the place goes in front of
    // the message. With a place alone, the place becomes the path, as with "line L, column C" for
    // a file that cannot be parsed.
    std::string message = p.object.empty() || p.where.empty() ? p.message : p.where + ": " + p.message;
    std::string path = p.object.empty() ? p.where : p.object;
    if (p.object.empty() && p.where.starts_with("/")) {  // a key of the file itself
      path.clear();
      message = p.where + ": " + p.message;
    }
    report_.findings.push_back({Finding::Severity::error, relative(p.file.empty() ? scene.file : p.file), path,
                                std::move(message)});
  }
}

// ---- checkpoint chains: exactly the first child active at the start ----

void Checker::chains(const Scene& scene) {
  // The vector keeps the chains in scene order for the report, while the set only removes repeats:
  // a parent with five checkpoints is checked once. A chain member without a parent belongs to no
  // chain here.
  std::vector<const GameObject*> parents;
  std::set<const GameObject*> seen;
  forEach(scene, [&](const GameObject& o) {
    if (o.parent() && isChainMember(o) && seen.insert(o.parent()).second) parents.push_back(o.parent());
  });
  for (const GameObject* chain : parents) {
    // There is a child 0, because each parent in the list was found through one of its children.
    const GameObject* first = chain->child(0);
    if (!first->activeSelf())
      error(scene, *first,
            "the first checkpoint of the chain " + inQuotes(chain->path()) +
                " is inactive: at the start of a level the first child of a chain is the one active checkpoint");
    // Looks at all later children, also at those without a chain component. It is the object's own
    // flag that counts, not whether an ancestor is inactive.
    for (std::size_t i = 1; i < chain->childCount(); ++i) {
      const GameObject* c = chain->child(i);
      if (c->activeSelf())
        error(scene, *c,
              "child " + std::to_string(i) + " of the chain " + inQuotes(chain->path()) +
                  " is active at the start: only the first child " + inQuotes(first->name()) +
                  " may be; set \"active\": false (its predecessor switches it on)");
    }
  }
}

// ---- ObjectiveTask and Dialogue checkpoints act on their child 0 ----

void Checker::checkpointChildren(const Scene& scene) {
  forEach(scene, [&](const GameObject& o) {
    for (const CheckPointSystem* cp : o.getComponents<CheckPointSystem>()) {
      // Any child will do, since the actions concerned take the first one whatever it is.
      // Checkpoints of other types pass without a child.
      if (o.childCount() > 0) continue;
      if (cp->checkPointType == CheckPoint::ObjectiveTask)
        error(scene, o,
              "ObjectiveTask checkpoint without a child 0: its action removes its first child when it starts; add "
              "one (a marker)");
      else if (cp->checkPointType == CheckPoint::Dialogue)
        error(scene, o,
              "Dialogue checkpoint without a child 0: its action switches its first child off when it starts; add "
              "one (a marker)");
    }
  });
}

// ---- tags that components look up ----

void Checker::tags(const Scene& scene) {
  // Several objects may carry the same tag, and a row with `needs` has to try each of them, so one
  // object per tag would not be enough.
  std::multimap<std::string, const GameObject*> tagged;  // tag -> objects carrying it
  std::set<std::string> componentTypes;
  forEach(scene, [&](const GameObject& o) {
    tagged.emplace(o.tag(), &o);
    for (auto& c : o.components()) componentTypes.insert(c->type().name);
  });
  // Tells whether a look-up would succeed: by a kept object, by a tag given at start, or by an
  // object of this scene. One tagged object with the needed component is enough, even if others
  // with the same tag lack it.
  auto present = [&](const std::string& tag, std::string_view needs) {
    // keptTags_ stores just the tag text and not the components, so it can answer only for rows
    // that need no component.
    if (keptTags_.count(tag) && needs.empty()) return true;
    // The tag CP, for example, counts as present as soon as the scene holds a CheckPointSystem,
    // although no object is written with that tag.
    if (auto g = tagsGivenAtStart().find(tag); g != tagsGivenAtStart().end() && componentTypes.count(std::string(g->second)))
      return true;
    auto [from, to] = tagged.equal_range(tag);
    for (auto it = from; it != to; ++it)
      if (needs.empty() || it->second->getComponent(needs)) return true;
    return false;
  };

  struct Missing {
    const GameObject* first;
    int more = 0;
    std::string message;
  };
  // Groups equal failures by table row and tag, so that many copies of one component give one
  // finding. Three Transponders without a "Player" object lead to one error at the first of them,
  // ending in "(and 2 more Transponder)".
  std::map<std::pair<const TagLookup*, std::string>, Missing> missing;
  // The map sorts by row address and tag; this list remembers the order in which the failures
  // turned up in the scene.
  std::vector<std::pair<const TagLookup*, std::string>> order;
  forEach(scene, [&](const GameObject& o) {
    for (auto& comp : o.components()) {
      const Component& c = *comp;
      for (const TagLookup& l : tagLookups()) {
        if (c.type().name != l.component) continue;
        if (!l.when.empty()) {
          // Splits the condition at the equals sign: "trigger=Player" compares the field trigger
          // with the text Player. A non-empty `when` has to contain that sign.
          auto eq = l.when.find('=');
          if (shownField(c, l.when.substr(0, eq)) != l.when.substr(eq + 1)) continue;
        }
        // Anything but "null" means that the reference is already set in the scene, so the
        // component does not search for the tag.
        if (!l.unlessSet.empty() && shownField(c, l.unlessSet) != "null") continue;
        std::string tag = l.tagField.empty() ? std::string(l.tag) : textField(c, l.tagField);
        if (tag.empty() || present(tag, l.needs)) continue;
        auto key = std::make_pair(&l, tag);
        auto it = missing.find(key);
        if (it != missing.end()) {
          ++it->second.more;
          continue;
        }
        std::string what = l.tagField.empty() ? "" : " (its " + std::string(l.tagField) + ")";
        std::string message;
        // Keeps two mistakes apart: the tagged object exists but lacks the component, or no object
        // of the scene has the tag at all.
        if (!l.needs.empty() && tagged.count(tag))
          message = std::string(l.component) + " takes the " + std::string(l.needs) + " of the object tagged " +
                    inQuotes(tag) + what + ", and no object of scene " + inQuotes(scene.name) +
                    " with that tag carries one";
        else
          message = std::string(l.component) + " looks up the object tagged " + inQuotes(tag) + what +
                    (l.needs.empty() ? "" : " for its " + std::string(l.needs)) + ", and no object of scene " +
                    inQuotes(scene.name) + " has that tag";
        missing.emplace(key, Missing{&o, 0, std::move(message)});
        order.push_back(key);
      }
    }
  });
  // Reported after the walk, because the number of further cases is known only then.
  for (auto& key : order) {
    const Missing& m = missing.at(key);
    std::string message = m.message;
    if (m.more > 0) message += " (and " + std::to_string(m.more) + " more " + std::string(key.first->component) + ")";
    error(scene, *m.first, message);
  }
}

// ---- objectives and the names reported to the level ----

void Checker::objectives(const Scene& scene) {
  // What the later steps need to know about one LevelManager and the objects below it.
  struct Level {
    const GameObject* root = nullptr;
    const ObjectiveManager* manager = nullptr;
    std::vector<std::string> names;  // the objectives in order; an absent name reads as ""
    bool hasCheckpoints = false;
    std::vector<std::string> endedBy;  // components that end the level themselves
  };
  std::vector<Level> levels;
  std::map<const GameObject*, std::size_t> levelAt;  // level root -> index in `levels`
  forEach(scene, [&](const GameObject& o) {
    const auto* lm = o.getComponent<LevelManager>();
    if (!lm) return;
    Level level;
    level.root = &o;
    level.manager = lm->objectiveManager ? lm->objectiveManager.get() : nullptr;
    // Without a manager there are no names to compare, so the level gets this one error and is not
    // added to `levels`. Objects below it then belong to the next level further up, or to none.
    if (!level.manager) {
      error(scene, o,
            "LevelManager without an objectiveManager: set it to the level's ObjectiveManager (\".\" when it sits on "
            "the level root)");
      return;
    }
    level.names = objectiveNames(*level.manager);
    // Stores an index and not a pointer, because the vector may move its elements while it grows.
    // Pointers from levelOf are taken only after this walk has ended.
    levelAt[&o] = levels.size();
    levels.push_back(std::move(level));
  });
  if (levels.empty()) return;
  // Finds the nearest level at or above an object. Null means that the object lies outside the
  // levels, as a vehicle shared by them does.
  auto levelOf = [&](const GameObject& o) -> Level* {
    for (const GameObject* p = &o; p; p = p->parent())
      if (auto it = levelAt.find(p); it != levelAt.end()) return &levels[it->second];
    return nullptr;
  };

  enum class From { checkpoint, vehicle, button };
  struct Report {
    std::string name;
    const GameObject* from;
    Level* level;  // nullptr: reported to whichever level plays (a shared vehicle)
    From kind;
  };
  std::vector<Report> reports;
  std::vector<std::string> vehicleNames;
  forEach(scene, [&](const GameObject& o) {
    Level* level = levelOf(o);
    for (auto& comp : o.components()) {
      const std::string& type = comp->type().name;
      if (level && levelEnders().count(type)) level->endedBy.push_back(type);
    }
    for (const CheckPointSystem* cp : o.getComponents<CheckPointSystem>()) {
      if (level) level->hasCheckpoints = true;
      if (const std::string* name = reportedName(*cp)) {
        reports.push_back({*name, &o, level, From::checkpoint});
      } else if (cp->checkPointType == CheckPoint::ObjectiveTask && cp->trigger == Trigger::Vehicle &&
                 (cp->objectiveTaskType == ObjectiveTaskType::PickORPlace ||
                  cp->objectiveTaskType == ObjectiveTaskType::OnlyAnimation)) {
        warning(scene, o,
                "this ObjectiveTask checkpoint is fired by the vehicle, so it never reports " +
                    inQuotes(cp->ObjectiveName) + ": a PickORPlace or OnlyAnimation task needs the walking player");
      }
    }
    for (const Kart_EnterExitCar* car : o.getComponents<Kart_EnterExitCar>())
      for (const std::string* name : {&car->sitInObjectiveName, &car->GetOutObjectiveName}) {
        // Both names of a car are recorded, for getting in and for getting out. They can satisfy
        // an objective below, but are not themselves required to match one.
        reports.push_back({*name, &o, level, From::vehicle});
        vehicleNames.push_back(*name);
      }
    for (const Button* b : o.getComponents<Button>())
      for (const ButtonBinding& bind : b->onClick) {
        const std::string* arg = bind.arg.as<std::string>();
        // Counts a binding only if it calls LevelManager.TaskCompleted with a text argument on a
        // target that is set.
        if (bind.op != "TaskCompleted" || bind.component != "LevelManager" || !arg || !bind.target) continue;
        // The level is that of the binding's target, not of the button, which may sit in a menu
        // outside the level.
        reports.push_back({*arg, &o, levelOf(*bind.target.get()), From::button});
      }
  });

  // A name that its level does not list is ignored by LevelManager.
  for (const Report& r : reports) {
    if (r.kind == From::vehicle) continue;  // a level makes getting in or out an objective only if it likes
    if (r.level) {
      const auto& names = r.level->names;
      if (std::find(names.begin(), names.end(), r.name) != names.end()) continue;
      error(scene, *r.from,
            "reports " + inQuotes(r.name) + ", which no objective of its level " + inQuotes(r.level->root->path()) +
                " is named" + (names.empty() ? " (it has none)" : " (its objectives: " + joinQuoted(names) + ")"));
    } else {
      // Without a level of its own, the report may reach any level of the scene, so a match in one
      // of them is enough.
      bool anywhere = std::any_of(levels.begin(), levels.end(), [&](const Level& l) {
        return std::find(l.names.begin(), l.names.end(), r.name) != l.names.end();
      });
      if (!anywhere)
        error(scene, *r.from, "reports " + inQuotes(r.name) + ", which no objective of any level of this scene is named");
    }
  }

  // Each objective needs something in its level, or shared by all levels, that reports its name.
  for (Level& level : levels) {
    std::vector<std::string> unreported;
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < level.names.size(); ++i) {
      bool reported = std::any_of(reports.begin(), reports.end(), [&](const Report& r) {
        // A report without a level counts for each level, so a shared vehicle can cover the same
        // objective name in several of them.
        return (r.level == &level || r.level == nullptr) && r.name == level.names[i];
      });
      if (!reported) {
        unreported.push_back(level.names[i]);
        indices.push_back(i);
      }
    }
    if (unreported.empty()) continue;
    const GameObject& at = level.manager->gameObject();
    // A level without checkpoints is taken as not built yet: one warning names all its open
    // objectives instead of one error for each.
    if (!level.hasCheckpoints) {
      warning(scene, at,
              "level " + inQuotes(level.root->name()) + " has no checkpoints yet: nothing reports its objective" +
                  (unreported.size() > 1 ? "s " : " ") + joinQuoted(unreported));
      continue;
    }
    std::string vehicle = vehicleNames.empty() ? "no vehicle reports it"
                                               : "the vehicle reports only " + joinQuoted(vehicleNames);
    for (std::size_t k = 0; k < unreported.size(); ++k) {
      // Counts from 0, so "objective 0" is the first entry of the list.
      std::string message = "objective " + std::to_string(indices[k]) + " " + inQuotes(unreported[k]) +
                            " is reported by nothing in level " + inQuotes(level.root->name()) +
                            ": no checkpoint reports that name and " + vehicle;
      if (!level.endedBy.empty())
        warning(scene, at, message + "; the level's " + level.endedBy.front() + " may end it instead");
      else
        error(scene, at, message);
    }
  }

  // Objectives count only in list order, so a chain that reports a later one first stalls there.
  std::map<const GameObject*, std::vector<const Report*>> byChain;
  // Vehicles and buttons have no place in a chain and are left out. The stored pointers lead into
  // `reports`, which must not grow from here on.
  for (const Report& r : reports)
    if (r.kind == From::checkpoint && r.level && r.from->parent()) byChain[r.from->parent()].push_back(&r);
  for (auto& [chain, list] : byChain) {
    std::sort(list.begin(), list.end(),
              [](const Report* a, const Report* b) { return a->from->siblingIndex() < b->from->siblingIndex(); });
    // Follows the chain through the objective list. With objectives A, B, C and a chain that
    // reports B and then A, B is found at index 1 and next becomes 2; the search for A starts at
    // C, fails, and leads to the warning.
    std::size_t next = 0;  // the first objective the next report may complete
    for (const Report* r : list) {
      const auto& names = r->level->names;
      // The limit matters when siblings belong to different levels: `next` may come from a longer
      // list than the one searched now, and the start must not pass its end.
      auto it = std::find(names.begin() + static_cast<std::ptrdiff_t>(std::min(next, names.size())), names.end(), r->name);
      if (it != names.end()) {
        next = static_cast<std::size_t>(it - names.begin()) + 1;
        continue;
      }
      // A name missing from the whole list has already been reported as an error above, so only
      // names that come too late are handled here.
      if (std::find(names.begin(), names.end(), r->name) != names.end())
        warning(scene, *r->from,
                "reports " + inQuotes(r->name) + " after a checkpoint earlier in the chain reported a later objective: " +
                    "objectives are completed only in their list order, so this report would be ignored");
    }
  }
}

// ---- level buttons and level roots ----

void Checker::levelButtons() {
  auto find = [&](std::string_view name) -> const Scene* {
    for (const Scene& s : scenes_)
      if (s.name == name) return &s;
    return nullptr;
  };
  const Scene* selection = find("levelselecion");
  const Scene* game = find("1");
  // Gives up quietly when there is no selection scene or when one of the two was refused, since
  // readerProblems has listed the reasons. A game scene that does not exist goes on, because the
  // buttons are then reported.
  if (!selection || !selection->ok || (game && !game->ok)) return;
  const lvl* roots = nullptr;
  if (game)
    for (auto& r : game->roots)
      forEachObject(*r, [&](const GameObject& o) {
        // Keeps the first lvl in scene order; later ones are not looked at.
        if (!roots) roots = o.getComponent<lvl>();
      });

  // Takes the first setupLevel binding that has a whole number as argument. No such binding gives
  // an empty result, not level 0.
  auto levelOfButton = [](const GameObject& o) -> std::optional<int> {
    for (const Button* b : o.getComponents<Button>())
      for (const ButtonBinding& bind : b->onClick) {
        if (bind.component != "levelmanager" || bind.op != "setupLevel") continue;
        if (const int* n = bind.arg.as<int>()) return *n;
      }
    return std::nullopt;
  };

  for (auto& r : selection->roots)
    forEachObject(*r, [&](const GameObject& o) {
      std::optional<int> n = levelOfButton(o);
      if (!n) return;
      std::string level = "level " + std::to_string(*n);
      // The order of the tests matters. Numbers below 1 must be gone before the conversion to an
      // unsigned size and the "- 1" for the index. With two entries in lvls, button 3 fails the
      // size test, while button 2 looks at entry 1.
      if (*n < 1) {
        error(*selection, o, "level button selects " + level + ": level numbers start at 1");
      } else if (!game) {
        error(*selection, o, "level button for " + level + ", but there is no game scene \"1\" with its level roots");
      } else if (!roots) {
        error(*selection, o, "level button for " + level + ", but the game scene \"1\" has no lvl with level roots");
      } else if (static_cast<std::size_t>(*n) > roots->lvls.size()) {
        error(*selection, o,
              "level button for " + level + " has no level root: lvl on " + inQuotes(roots->gameObject().path()) +
                  " in scene \"1\" lists only " + std::to_string(roots->lvls.size()) + " in lvls");
      } else if (!roots->lvls[static_cast<std::size_t>(*n) - 1]) {
        error(*selection, o,
              "level button for " + level + " has no level root: entry " + std::to_string(*n - 1) + " of lvls on " +
                  inQuotes(roots->gameObject().path()) + " in scene \"1\" is null");
      }
    });

  // A button's place in the container decides its icon and its lock; its binding, what it selects.
  for (auto& r : selection->roots)
    forEachObject(*r, [&](const GameObject& o) {
      const auto* manager = o.getComponent<levelmanager>();
      if (!manager || !manager->container) return;
      const GameObject& container = *manager->container;
      for (std::size_t i = 0; i < container.childCount(); ++i) {
        const GameObject& button = *container.child(i);
        std::optional<int> n = levelOfButton(button);
        // Positions count from 0 and levels from 1, so the child at position 0 shows level 1 and
        // should select level 1.
        int shown = static_cast<int>(i) + 1;
        if (!n)
          warning(*selection, button,
                  "level button at position " + std::to_string(i) + " shows level " + std::to_string(shown) +
                      " but is bound to no levelmanager.setupLevel, so pressing it selects nothing");
        else if (*n != shown)
          warning(*selection, button,
                  "level button at position " + std::to_string(i) + " shows level " + std::to_string(shown) +
                      " (its icon and lock) but selects level " + std::to_string(*n));
      }
    });
}

// ---- level files that no scene includes ----

void Checker::unreadLevelFiles() {
  std::set<fs::path> read;
  std::error_code ec;
  for (const Scene& s : scenes_) {
    if (!s.ok) return;  // a refused scene may not have reached its includes
    for (const fs::path& f : s.reader->filesRead()) read.insert(fs::weakly_canonical(f, ec));
  }
  std::vector<fs::path> levels;
  // If the folder cannot be opened the loop has no entries, and a content folder without levels
  // gives no finding. Subfolders are not entered.
  for (const auto& e : fs::directory_iterator(contentDir_ / "levels", ec))
    if (e.path().extension() == ".json") levels.push_back(e.path());
  std::sort(levels.begin(), levels.end());
  for (const fs::path& f : levels)
    if (!read.count(fs::weakly_canonical(f, ec)))
      report_.findings.push_back({Finding::Severity::warning, relative(f), "",
                                  "no scene includes this file, so the game never reads it"});
}

}  // namespace

int CheckReport::errorCount() const {
  return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return f.isError(); }));
}

// Works because there are just two severities: what is not an error is a warning.
int CheckReport::warningCount() const { return static_cast<int>(findings.size()) - errorCount(); }

CheckReport checkContent(const fs::path& contentDir) {
  CheckReport report;
  EngineConfig config;
  config.contentDir = contentDir;
  // Reading builds objects without waking them: nothing runs, and the settings store is never opened.
  config.dataDir = fs::temp_directory_path() / "lifesim-check-unused";
  Engine engine(config);
  // The temporary Checker, with the scenes and objects it holds, is gone at the end of this
  // statement and thus before the engine they were built with.
  Checker(contentDir, report).run(engine);
  return report;
}

std::string formatFinding(const Finding& f) {
  // Joins the parts with ": " and leaves out an empty path. A warning at object Toy in
  // levels/a.json reads "levels/a.json: Toy: warning: ..."; an error has no label of its own.
  std::string line = f.file + ": ";
  if (!f.path.empty()) line += f.path + ": ";
  if (!f.isError()) line += "warning: ";
  return line + f.message;
}

}  // namespace ls::app
