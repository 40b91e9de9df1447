#pragma once
// The game's sounds through SDL2_mixer: each clip (a WAV or OGG under content/resources) loaded on
// first use and kept, played on a free channel at the volume AudioService gives, looping for music.
// A clip whose file is missing or unreadable stays silent, as headless (one log line for it). With
// no audio device (as under Xvfb) the output says so once and plays nothing; the game goes on.

#include "platform/audio/AudioOutput.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace ls {
class Log;
}

namespace ls::window {

class MixerOutput final : public AudioOutput {
 public:
  MixerOutput(std::filesystem::path resourcesDir, Log& log);
  ~MixerOutput() override;
  MixerOutput(const MixerOutput&) = delete;

  Voice play(const AudioClip& clip, float volume, bool loop) override;
  void setVolume(Voice voice, float volume) override;
  void stop(Voice voice) override;
  [[nodiscard]] bool audible() const override { return open_; }

 private:
  Mix_Chunk* chunk(const AudioClip& clip);
  [[nodiscard]] int channelOf(Voice voice) const;

  std::filesystem::path dir_;
  Log& log_;
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;  // nullptr: could not be read (said once)
  std::vector<Voice> channelVoice_;           // the voice each channel plays last
  Voice next_ = 0;
};

}  // namespace ls::window
