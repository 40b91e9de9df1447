/*
 * Forwards sound requests to whichever output is installed, and puts a silent one in place of null
 * so that no call has to test the pointer. Starting and changing a sound share one volume rule,
 * and voice 0 goes no further than this service.
 */
#include "platform/audio/AudioOutput.h"

#include "platform/core/UnitFloat.h"
#include "platform/services/SettingsStore.h"

namespace ls {

void AudioService::setOutput(std::unique_ptr<AudioOutput> output) {
  output_ = output ? std::move(output) : std::make_unique<SilentAudioOutput>();
}

float AudioService::gameVolume() const {
  SettingsStore& s = engine_.settings();
  // A source at 0.5 with 0.4 stored is played at 0.2.
  return s.hasKey(kVolumeKey) ? clampUnit(s.getFloat(kVolumeKey, 1)) : 1.0f;
}

AudioOutput::Voice AudioService::play(const AudioClip& clip, float sourceVolume, bool loop) {
  if (!output_->audible()) return 0;
  return output_->play(clip, clampUnit(sourceVolume) * gameVolume(), loop);
}

void AudioService::setVolume(AudioOutput::Voice voice, float sourceVolume) {
  if (voice != 0) output_->setVolume(voice, clampUnit(sourceVolume) * gameVolume());
}

void AudioService::stop(AudioOutput::Voice voice) {
  if (voice != 0) output_->stop(voice);
}

}  // namespace ls
