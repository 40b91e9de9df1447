/*
 * Plays a recording back in a game window. replayInWindow loads the recording, builds an engine
 * from its seed and a Replayer on top, then gives the window a clock, a frame hook and an input
 * guard; after that the window's frame loop drives the replay. The clock and the hook share one
 * Replayer, which the loop and the exit code read as well.
 */
#include "window/replay/ReplayWindow.h"

#include "app/Commands.h"
#include "app/Runner.h"
#include "app/replay/PlayRecording.h"
#include "window/GameWindow.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <iostream>
#include <thread>

namespace ls::window {

float ReplayClock::nextFrame() {
  const float dt = player_.nextDt();
  if (paced_) {
    auto now = std::chrono::steady_clock::now();
    if (!started_) {
      started_ = true;
      start_ = now;
    }
    // The frames before this one took `played_` seconds when they were played.
    auto due = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(played_));
    // Due times count from the first frame, not the previous one, so a slow frame is caught up
    // instead of adding drift: with 0.5 s handed out, this frame is due at start + 0.5 s.
    if (now < due) std::this_thread::sleep_until(due);
  }
  played_ += dt;
  return dt;
}

void ReplayHook::beforeFrame(const FrameContext&) { player_.feedNext(); }

void ReplayHook::afterFrame(const FrameContext& f) {
  player_.afterFrame();
  if (player_.done()) f.window.requestClose();
}

bool ReplayInputGuard::handleEvent(const SDL_Event& e, GameWindow&) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_JOYAXISMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: return true;
    default: return false;
  }
}

// Returns 0 when the replay matched, 1 when it differed or the window was closed early, 2 when the
// recording, the window or the replayer could not be started.
int replayInWindow(const app::WindowRequest& r) {
  std::filesystem::path content = r.play.content.empty() ? app::defaultContentDir() : r.play.content;
  std::optional<replay::Recording> rec = replay::loadForReplay(r.replay, content, r.force, std::cout);
  if (!rec) return 2;
  RunnerOptions ro;
  ro.contentDir = content;
  ro.seed = rec->seed;
  Runner run(ro);
  WindowOptions wo;
  wo.width = r.width;
  wo.height = r.height;
  std::string err;
  auto w = GameWindow::open(wo, run.engine(), &err);
  if (!w) {
    std::cerr << "lifesim play: " << err << "; without --window the replay runs headless\n";
    return 2;
  }
  std::cout << fmt::format("lifesim play: replaying {} in the window ({} frames, seed {}, from \"{}\")\n", r.replay,
                           rec->frames.size(), rec->seed, rec->startScene);
  replay::ReplayOptions opts;
  opts.out = &std::cout;
  opts.printEvery = rec->hashEvery;
  replay::Replayer player(run.engine(), *rec, opts);
  if (std::string e = player.begin(); !e.empty()) {
    std::cout << "replay: " << e << "\n";
    return 2;
  }
  // The clock and the hook hold references to `player`, so frames may run only while it lives.
  w->setClock(std::make_unique<ReplayClock>(player));
  w->addFrameHook(std::make_unique<ReplayHook>(player), -100);
  w->addEventHandler(std::make_unique<ReplayInputGuard>(), HandlerOrder::kWindowKeys + 1);
  while (!player.done() && w->runFrame()) {
  }
  if (!player.done()) {
    std::cout << "lifesim play: the window was closed after frame " << player.outcome().framesPlayed << "\n";
    return 1;
  }
  return player.outcome().matched ? 0 : 1;
}

}  // namespace ls::window
