// The sound output behind audio sources: what a front end is asked to play, at which volume, and
// what it is told to stop.
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/SettingsStore.h"
#include "tests/platform/WidgetContent.h"

#include <gtest/gtest.h>

#include <map>

namespace ls::test {
namespace {

// Records the sounds it was asked for; a voice is heard until stopped.
class RecordingOutput final : public AudioOutput {
 public:
  struct Heard {
    std::string clip;
    float volume;
    bool loop;
  };
  std::map<Voice, Heard>* heard;
  explicit RecordingOutput(std::map<Voice, Heard>* h) : heard(h) {}
  Voice play(const AudioClip& clip, float volume, bool loop) override {
    (*heard)[++last] = {clip.name, volume, loop};
    return last;
  }
  void setVolume(Voice v, float volume) override { heard->at(v).volume = volume; }
  void stop(Voice v) override { heard->erase(v); }
  Voice last = 0;
};

class AudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng.service<AudioService>().setOutput(std::make_unique<RecordingOutput>(&heard));
    auto r = run.loadSceneJson(R"({"objects": [
      {"name": "Sound", "components": [{"type": "AudioSource", "clip": "Sounds/Win", "volume": 0.8}]},
      {"name": "Music", "active": false, "components": [{"type": "AudioSource", "clip": "Sounds/Win", "loop": true,
        "playOnAwake": true}]}]})");
    ASSERT_TRUE(r.ok()) << errorsOf(r);
    sound = run.get<AudioSource>("Sound");
    click = eng.resources().clip("Sounds/Click");
    ASSERT_TRUE(click);
  }
  std::map<AudioOutput::Voice, RecordingOutput::Heard> heard;  // outlives the engine's sources
  WidgetContent content;
  Runner run{content.options()};
  Engine& eng = run.engine();
  AudioSource* sound = nullptr;
  AudioClipRef click;
};

TEST_F(AudioOutputTest, SourcesPlayTheirClipsAtTheirVolumeTimesTheGameVolume) {
  sound->PlayOneShot(click, 0.5f);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard.begin()->second.clip, "Click");
  EXPECT_FLOAT_EQ(heard.begin()->second.volume, 0.4f);
  eng.settings().setFloat(AudioService::kVolumeKey, 0.5f);
  sound->Play();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_FLOAT_EQ(heard.rbegin()->second.volume, 0.4f);
  EXPECT_FALSE(heard.rbegin()->second.loop);
  // The quiz's toggle turns the source down while it plays: the sound follows.
  sound->setVolume(0);
  EXPECT_FLOAT_EQ(heard.rbegin()->second.volume, 0);
  EXPECT_EQ(countLines(eng.log(), "audio: play"), 2);
}

TEST_F(AudioOutputTest, StoppingOrHidingASourceStopsEverySoundItStarted) {
  sound->PlayOneShot(click);
  sound->Play();
  sound->Play();  // a restart replaces the own clip
  EXPECT_EQ(heard.size(), 2u);
  sound->Stop();
  EXPECT_TRUE(heard.empty());

  GameObject* music = eng.roots()[1];  // inactive: not found by name
  music->setActive(true);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(heard.begin()->second.loop);
  music->setActive(false);
  EXPECT_TRUE(heard.empty());
}

TEST_F(AudioOutputTest, BackToSilenceWhenTheOutputIsTakenAway) {
  eng.service<AudioService>().setOutput(nullptr);
  sound->Play();
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(eng.service<AudioService>().output().audible());
  EXPECT_TRUE(sound->isPlaying());  // the source's account does not depend on being heard
}

}  // namespace
}  // namespace ls::test
