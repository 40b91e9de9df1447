/*
 * Keeps a particle effect's playback as a flag and a start time; whether it plays and how far it
 * has got are worked out when asked, with no update per frame.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

#include <cmath>

namespace ls {

void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
  t.field("duration", &ParticleSystem::duration)
      .field("loop", &ParticleSystem::loop)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("startColor", &ParticleSystem::startColor)
      .field("startSize", &ParticleSystem::startSize)
      .field("startSpeed", &ParticleSystem::startSpeed)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .op("Play", &ParticleSystem::Play)
      .op("Stop", &ParticleSystem::Stop);
}
LS_REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::onEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::onDisable() { Stop(); }

// Calling this during playback starts again from zero.
void ParticleSystem::Play() {
  playing_ = true;
  startedAt_ = time().time();
}

void ParticleSystem::Stop() { playing_ = false; }

bool ParticleSystem::isPlaying() const {
  if (!playing_) return false;
  // A one-shot ends by elapsed time while playing_ stays true. The margin absorbs rounding: a
  // duration of 2 ends at about 1.999999 s.
  return loop || time().time() - startedAt_ < static_cast<double>(duration) - 1e-6;
}

float ParticleSystem::playbackTime() const {
  if (!isPlaying()) return 0;
  double t = time().time() - startedAt_;
  // Five seconds into a 2 s loop gives 1. A zero duration skips fmod, which would return NaN.
  if (loop && duration > 0) t = std::fmod(t, static_cast<double>(duration));
  return static_cast<float>(t);
}

}  // namespace ls
