#pragma once
// `lifesim play --replay FILE --window`: a recording played back in the window, at the pace it was
// played. The frame clock hands back each recorded time step, a frame hook feeds each frame's
// recorded input and checks the state where the recording holds a hash, and what a person does in
// the window meanwhile is kept from the game. The window closes at the end or at the first frame
// that differs, with the same report and exit code as the headless replay.

#include "app/WindowFrontEnd.h"
#include "app/replay/Replayer.h"
#include "window/EventHandler.h"
#include "window/FrameClock.h"
#include "window/FrameHook.h"

#include <chrono>

namespace ls::window {

// The recorded time steps, one a frame; then 0 once the recording has run out. Paced, it waits
// until the recorded game time has passed on the wall clock, so a person watches the game at the
// speed it was played (a window without vsync would run it flat out).
class ReplayClock final : public FrameClock {
 public:
  explicit ReplayClock(const replay::Replayer& player, bool paced = true) : player_(player), paced_(paced) {}
  float nextFrame() override;
  bool paced() const override { return paced_; }

 private:
  const replay::Replayer& player_;
  bool paced_;
  bool started_ = false;
  std::chrono::steady_clock::time_point start_;
  double played_ = 0;  // recorded seconds handed out so far
};

// Feeds the recorded input before each frame and checks the state after it; closes the window
// when the replay is over.
class ReplayHook final : public FrameHook {
 public:
  explicit ReplayHook(replay::Replayer& player) : player_(player) {}
  void beforeFrame(const FrameContext& frame) override;
  void afterFrame(const FrameContext& frame) override;

 private:
  replay::Replayer& player_;
};

// Keeps a person's input from the game while a recording plays (the window's own keys and the
// close button still work: they come first).
class ReplayInputGuard final : public EventHandler {
 public:
  [[nodiscard]] bool handleEvent(const SDL_Event& event, GameWindow& window) override;
};

int replayInWindow(const app::WindowRequest& request);

}  // namespace ls::window
