/*
 * Keeps the drunk effect as a flag, start time and blend settings; its strength is worked out from
 * engine time on request, so nothing runs per frame.
 */
#include "platform/services/CameraEffects.h"

#include "platform/core/NumberText.h"

namespace ls {
namespace {
const char* presetName(DrunkPreset p) {
  switch (p) {
    case DrunkPreset::Default: return "default";
  }
  return "default";
}
}  // namespace

void CameraEffects::DrunkOn(DrunkPreset preset, float time) {
  // Switching on again blends on from the strength shown now, without a jump.
  blendFrom_ = drunkStrength();
  drunk_ = true;
  preset_ = preset;
  // Zero, negative or NaN times become 0, which drunkStrength() treats as fully on before it would
  // divide.
  blendTime_ = time > 0 ? time : 0;
  onAt_ = engine_.time().time();
  engine_.log().infof("camera-effects: drunk on (preset {}, {} s)", presetName(preset), formatNumber(blendTime_));
}

void CameraEffects::DrunkOff() {
  engine_.log().info("camera-effects: drunk off");
  drunk_ = false;
}

float CameraEffects::drunkStrength() const {
  if (!drunk_) return 0;
  if (blendTime_ <= 0) return 1;
  auto t = static_cast<float>((engine_.time().time() - onAt_) / blendTime_);
  // Switched on again at 0.5 over 2 s, it gives 0.75 after 1 s.
  return lerp(blendFrom_, 1.0f, t);
}

void CameraEffects::onSceneUnloading() { drunk_ = false; }

}  // namespace ls
