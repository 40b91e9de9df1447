#include "app/check/Checker.h"

#include <map>

namespace ls::app::check {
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

// ---- tags that components look up ----

void taggedObjectsPresent(Checker& ck, const Scene& scene) {
  std::multimap<std::string, const GameObject*> tagged;  // tag -> objects carrying it
  std::set<std::string> componentTypes;
  ck.forEach(scene, [&](const GameObject& o) {
    tagged.emplace(o.tag(), &o);
    for (auto& c : o.components()) componentTypes.insert(c->type().name);
  });
  auto present = [&](const std::string& tag, std::string_view needs) {
    if (ck.keptTags().count(tag) && needs.empty()) return true;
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
  std::map<std::pair<const TagLookup*, std::string>, Missing> missing;
  std::vector<std::pair<const TagLookup*, std::string>> order;
  ck.forEach(scene, [&](const GameObject& o) {
    for (auto& comp : o.components()) {
      const Component& c = *comp;
      for (const TagLookup& l : tagLookups()) {
        if (c.type().name != l.component) continue;
        if (!l.when.empty()) {
          auto eq = l.when.find('=');
          if (shownField(c, l.when.substr(0, eq)) != l.when.substr(eq + 1)) continue;
        }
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
  for (auto& key : order) {
    const Missing& m = missing.at(key);
    std::string message = m.message;
    if (m.more > 0) message += " (and " + std::to_string(m.more) + " more " + std::string(key.first->component) + ")";
    ck.error(scene, *m.first, message);
  }
}

}  // namespace

LIFESIM_SCENE_CHECK(30, taggedObjectsPresent);

}  // namespace ls::app::check
