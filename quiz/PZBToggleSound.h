#pragma once
// A sound on/off button: flips a volume between `volumeOn` and `volumeOff`, keeps it in the
// settings store under `playerPref`, sets it on the sound object's audio source, and shows the
// button at full opacity when the sound is on, half when off.

#include "platform/core/Component.h"

#include <string>

namespace Puzzlebox {

class PZBToggleSound : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<PZBToggleSound>& t);

  std::string soundObjectTag = "GameController";
  ls::Ref<ls::GameObject> soundObject;  // found by `soundObjectTag` when not set
  std::string playerPref = "SoundVolume";
  float currentState = 1;
  float volumeOn = 1;
  float volumeOff = 0;

  void onWake() override;  // called once: reads the stored volume and shows it

  void ToggleSound();  // Flip between on and off.
  void SetSound();     // Store, show and apply `currentState`.
  void StartSound();   // Start the sound object's own clip.

 private:
  void findSoundObject();
};

}  // namespace Puzzlebox
