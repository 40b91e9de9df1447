#pragma once
// The frame clock: the one place that decides how much time a window frame advances the game.
// A person plays on real time, clamped so that a stall (a dragged window, a breakpoint) does not
// jump the game far ahead; a screenshot runs fixed frames of game time so that the picture is the
// same on every run and machine. A replay installs its own clock that hands back what was
// recorded; a recorder reads `FrameContext::dt`, which is what the clock chose.

#include <cstdint>
#include <memory>

namespace ls::window {

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // Get the unscaled seconds the coming frame advances the game (called once per frame).
  [[nodiscard]] virtual float nextFrame() = 0;
  // Check if the window should wait for real time to catch up before the frame (false: run flat out).
  [[nodiscard]] virtual bool paced() const = 0;
};

// Real time since the previous frame, at most `maxDt` and at least `minDt`.
class RealClock final : public FrameClock {
 public:
  static constexpr float kMaxDt = 0.1f;    // a stall plays as a slow frame, not a leap
  static constexpr float kMinDt = 0.001f;  // two frames in one clock tick still move time
  explicit RealClock(float maxDt = kMaxDt);
  float nextFrame() override;
  bool paced() const override { return true; }

 private:
  float maxDt_;
  uint64_t last_ = 0;  // SDL performance counter at the previous frame; 0 before the first
};

// The same step every frame: screenshots, benchmarks and tests.
class FixedClock final : public FrameClock {
 public:
  explicit FixedClock(float dt = 1.0f / 60.0f) : dt_(dt) {}
  float nextFrame() override { return dt_; }
  bool paced() const override { return false; }

 private:
  float dt_;
};

}  // namespace ls::window
