#pragma once
// Screen effects of the main camera; the game uses the drunk vision of its cut-scenes. The effect
// blends in over the time it is switched on with and lasts until it is switched off or the scene
// (with its camera) goes. Headless, its state and strength are what a player would see.

#include "platform/core/Engine.h"

namespace ls {

enum class DrunkPreset { Default };

class CameraEffects final : public Service {
 public:
  explicit CameraEffects(Engine& engine) : engine_(engine) {}

  // drunk vision
  void DrunkOn(DrunkPreset preset, float time);  // Switch it on, blending in over `time` seconds.
  void DrunkOff();                               // Switch it off at once.
  [[nodiscard]] bool drunk() const { return drunk_; }
  [[nodiscard]] DrunkPreset drunkPreset() const { return preset_; }
  [[nodiscard]] float drunkStrength() const;     // Get 0 (off) .. 1 (fully blended in).

  void onSceneUnloading() override;

 private:
  Engine& engine_;
  bool drunk_ = false;
  DrunkPreset preset_ = DrunkPreset::Default;
  float blendTime_ = 0;
  float blendFrom_ = 0;
  double onAt_ = 0;
};

}  // namespace ls
