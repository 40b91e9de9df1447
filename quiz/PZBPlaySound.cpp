/*
 * Finds the tagged object and plays the clip on its audio source; without a tag, clip, object or
 * audio component the call does nothing.
 */
#include "quiz/PZBPlaySound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace Puzzlebox {

void PZBPlaySound::reflect(ls::TypeBuilder<PZBPlaySound>& t) {
  t.field("sound", &PZBPlaySound::sound)
      .field("soundSourceTag", &PZBPlaySound::soundSourceTag)
      .field("playOnStart", &PZBPlaySound::playOnStart)
      .op("PlaySound", &PZBPlaySound::PlaySound);
}
LS_REGISTER_COMPONENT(Puzzlebox::PZBPlaySound);

void PZBPlaySound::onStart() {
  if (playOnStart) PlaySound();
}

void PZBPlaySound::PlaySound() {
  if (soundSourceTag.empty() || !sound) return;
  // Searched for at each call, so no reference to the source is held between plays.
  ls::GameObject* source = engine().findWithTag(soundSourceTag);
  if (auto* audio = source ? source->getComponent<ls::AudioSource>() : nullptr) audio->PlayOneShot(sound);
}

}  // namespace Puzzlebox
