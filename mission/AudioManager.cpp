/*
 * Plays the effects the managers ask for through a single source, and holds the clips as fields so
 * that callers can pick one by member pointer.
 */
#include "mission/AudioManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void AudioManager::reflect(ls::TypeBuilder<AudioManager>& t) {
  t.field("SoundManagerSource", &AudioManager::SoundManagerSource)
      .field("MusicManagerSource", &AudioManager::MusicManagerSource)
      .field("Click", &AudioManager::Click)
      .field("Win", &AudioManager::Win)
      .field("Lose", &AudioManager::Lose)
      .field("popUpSound", &AudioManager::popUpSound)
      .field("TaskSound", &AudioManager::TaskSound)
      .field("correct", &AudioManager::correct)
      .field("wrong", &AudioManager::wrong)
      .op("PlaySound", &AudioManager::PlaySound);
}
LS_REGISTER_COMPONENT(AudioManager);

void AudioManager::PlaySound(ls::AudioClipRef ac) {
  // Tested before the source, because an unset clip is allowed and the warning below reads the
  // clip's name. A missing source costs the sound, not the caller's action.
  if (!ac) return;
  if (!SoundManagerSource) {
    log().warningf("audio: [{}] AudioManager has no SoundManagerSource; \"{}\" not played", gameObject().path(), ac->name);
    return;
  }
  SoundManagerSource->PlayOneShot(ac);
}
