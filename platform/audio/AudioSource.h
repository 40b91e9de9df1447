#pragma once
// A sound source. Every sound played writes its one log line ("audio: play CLIP") and the source
// counts as playing for the clip's length in real time (sound goes on while the game is paused),
// whether it is heard or not: headless nothing is, in the window the engine's AudioService plays
// it (platform/audio/AudioOutput.h). A one-shot plays beside the source's own clip without
// replacing it. A disabled source, or one on an inactive object, plays nothing and says so.

#include "platform/audio/AudioOutput.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace ls {

class AudioSource final : public Component {
 public:
  static void reflect(TypeBuilder<AudioSource>& t);

  AudioClipRef clip;         // the source's own clip, for Play()
  bool loop = false;         // Play() repeats the clip until stopped
  bool playOnAwake = false;  // play the clip when the object is shown

  // volume
  [[nodiscard]] float volume() const { return volume_; }
  void setVolume(float v);  // Set the volume, clamped to 0..1.

  // playing
  void Play();                               // Play the own clip from its start.
  void PlayOneShot(const AudioClipRef& one);  // Play a clip once beside the own clip.
  void PlayOneShot(const AudioClipRef& one, float volumeScale);
  void Stop();                               // Stop the own clip and every one-shot.
  [[nodiscard]] bool isPlaying() const;      // Check if any sound of this source still plays.
  // Check if a clip of that name still plays here (the own clip or a one-shot).
  [[nodiscard]] bool isPlaying(const std::string& clipName) const;
  [[nodiscard]] float playbackTime() const;  // Get the seconds into the own clip (0 when stopped).

  void onEnable() override;
  void onDisable() override;

 private:
  [[nodiscard]] bool canPlay(const AudioClipRef& what, const char* call);
  [[nodiscard]] double now() const;
  [[nodiscard]] bool ownClipPlaying() const;
  void played(const AudioClip& c);
  [[nodiscard]] AudioService& output();
  void silence();
  void playOneShotNamed(const AudioClipRef& one) { PlayOneShot(one); }

  float volume_ = 1;
  bool playing_ = false;
  double startedAt_ = 0;  // real time
  AudioOutput::Voice voice_ = 0;  // the own clip as heard
  struct OneShot {
    std::string name;
    double end;  // real time
    AudioOutput::Voice voice = 0;
  };
  std::vector<OneShot> oneShots_;
};

}  // namespace ls
