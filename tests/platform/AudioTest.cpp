// Audio sources and particle effects: the one log line of every sound played, how long a source
// counts as playing, and an effect's duration.
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "tests/platform/WidgetContent.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

// Plays sounds and a particle effect in a small scene, steps the runner by a counted number of
// frames, and checks the playing state, the playback position and the log lines. Each test starts
// from the scene that SetUp loads, where Sound is active while Music and Dust stay hidden until a
// test shows them. At 60 frames a second a frame count stands for an exact time, so 30 frames are
// 0.5 s.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto r = run.loadSceneJson(R"({"objects": [
      {"name": "Sound", "components": [{"type": "AudioSource", "clip": "Sounds/Win", "volume": 1.5}]},
      {"name": "Music", "active": false, "components": [{"type": "AudioSource", "clip": "Sounds/Win", "loop": true,
        "playOnAwake": true}]},
      {"name": "Dust", "active": false, "components": [{"type": "ParticleSystem", "duration": 0.5}]}]})");
    ASSERT_TRUE(r.ok()) << errorsOf(r);
    sound = run.get<AudioSource>("Sound");
    click = eng.resources().clip("Sounds/Click");  // 0.5 s
    ASSERT_TRUE(click);
  }
  // The order of these members matters: run is built from content's options, and eng refers into
  // run.
  WidgetContent content;
  Runner run{content.options()};  // 60 frames a second
  Engine& eng = run.engine();
  AudioSource* sound = nullptr;
  AudioClipRef click;
};

TEST_F(AudioTest, AOneShotWritesOneLineAndPlaysForTheClipsLengthInRealTime) {
  sound->PlayOneShot(click);
  EXPECT_EQ(countLines(eng.log(), "audio: play Click"), 1);
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_TRUE(sound->isPlaying("Click"));
  EXPECT_FALSE(sound->isPlaying("Win"));  // the own clip is not touched
  eng.time().setTimeScale(0);             // the game's pause does not stop sound
  // 29 frames are 0.483 s, just short of the clip's 0.5 s; the one frame after them reaches its
  // end.
  run.frames(29);
  EXPECT_TRUE(sound->isPlaying());
  run.frames(1);
  EXPECT_FALSE(sound->isPlaying());
  EXPECT_EQ(countLines(eng.log(), "audio: play"), 1);
}

TEST_F(AudioTest, PlayStartsTheOwnClipBesideOneShotsAndStopEndsThemAll) {
  sound->PlayOneShot(click);
  sound->Play();
  EXPECT_EQ(countLines(eng.log(), "audio: play Win"), 1);
  // After 1 s the 0.5 s one-shot has ended while the 2 s own clip is half way. The playback time
  // is that of the own clip.
  run.frames(60);
  EXPECT_TRUE(sound->isPlaying("Win"));
  EXPECT_FALSE(sound->isPlaying("Click"));
  EXPECT_NEAR(sound->playbackTime(), 1.0f, 1e-3);
  // A fresh one-shot, so that Stop has a sound of both kinds to end.
  sound->PlayOneShot(click);
  sound->Stop();
  EXPECT_FALSE(sound->isPlaying());
  EXPECT_FLOAT_EQ(sound->playbackTime(), 0);
}

TEST_F(AudioTest, ASourceThatCannotPlaySaysSoAndWritesNoPlayLine) {
  sound->setEnabled(false);
  sound->PlayOneShot(click);
  // Enabled again, so that the next two calls fail for want of a clip and not because the source
  // is off.
  sound->setEnabled(true);
  sound->PlayOneShot(nullptr);
  sound->clip = nullptr;
  sound->Play();
  EXPECT_FALSE(sound->isPlaying());
  // The refusals read "audio: [Sound] ...", so they do not count as play lines.
  EXPECT_EQ(countLines(eng.log(), "audio: play"), 0);
  EXPECT_TRUE(eng.log().contains("audio: [Sound] PlayOneShot Click: the audio source is disabled or its object inactive"));
  EXPECT_TRUE(eng.log().contains("audio: [Sound] PlayOneShot without a clip"));
  EXPECT_TRUE(eng.log().contains("audio: [Sound] Play without a clip"));
}

TEST_F(AudioTest, VolumeStaysWithinZeroAndOne) {
  EXPECT_FLOAT_EQ(sound->volume(), 1);  // the scene's 1.5
  sound->setVolume(-2);
  EXPECT_FLOAT_EQ(sound->volume(), 0);
  sound->setVolume(0.3f);
  EXPECT_FLOAT_EQ(sound->volume(), 0.3f);
}

TEST_F(AudioTest, MusicPlaysWhenShownLoopsAndStopsWhenHidden) {
  auto* music = run.get<AudioSource>("Music");
  EXPECT_EQ(countLines(eng.log(), "audio: play"), 0);
  run.find("Music")->setActive(true);
  EXPECT_EQ(countLines(eng.log(), "audio: play Win"), 1);
  // Two whole passes take 4 s, which leaves the third pass at 1 s.
  run.frames(300);  // 5 s of a 2 s clip
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(music->playbackTime(), 1.0f, 1e-3);
  run.find("Music")->setActive(false);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioTest, AParticleEffectPlaysForItsDurationOfGameTime) {
  auto* dust = run.get<ParticleSystem>("Dust");
  EXPECT_FALSE(dust->isPlaying());
  run.find("Dust")->setActive(true);  // plays on awake
  EXPECT_TRUE(dust->isPlaying());
  run.frames(15);
  eng.time().setTimeScale(0);
  // A second of frames at time scale 0 adds nothing: the effect stays at the 15 / 60 = 0.25 s it
  // had reached.
  run.frames(60);
  EXPECT_NEAR(dust->playbackTime(), 0.25f, 1e-4);
  eng.time().setTimeScale(1);
  // 15 + 14 frames are 0.483 s of the 0.5 s duration, and one more frame completes it.
  run.frames(14);
  EXPECT_TRUE(dust->isPlaying());
  run.frames(1);
  EXPECT_FALSE(dust->isPlaying());

  dust->loop = true;
  dust->Play();
  // 45 frames are 0.75 s: one pass of 0.5 s and 0.25 s of the next.
  run.frames(45);
  EXPECT_TRUE(dust->isPlaying());
  EXPECT_NEAR(dust->playbackTime(), 0.25f, 1e-3);
  run.find("Dust")->setActive(false);
  EXPECT_FALSE(dust->isPlaying());
}

}  // namespace
}  // namespace ls::test
