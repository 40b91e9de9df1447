/*
 * currentState holds the volume that the rest follows: waking loads it, toggling flips it, and
 * both go through SetSound, which writes it to the settings, the button image and the audio
 * source. StartSound only plays the source.
 */
#include "quiz/PZBToggleSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/services/SettingsStore.h"

namespace Puzzlebox {

void PZBToggleSound::reflect(ls::TypeBuilder<PZBToggleSound>& t) {
  t.field("soundObjectTag", &PZBToggleSound::soundObjectTag)
      .field("soundObject", &PZBToggleSound::soundObject)
      .field("playerPref", &PZBToggleSound::playerPref)
      .field("currentState", &PZBToggleSound::currentState)
      .field("volumeOn", &PZBToggleSound::volumeOn)
      .field("volumeOff", &PZBToggleSound::volumeOff)
      .op("ToggleSound", &PZBToggleSound::ToggleSound)
      .op("SetSound", &PZBToggleSound::SetSound)
      .op("StartSound", &PZBToggleSound::StartSound);
}
LS_REGISTER_COMPONENT(Puzzlebox::PZBToggleSound);

void PZBToggleSound::findSoundObject() {
  if (!soundObject && !soundObjectTag.empty())
    if (ls::GameObject* o = engine().findWithTag(soundObjectTag)) soundObject = o;
}

void PZBToggleSound::onWake() {
  findSoundObject();
  auto* audio = soundObject ? soundObject->getComponent<ls::AudioSource>() : nullptr;
  // A stored volume wins; otherwise the source's own volume is taken, or the field's value when
  // there is no audio component.
  currentState = engine().settings().getFloat(playerPref, audio ? audio->volume() : currentState);
  SetSound();
}

void PZBToggleSound::SetSound() {
  // SetSound can be bound by itself, so a missing object is looked for again here.
  findSoundObject();
  engine().settings().setFloat(playerPref, currentState);
  if (auto* image = getComponent<ls::Image>()) {
    ls::Color c = image->materialColor();
    // Only an exact match with volumeOn counts as on: with volumeOn at 1, a stored 0.7 shows at
    // half opacity and the next toggle gives 1.
    c.a = currentState == volumeOn ? 1.0f : 0.5f;
    image->color = c;
  }
  if (auto* audio = soundObject ? soundObject->getComponent<ls::AudioSource>() : nullptr) audio->setVolume(currentState);
}

void PZBToggleSound::ToggleSound() {
  currentState = currentState == volumeOn ? volumeOff : volumeOn;
  SetSound();
}

void PZBToggleSound::StartSound() {
  if (auto* audio = soundObject ? soundObject->getComponent<ls::AudioSource>() : nullptr) audio->Play();
}

}  // namespace Puzzlebox
