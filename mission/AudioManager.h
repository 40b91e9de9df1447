#pragma once
// The game scene's sound-effect player: one source plays every effect as a one-shot, so effects
// overlap rather than cut each other off.

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace ls {
class AudioSource;
}

class AudioManager : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<AudioManager>& t);

  ls::Ref<ls::AudioSource> SoundManagerSource;  // plays every effect
  ls::Ref<ls::AudioSource> MusicManagerSource;  // kept with the scene; nothing plays on it here
  ls::AudioClipRef Click;       // button press; the end of the start cut-scene
  ls::AudioClipRef Win;         // last objective done
  ls::AudioClipRef Lose;        // explicit failure
  ls::AudioClipRef popUpSound;  // pause popup
  ls::AudioClipRef TaskSound;   // an objective done that is not the last
  ls::AudioClipRef correct;     // right answer in a level activity
  ls::AudioClipRef wrong;       // wrong answer in a level activity

  void PlaySound(ls::AudioClipRef ac);  // Play a clip once; a missing clip is silent.
};

// One of the clips, as the managers name the effect they play (&AudioManager::Click).
using AudioClipField = ls::AudioClipRef AudioManager::*;
