#pragma once
// Where the game's sounds are heard. Headless they are heard nowhere: the silent output plays
// nothing and AudioSource keeps its own account of what plays (log line, length in real time).
// The window puts an SDL2_mixer output in its place (window/audio/). AudioSource is the one caller.
//
// The player's volume: every sound is played at its source's volume times the game's volume
// setting, "SoundVolume" in the settings store (1 while it was never set; the quiz's sound
// toggle writes it), read when the sound starts.

#include "platform/core/Engine.h"

#include <cstdint>
#include <memory>

namespace ls {

struct AudioClip;

class AudioOutput {
 public:
  using Voice = uint32_t;  // one playing sound; 0 is none
  virtual ~AudioOutput() = default;
  // Start a clip at `volume` (0..1), looping until stopped when `loop`; 0 when nothing is heard
  // (a missing or unreadable file, no device).
  virtual Voice play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void setVolume(Voice voice, float volume) = 0;  // Change a playing sound's volume.
  virtual void stop(Voice voice) = 0;                     // Stop a sound (one that ended: nothing).
  // Check if it is heard at all: the silent output is not, so nothing asks the settings store.
  [[nodiscard]] virtual bool audible() const { return true; }
};

class SilentAudioOutput final : public AudioOutput {
 public:
  Voice play(const AudioClip&, float, bool) override { return 0; }
  void setVolume(Voice, float) override {}
  void stop(Voice) override {}
  [[nodiscard]] bool audible() const override { return false; }
};

// The engine's sound output: silent until a front end sets its own.
class AudioService final : public Service {
 public:
  static constexpr const char* kVolumeKey = "SoundVolume";

  explicit AudioService(Engine& engine) : engine_(engine) {}
  // Use `output` from now on (nullptr: silence). Sounds already playing stay with the old one's
  // account; the caller sets the output before the first scene.
  void setOutput(std::unique_ptr<AudioOutput> output);
  [[nodiscard]] AudioOutput& output() { return *output_; }

  // Start a clip at a source's volume times the game's volume.
  AudioOutput::Voice play(const AudioClip& clip, float sourceVolume, bool loop);
  void setVolume(AudioOutput::Voice voice, float sourceVolume);
  void stop(AudioOutput::Voice voice);

 private:
  [[nodiscard]] float gameVolume() const;

  Engine& engine_;
  std::unique_ptr<AudioOutput> output_ = std::make_unique<SilentAudioOutput>();
};

}  // namespace ls
