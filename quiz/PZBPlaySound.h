#pragma once
// Play one sound through the audio source of a tagged object, when the component starts or from a
// binding.

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

#include <string>

namespace Puzzlebox {

class PZBPlaySound : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<PZBPlaySound>& t);

  ls::AudioClipRef sound;
  std::string soundSourceTag = "Sound";
  bool playOnStart = true;

  void onStart() override;  // called once: plays when `playOnStart`

  void PlaySound();  // Play `sound` once on the tagged object's audio source.
};

}  // namespace Puzzlebox
