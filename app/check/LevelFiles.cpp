/*
 * Compares what the level selection offers with what the game scene and the level files hold. One
 * check takes the level number out of each button's click binding and looks for its root in the
 * lvl list of scene "1", then compares that number with the button's place in the container. The
 * other looks for files in the levels folder that no scene has read. Both run once, after all
 * scenes are loaded, and stop without a finding when a scene they depend on was refused, as its
 * reader problems are already in the report.
 */
#include "app/check/Checker.h"
#include "platform/ui/Button.h"
#include "progress/levelmanager.h"
#include "progress/lvl.h"

#include <algorithm>
#include <optional>

namespace ls::app::check {
namespace {

// ---- level buttons and level roots ----

void levelButtonsHaveRoots(Checker& ck) {
  auto find = [&](std::string_view name) -> const Scene* {
    for (const Scene& s : ck.scenes())
      if (s.name == name) return &s;
    return nullptr;
  };
  const Scene* selection = find("levelselecion");
  const Scene* game = find("1");
  // A game scene that is absent does not end the check here: each level button then gets its own
  // error below.
  if (!selection || !selection->ok || (game && !game->ok)) return;
  const lvl* roots = nullptr;
  if (game)
    for (auto& r : game->roots)
      forEachObject(*r, [&](const GameObject& o) {
        // The first lvl met, parents before children, is the one used; later ones are ignored.
        if (!roots) roots = o.getComponent<lvl>();
      });

  // Gives the number from the first click binding to levelmanager.setupLevel that carries an int.
  // Bindings with another kind of argument are passed over, and nullopt means that the object
  // selects no level.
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
      // Tested first, because the branches below cast the number to an unsigned type and use it
      // minus 1 as an index.
      if (*n < 1) {
        ck.error(*selection, o, "level button selects " + level + ": level numbers start at 1");
      } else if (!game) {
        ck.error(*selection, o, "level button for " + level + ", but there is no game scene \"1\" with its level roots");
      } else if (!roots) {
        // Levels count from 1 and entries from 0: with three entries, level 3 uses entry 2, while
        // level 4 is past the end and is caught before the entry is read.
        ck.error(*selection, o, "level button for " + level + ", but the game scene \"1\" has no lvl with level roots");
      } else if (static_cast<std::size_t>(*n) > roots->lvls.size()) {
        ck.error(*selection, o,
              "level button for " + level + " has no level root: lvl on " + inQuotes(roots->gameObject().path()) +
                  " in scene \"1\" lists only " + std::to_string(roots->lvls.size()) + " in lvls");
      } else if (!roots->lvls[static_cast<std::size_t>(*n) - 1]) {
        ck.error(*selection, o,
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
      // Only the container's direct children count, and only Buttons on the child itself. The
      // child at position 2 shows level 3, so a binding to level 2 there gives a warning.
      for (std::size_t i = 0; i < container.childCount(); ++i) {
        const GameObject& button = *container.child(i);
        std::optional<int> n = levelOfButton(button);
        int shown = static_cast<int>(i) + 1;
        if (!n)
          ck.warning(*selection, button,
                  "level button at position " + std::to_string(i) + " shows level " + std::to_string(shown) +
                      " but is bound to no levelmanager.setupLevel, so pressing it selects nothing");
        else if (*n != shown)
          ck.warning(*selection, button,
                  "level button at position " + std::to_string(i) + " shows level " + std::to_string(shown) +
                      " (its icon and lock) but selects level " + std::to_string(*n));
      }
    });
}

// ---- level files that no scene includes ----

void everyLevelFileRead(Checker& ck) {
  // Canonical paths on both sides let a file match however the include spelled its path.
  std::set<fs::path> read;
  std::error_code ec;
  for (const Scene& s : ck.scenes()) {
    if (!s.ok) return;  // a refused scene may not have reached its includes
    for (const fs::path& f : s.reader->filesRead()) read.insert(fs::weakly_canonical(f, ec));
  }
  std::vector<fs::path> levels;
  // Files in subfolders are not looked at. If the folder cannot be opened, the error code keeps
  // this from throwing and the list stays empty, so nothing is reported.
  for (const auto& e : fs::directory_iterator(ck.contentDir() / "levels", ec))
    if (e.path().extension() == ".json") levels.push_back(e.path());
  std::sort(levels.begin(), levels.end());
  for (const fs::path& f : levels)
    if (!read.count(fs::weakly_canonical(f, ec)))
      ck.report().findings.push_back({Finding::Severity::warning, ck.relative(f), "",
                                  "no scene includes this file, so the game never reads it"});
}

}  // namespace

// The numbers set the order among the whole-content checks only; per-scene checks have a list of
// their own and run earlier.
LIFESIM_CONTENT_CHECK(10, levelButtonsHaveRoots);
LIFESIM_CONTENT_CHECK(20, everyLevelFileRead);

}  // namespace ls::app::check
