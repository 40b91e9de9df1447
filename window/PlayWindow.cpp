// `lifesim play` in the window: the menu with the player's progress, or a screenshot after a given
// game time. Installed into the command line when the window library is linked in.
#include "app/Autoplay.h"
#include "window/ui/BotPointer.h"
#include "app/Commands.h"
#include "app/Runner.h"
#include "app/WindowFrontEnd.h"
#include "app/replay/Recorder.h"
#include "platform/services/SettingsStore.h"
#include "window/GameWindow.h"
#include "window/replay/ReplayWindow.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <ostream>
#include <streambuf>
#include <thread>

namespace ls::window {
namespace {

// Thrown from the bot's frame observer to end its game early: the screenshot is taken, or the
// person closed the window. Nothing of the engine's frame is on the stack when it is thrown.
struct StopPlaying {};

class NullBuffer final : public std::streambuf {
  int overflow(int c) override { return c; }
};

int say(const std::string& text, int code) {
  (code == 0 ? std::cout : std::cerr) << "lifesim play: " << text << "\n";
  return code;
}

int takeScreenshot(GameWindow& w, const app::WindowRequest& r) {
  w.draw();
  std::string err;
  if (!w.saveScreenshot(r.screenshot, &err)) return say("the screenshot " + err, 1);
  std::cout << "lifesim play: wrote " << r.screenshot << " (" << w.width() << "x" << w.height() << ", "
            << w.stats().drawCalls << " draw calls, " << w.stats().instances << " objects drawn)\n";
  return 0;
}

int playWindow(const app::WindowRequest& r) {
  if (!r.replay.empty()) return replayInWindow(r);
  const app::PlayOptions& o = r.play;
  const bool shot = !r.screenshot.empty();
  RunnerOptions ro;
  ro.contentDir = o.content.empty() ? app::defaultContentDir() : o.content;
  // A screenshot is the same on every machine: a fresh game unless a data folder is named.
  if (!o.dataDir.empty()) ro.dataDir = std::filesystem::path(o.dataDir);
  else if (!shot) ro.dataDir = defaultDataDir();
  ro.seed = o.seed;
  ro.verbose = o.verbose;
  Runner run(ro);

  WindowOptions wo;
  wo.width = r.width;
  wo.height = r.height;
  wo.hidden = shot;
  wo.vsync = !shot;
  std::string err;
  auto w = GameWindow::open(wo, run.engine(), &err);
  if (!w) return say(err + "; add --autoplay to watch the bot play headless", 2);
  // Only once the window is there: a run that cannot open it leaves no store behind.
  SettingsStore& progress = run.engine().settings();
  if (!shot) app::tellIfProgressCannotBeSaved(progress);
  const float dt = run.engine().config().frameTime;
  if (shot) w->setClock(std::make_unique<FixedClock>(dt));
  const int frames = std::max(1, static_cast<int>(std::lround(r.after / static_cast<double>(dt))));

  // A screenshot of level N in a fresh folder needs level N unlocked; a player's folder stays as it is.
  if (o.level > 0 && !ro.dataDir) {
    SettingsStore& store = run.engine().settings();
    store.setInt("openlevel", std::max(store.getInt("openlevel"), o.level));
  }
  if (o.autoplay) {
    // The bot runs the frames; the window draws the ones it plays (every `speed`th: the window
    // shows one frame a refresh, so the bot plays that many times faster), with a pointer where
    // it taps.
    if (auto* pointer = w->find<BotPointer>())
      run.engine().input().setObserver([pointer](const InputEvent& e) { pointer->show(e); });
    const int speed = std::max(1, r.speed);
    int played = 0;
    const auto started = std::chrono::steady_clock::now();
    bool taken = false;
    int code = 0;
    run.setFrameObserver([&] {
      w->pollEvents();
      if (w->closeRequested()) throw StopPlaying{};
      ++played;
      if (shot && played >= frames) {
        code = takeScreenshot(*w, r);
        taken = true;
        throw StopPlaying{};
      }
      if (!shot && played % speed == 0) {
        w->draw();
        w->present();
        // Paced by the wall clock as well: without vsync (a virtual display, a driver that
        // ignores it) the bot would otherwise run as fast as the machine can draw.
        const auto due = started + std::chrono::duration<double>(played * static_cast<double>(dt) / speed);
        std::this_thread::sleep_until(due);
      }
    });
    NullBuffer null;
    std::ostream quiet(&null);
    Autoplay bot(run, shot ? quiet : std::cout);
    std::optional<int> level;
    if (o.level > 0) level = o.level;
    try {
      AutoplayReport rep = bot.play(level);
      if (!shot && app::tellLostProgress(progress)) return 3;
      if (!shot) return rep.allComplete() ? 0 : 1;
    } catch (const StopPlaying&) {
      if (!shot && app::tellLostProgress(progress)) return 3;
      if (!shot || taken) return code;
    }
    run.setFrameObserver(nullptr);
    return takeScreenshot(*w, r);  // the bot ended before the time asked for: its last frame
  }

  std::string scene = r.scene.empty() ? "Menu" : r.scene;
  if (o.level > 0 && r.scene.empty()) {
    // Straight into the level, as the loading screen would open it.
    SettingsStore& store = run.engine().settings();
    // A new player has no "openlevel" yet: level 1 is open to everyone, as the level selection shows.
    if (std::max(1, store.getInt("openlevel")) < o.level)
      return say("level " + std::to_string(o.level) + " is not unlocked in " + run.dataDir().string(), 1);
    store.setInt("key", o.level);
    scene = "1";
  }
  // A game played by hand and recorded (app/replay/): the recorder loads the first scene itself.
  std::ofstream recordFile;
  std::unique_ptr<replay::Recorder> recorder;
  if (!r.record.empty() && !shot) {
    recordFile.open(r.record, std::ios::binary | std::ios::trunc);
    if (!recordFile) return say("cannot write the recording \"" + r.record + "\"", 2);
    recorder = std::make_unique<replay::Recorder>(run.engine(), recordFile, replay::RecorderOptions{r.hashEvery});
  }
  if (LoadResult lr = recorder ? recorder->start(scene) : run.loadScene(scene); !lr.ok()) {
    for (auto& e : lr.errors) std::cerr << e << "\n";
    return say("scene \"" + scene + "\" cannot be loaded", 1);
  }
  if (shot) {
    for (int i = 0; i < frames; ++i)
      if (!w->runFrame(false)) return say("the window was closed before the screenshot", 1);
    return takeScreenshot(*w, r);
  }
  while (w->runFrame()) {
  }
  if (recorder) {
    recorder->finish();
    recordFile.close();
    if (!recordFile) return say("the recording \"" + r.record + "\" could not be written in full", 2);
    std::cout << "lifesim play: recorded " << recorder->frames() << " frames to " << r.record << "\n";
  }
  return app::tellLostProgress(progress) ? 3 : 0;
}

const bool installed = (app::setWindowFrontEnd(&playWindow), true);

}  // namespace
}  // namespace ls::window
