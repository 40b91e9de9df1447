#pragma once
// Frame time. The runner drives the clock at a fixed frame time (1/60 s by default); the desktop
// front end drives it from the wall clock. Physics runs on a fixed step of scaled time.

#include <cstdint>

namespace ls {

class Time {
 public:
  // frame
  [[nodiscard]] float deltaTime() const { return inPhysics_ ? fixedDeltaTime_ : deltaTime_; }  // scaled; the fixed step inside a physics step
  [[nodiscard]] float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  [[nodiscard]] float fixedDeltaTime() const { return fixedDeltaTime_; }
  [[nodiscard]] double time() const { return time_; }                       // scaled seconds since start
  [[nodiscard]] double unscaledTime() const { return unscaledTime_; }
  [[nodiscard]] double realtimeSinceStartup() const { return unscaledTime_; } // the frame clock's real time
  [[nodiscard]] double fixedTime() const { return fixedTime_; }
  [[nodiscard]] uint64_t frameCount() const { return frameCount_; }
  [[nodiscard]] bool inPhysicsStep() const { return inPhysics_; }

  // scale
  [[nodiscard]] float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

 private:
  friend class Engine;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f, timeScale_ = 1;
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
  uint64_t frameCount_ = 0;
  bool inPhysics_ = false;
};

}  // namespace ls
