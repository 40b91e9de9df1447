#include "window/FrameClock.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace ls::window {

RealClock::RealClock(float maxDt) : maxDt_(maxDt) {}

float RealClock::nextFrame() {
  uint64_t now = SDL_GetPerformanceCounter();
  if (last_ == 0) {
    last_ = now;
    return 1.0f / 60.0f;  // the first frame has no previous one to measure from
  }
  double dt = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
  last_ = now;
  return std::clamp(static_cast<float>(dt), kMinDt, maxDt_);
}

}  // namespace ls::window
