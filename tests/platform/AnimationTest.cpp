// Legacy animation: clip time in the frame update, stopping at the end, queues, backwards speed,
// looping, sampling, and clips read from the scene.
#include "platform/anim/Animation.h"
#include "tests/platform/WidgetContent.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

// Loads a panel with a default clip and two more, then steps the engine frame by frame and reads
// each clip's time and playing state. At 60 frames a second Show lasts 30 frames, Hide 15 and one
// round of Spin 60, and the frame counts in the tests follow from that. With playAutomatically
// off, nothing moves until a test calls Play or PlayQueued. A second, parameterized suite puts
// malformed clips into a scene and expects the load to fail with a message that points at the bad
// value.
constexpr const char* kPanel = R"({"objects": [{"name": "Panel", "components": [{"type": "Animation",
  "playAutomatically": false, "clip": {"name": "Show", "length": 0.5},
  "clips": [{"name": "Hide", "length": 0.25}, {"name": "Spin", "length": 1, "loop": true}]}]}]})";

class AnimationTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes the framework skip the test body, so no test goes on with a null
  // anim.
  void SetUp() override {
    auto r = run.loadSceneJson(kPanel);
    ASSERT_TRUE(r.ok()) << errorsOf(r);
    anim = run.get<Animation>("Panel");
  }
  float timeOf(const char* clip) { return anim->state(clip)->time; }
  Runner run;  // 60 frames a second
  // Must stay below run: members are initialised in the order they are declared, and this one is
  // taken from run.
  Engine& eng = run.engine();
  Animation* anim = nullptr;
};

TEST_F(AnimationTest, TheDefaultClipIsHeldAndAClipRunsToItsEndThenStops) {
  EXPECT_EQ(anim->clipCount(), 3u);
  EXPECT_FALSE(anim->isPlaying());
  // Play without a name picks the default clip, the one under "clip" rather than "clips".
  ASSERT_TRUE(anim->Play());
  EXPECT_TRUE(anim->IsPlaying("Show"));
  run.frames(15);
  EXPECT_NEAR(timeOf("Show"), 0.25f, 1e-4);
  // 15 + 14 = 29 frames is about 0.483 s, just short of the end; the 30th frame reaches 0.5 s and
  // stops the clip.
  run.frames(14);
  EXPECT_TRUE(anim->IsPlaying("Show"));
  run.frames(1);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(timeOf("Show"), 0.5f);  // it holds its last pose
}

TEST_F(AnimationTest, PlayingAClipStopsTheOthersAndStartsItAgain) {
  anim->Play("Spin");
  run.frames(10);
  anim->Play("Show");
  EXPECT_FALSE(anim->IsPlaying("Spin"));
  run.frames(6);
  // Show is 0.1 s in and still playing, and Play rewinds it all the same.
  anim->Play("Show");
  EXPECT_FLOAT_EQ(timeOf("Show"), 0);
}

TEST_F(AnimationTest, GameTimeDrivesClipsSoAPauseHoldsThem) {
  anim->Play("Show");
  run.frames(6);
  // At scale 0 a frame adds no clip time, so the 0.1 s from the first six frames stands, and the
  // clip still counts as playing because it was not stopped.
  eng.time().setTimeScale(0);
  run.frames(60);
  EXPECT_NEAR(timeOf("Show"), 0.1f, 1e-4);
  EXPECT_TRUE(anim->IsPlaying("Show"));
}

TEST_F(AnimationTest, AQueuedClipPlaysOnceThePlayingOnesEnd) {
  anim->PlayQueued("Hide");  // nothing plays: at once
  EXPECT_TRUE(anim->IsPlaying("Hide"));
  // Play cuts off the Hide that has just started, so the one queued next has to wait for Show.
  anim->Play("Show");
  anim->PlayQueued("Hide");
  run.frames(29);
  EXPECT_TRUE(anim->IsPlaying("Show"));
  EXPECT_FALSE(anim->IsPlaying("Hide"));
  // The 30th frame ends Show and starts Hide within the same update. Hide begins at 0 with no time
  // carried over, so it needs its full 15 frames afterwards.
  run.frames(1);
  EXPECT_TRUE(anim->IsPlaying("Hide"));
  EXPECT_FLOAT_EQ(timeOf("Hide"), 0);
  run.frames(15);
  EXPECT_FALSE(anim->isPlaying());

  // Play and Stop forget the queue.
  anim->Play("Show");
  anim->PlayQueued("Hide");
  anim->Stop();
  // Had Show gone on, Hide would have started at frame 30 and run until frame 45, so it would be
  // seen playing at frame 40.
  run.frames(40);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, SpeedMinusOnePlaysBackwardsFromTheEnd) {
  // Set before Play, since Play chooses the starting time by the direction: the clip's length when
  // the speed is negative, 0 when it is positive. Time then falls from 0.5 to 0.25 in 15 frames
  // and reaches 0 after 30, which is the end for a backwards clip.
  anim->state("Show")->speed = -1;
  anim->Play("Show");
  EXPECT_FLOAT_EQ(timeOf("Show"), 0.5f);
  run.frames(15);
  EXPECT_NEAR(timeOf("Show"), 0.25f, 1e-4);
  run.frames(15);
  EXPECT_FALSE(anim->IsPlaying("Show"));
  EXPECT_FLOAT_EQ(timeOf("Show"), 0);

  anim->state("Show")->speed = 1;  // forwards again, from the start
  anim->Play("Show");
  EXPECT_FLOAT_EQ(timeOf("Show"), 0);
}

TEST_F(AnimationTest, ALoopingClipWrapsAroundAndKeepsPlaying) {
  anim->Play("Spin");
  run.frames(75);  // 1.25 s
  EXPECT_TRUE(anim->IsPlaying("Spin"));
  EXPECT_NEAR(timeOf("Spin"), 0.25f, 1e-3);
}

TEST_F(AnimationTest, SampleRecordsThePoseOfThePlayingClipsAtTheirTimes) {
  anim->Play("Show");
  // The time is written by hand and sampled with no frame in between, so the pose must show
  // exactly 0.4.
  anim->state("Show")->time = 0.4f;
  anim->Sample();
  EXPECT_EQ(anim->lastSample(), (std::vector<std::pair<std::string, float>>{{"Show", 0.4f}}));
  anim->Stop();
  anim->Sample();
  EXPECT_TRUE(anim->lastSample().empty());
}

TEST_F(AnimationTest, AMissingClipWarnsAndAClipIsAddedOncePerName) {
  EXPECT_FALSE(anim->Play("Bounce"));
  anim->PlayQueued("Bounce");
  EXPECT_TRUE(eng.log().contains("animation: [Panel] Play: no clip \"Bounce\""));
  EXPECT_TRUE(eng.log().contains("animation: [Panel] PlayQueued: no clip \"Bounce\""));
  anim->AddClip(makeAnimationClip("Bounce", 2));
  // The name is taken, so this clip is dropped: the count goes from 3 to 4 only once and the
  // length stays 2, not 9.
  anim->AddClip(makeAnimationClip("Bounce", 9));
  EXPECT_EQ(anim->clipCount(), 4u);
  EXPECT_FLOAT_EQ(anim->GetClip("Bounce")->length, 2);
  EXPECT_TRUE(anim->Play("Bounce"));
}

TEST_F(AnimationTest, PlayAutomaticallyPlaysTheDefaultClipWhenShown) {
  // playAutomatically is left out here, so its default, on, applies. The inactive object holds the
  // clip back, and setActive starts it at once, before any frame has run.
  auto r = run.loadSceneJson(R"({"objects": [{"name": "Timer", "active": false, "components": [{"type": "Animation",
    "clip": {"name": "TimeUp", "length": 1}}]}]})");
  ASSERT_TRUE(r.ok()) << errorsOf(r);
  auto* timer = run.get<Animation>("Timer");
  EXPECT_FALSE(timer->isPlaying());
  run.find("Timer")->setActive(true);
  EXPECT_TRUE(timer->IsPlaying("TimeUp"));
}

// One malformed clip: name becomes the end of the test's name, clip is raw JSON set in as the
// value of "clip", and message is a part of the expected error text.
struct BadClip {
  const char* name;
  const char* clip;
  const char* message;
};

class BadAnimationClip : public ::testing::TestWithParam<BadClip> {};

TEST_P(BadAnimationClip, IsRefusedWithTheSceneFile) {
  Runner run;
  auto r = run.loadSceneJson(std::string(R"({"objects": [{"name": "A", "components": [{"type": "Animation", "clip": )") +
                             GetParam().clip + "}]}]}");
  ASSERT_FALSE(r.ok());
  // Searching for a part of the text lets a row give just the tail of the path, such as
  // "clip/name".
  EXPECT_NE(errorsOf(r).find(GetParam().message), std::string::npos) << errorsOf(r);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BadAnimationClip,
    ::testing::Values(
        BadClip{"NoLength", R"({"name": "Show"})", "/objects/0/components/0/clip: an animation clip needs \"name\" and \"length\""},
        BadClip{"NegativeLength", R"({"name": "Show", "length": -1})",
                "/objects/0/components/0/clip/length: expected a length in seconds (0 or more), got the number -1"},
        BadClip{"EmptyName", R"({"name": "", "length": 1})", "clip/name: expected a clip name (a text, not empty)"},
        BadClip{"JustAName", R"("Show")", "clip: expected an animation clip {\"name\": \"Show\", \"length\": seconds"},
        BadClip{"UnknownKey", R"({"name": "Show", "length": 1, "wrap": "Loop"})",
                "clip/wrap: unknown key \"wrap\" of an animation clip (it has name, length, loop)"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ls::test
