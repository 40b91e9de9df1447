#pragma once
// A particle effect (dust, sparkles, smoke). Headless nothing is emitted; what the game reads is
// whether it plays and its duration: an effect that does not loop stops playing once its duration
// of game time has passed. It plays when its object is shown if `playOnAwake`, and stops when the
// object is hidden.

#include "platform/core/Component.h"

namespace ls {

class ParticleSystem final : public Component {
 public:
  static void reflect(TypeBuilder<ParticleSystem>& t);

  float duration = 5;       // seconds of game time one cycle lasts
  bool loop = false;        // start over after each cycle instead of stopping
  bool playOnAwake = true;  // play when its object is shown
  // look (the window draws the particles from the playback time alone, so a frame shows the same
  // puff whether or not the frames before it were drawn)
  Color startColor;         // white by default
  float startSize = 0.15f;  // metres across
  float startSpeed = 1;     // metres a second, outward and up
  int maxParticles = 16;    // in the air at once

  // playing
  void Play();  // Start from the beginning.
  void Stop();
  [[nodiscard]] bool isPlaying() const;
  [[nodiscard]] float playbackTime() const;  // Get the seconds into the current cycle (0 when stopped).

  void onEnable() override;
  void onDisable() override;

 private:
  bool playing_ = false;
  double startedAt_ = 0;  // game time
};

}  // namespace ls
