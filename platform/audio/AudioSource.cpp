/*
 * Keeps the account of what a source plays by comparing start and end times with the unscaled
 * clock, while the AudioService is told to make the same sounds heard. Play and PlayOneShot pass
 * one common check before they change any state, and the queries work from the clock alone, so
 * they answer alike when the output returns voice 0.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/UnitFloat.h"

#include <algorithm>
#include <cmath>

namespace ls {
namespace {
constexpr double kEpsilon = 1e-6;  // a sound ends at its length, not a rounding later
}

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume_, unitFloatType())
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop)
      .op("PlayOneShot", &AudioSource::playOneShotNamed);
}
LS_REGISTER_COMPONENT(AudioSource);

void AudioSource::setVolume(float v) {
  volume_ = clampUnit(v);
  // Reaches the own clip only; one-shots already started keep the volume they were given.
  output().setVolume(voice_, volume_);
}

AudioService& AudioSource::output() { return engine().service<AudioService>(); }

void AudioSource::silence() {
  AudioService& out = output();
  out.stop(voice_);
  voice_ = 0;
  // The entries stay in the list with their old voices, so Stop() clears it right after.
  for (const OneShot& o : oneShots_) out.stop(o.voice);
}

double AudioSource::now() const { return time().unscaledTime(); }

bool AudioSource::canPlay(const AudioClipRef& what, const char* call) {
  if (!what) {
    log().warningf("audio: [{}] {} without a clip", gameObject().path(), call);
    return false;
  }
  if (!isActiveAndEnabled()) {
    log().warningf("audio: [{}] {} {}: the audio source is disabled or its object inactive", gameObject().path(), call,
                   what->name);
    return false;
  }
  return true;
}

void AudioSource::played(const AudioClip& c) { log().infof("audio: play {}", c.name); }

void AudioSource::Play() {
  if (!canPlay(clip, "Play")) return;
  playing_ = true;
  startedAt_ = now();
  // Must come before voice_ is overwritten: a looping sound whose voice is lost could no longer be
  // stopped.
  output().stop(voice_);
  voice_ = output().play(*clip, volume_, loop);
  played(*clip);
}

void AudioSource::PlayOneShot(const AudioClipRef& one) { PlayOneShot(one, 1); }

void AudioSource::PlayOneShot(const AudioClipRef& one, float volumeScale) {
  if (!canPlay(one, "PlayOneShot")) return;
  double t = now();
  // Ended one-shots leave the list only here and in Stop(), so the queries still have to compare
  // each end time.
  std::erase_if(oneShots_, [t](const OneShot& o) { return t + kEpsilon >= o.end; });
  AudioOutput::Voice v = output().play(*one, volume_ * clampUnit(volumeScale), false);
  oneShots_.push_back({one->name, t + static_cast<double>(one->length), v});
  played(*one);
}

void AudioSource::Stop() {
  silence();
  playing_ = false;
  oneShots_.clear();
}

bool AudioSource::ownClipPlaying() const {
  if (!playing_ || !clip) return false;
  // playing_ stays true after a clip runs out, so the clock decides: 2 seconds started at 10 end
  // at 12. A loop has no end, but one of length 0 does not count as playing.
  return loop ? clip->length > 0 : now() + kEpsilon < startedAt_ + static_cast<double>(clip->length);
}

bool AudioSource::isPlaying() const {
  if (ownClipPlaying()) return true;
  double t = now();
  return std::any_of(oneShots_.begin(), oneShots_.end(), [t](const OneShot& o) { return t + kEpsilon < o.end; });
}

bool AudioSource::isPlaying(const std::string& clipName) const {
  if (ownClipPlaying() && clip->name == clipName) return true;
  double t = now();
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&](const OneShot& o) { return o.name == clipName && t + kEpsilon < o.end; });
}

float AudioSource::playbackTime() const {
  if (!ownClipPlaying()) return 0;
  double t = now() - startedAt_;
  // Folds the elapsed time into one round: 5 seconds into a 2 second loop reads as 1.
  if (loop && clip->length > 0) t = std::fmod(t, static_cast<double>(clip->length));
  return static_cast<float>(t);
}

void AudioSource::onEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::onDisable() { Stop(); }

}  // namespace ls
