// lifesim play: start the game at "Menu" with the player's progress; --autoplay lets the bot play.
#include "app/Autoplay.h"
#include "app/Commands.h"
#include "app/OptionChecks.h"
#include "app/WindowFrontEnd.h"
#include "app/reload/ReloadSettings.h"
#include "app/replay/PlayRecording.h"
#include "platform/services/SettingsStore.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <sstream>

namespace ls::app {

namespace {

// The window opens unless the bot plays headless; a build without it says so plainly.
int playInWindow(const WindowRequest& w) {
  if (WindowFrontEnd frontEnd = windowFrontEnd()) return frontEnd(w);
  std::cout << "lifesim play: this build has no window to play in; add --autoplay to watch the bot play headless.\n";
  return 2;
}

}  // namespace

void tellIfProgressCannotBeSaved(SettingsStore& store) {
  if (!store.saving())
    std::cerr << "lifesim: your progress cannot be saved; the game goes on and keeps it for this run only.\n  "
              << store.problem() << "\n";
}

bool tellLostProgress(SettingsStore& store) {
  if (store.failedWrites() == 0) return false;
  std::cerr << "lifesim: " << store.failedWrites() << " change(s) to your progress could not be saved.\n  "
            << store.problem() << "\n";
  return true;
}

int play(const PlayOptions& o) {
  RunnerOptions ro;
  ro.contentDir = o.content.empty() ? defaultContentDir() : o.content;
  if (!o.newGame) ro.dataDir = o.dataDir.empty() ? defaultDataDir() : std::filesystem::path(o.dataDir);
  ro.seed = o.seed;
  ro.verbose = o.verbose;
  Runner run(ro);
  // Told once, before the first level, so that the player knows the run will not be kept.
  SettingsStore& store = run.engine().settings();
  tellIfProgressCannotBeSaved(store);
  if (o.newGame)
    std::cout << "lifesim: the bot plays a new game (progress kept in " << run.dataDir().string()
              << " for this run)\n\n";
  Autoplay bot(run, std::cout);
  std::optional<int> level;
  if (o.level > 0) level = o.level;
  AutoplayReport r = bot.play(level);
  if (tellLostProgress(store)) return 3;
  return r.allComplete() ? 0 : 1;
}

namespace {

const CommandRegistration playCommand("play", "Start the game at the menu with the player's progress", [](CLI::App& sub) {
  auto w = std::make_shared<WindowRequest>();
  auto size = std::make_shared<std::string>();
  PlayOptions* o = &w->play;
  // The game's twelve levels.
  sub.add_option("--level", o->level, "Play only this level (it must be unlocked)")->check(wholeNumberFromTo(1, 12));
  sub.add_flag("--autoplay", o->autoplay, "Let the bot play, as a person would");
  sub.add_option("--data-dir", o->dataDir, "The player's data folder (default: the usual one)")->check(folderName());
  sub.add_option("--content", o->content, "Content folder (default: the project's content/)");
  sub.add_option("--seed", o->seed, "Seed of the random source");
  sub.add_flag("--verbose", o->verbose, "Print the game's log as it goes");
  sub.add_option("--screenshot", w->screenshot, "Write a PNG of the window after --after seconds of game time, then exit");
  sub.add_option("--after", w->after, "Seconds of game time before the screenshot (fixed frames)")->check(CLI::NonNegativeNumber);
  sub.add_option("--size", *size, "Window size WxH (default 1280x720)");
  sub.add_option("--speed", w->speed, "With --autoplay --window: play N times faster than real time (default 1)")
      ->check(CLI::Range(1, 100));
  sub.add_option("--scene", w->scene, "Open the window at this scene instead of the menu (Loading, select_map, ...)");
  // Recording and replaying (app/replay/).
  struct ReplayFlags {
    bool window = false, noWatch = false;
  };
  auto r = std::make_shared<ReplayFlags>();
  auto* record = sub.add_option("--record", w->record, "Record what every frame receives to FILE (a replay file)");
  sub.add_option("--replay", w->replay, "Replay FILE headless and check it reaches the recorded state")->excludes(record);
  sub.add_flag("--window", r->window, "With --autoplay or --replay: watch the bot or the replay in the window");
  sub.add_flag("--force", w->force, "Replay even when the content or the file's end differs from the recording");
  sub.add_option("--hash-every", w->hashEvery, "Frames between two checks of the state in a recording")
      ->check(CLI::PositiveNumber);
  sub.add_flag("--no-watch", r->noWatch, "Do not reload a scene or level when its file is saved (F5 still does)");
  return [w, size, o, r]() -> int {
    if (!size->empty()) {
      char x = 0;
      std::istringstream in(*size);
      if (!(in >> w->width >> x >> w->height) || x != 'x' || w->width < 16 || w->height < 16 || !in.eof()) {
        std::cerr << "lifesim play: --size \"" << *size << "\" is not WIDTHxHEIGHT (e.g. 1280x720, at least 16x16)\n";
        return 2;
      }
    }
    // A reload is an outside change a recording could not play back; a screenshot is fixed frames.
    reload::reloadSettings() = {w->screenshot.empty() && w->record.empty() && w->replay.empty(), !r->noWatch};
    if (!w->replay.empty() && !r->window) return replay::replayFile(w->replay, o->content, w->force, std::cout);
    if (!w->replay.empty()) return playInWindow(*w);
    if (!w->record.empty() && o->autoplay && r->window) {
      std::cerr << "lifesim play: --record with --autoplay records the bot headless; leave out --window\n";
      return 2;
    }
    if (!w->record.empty() && o->autoplay) return replay::recordAutoplay(*o, w->record, w->hashEvery, std::cout);
    // The bot plays headless unless asked to play in the window: the tests and the main job run it
    // on machines with a display too, and in the window it plays at a person's pace.
    if (!w->screenshot.empty() || !o->autoplay || r->window) return playInWindow(*w);
    return play(*o);
  };
});

}  // namespace
}  // namespace ls::app
