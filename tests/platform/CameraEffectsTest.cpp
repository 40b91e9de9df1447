// Camera effects: the drunk vision blends in over its time, goes off at once, and leaves with the
// scene whose camera showed it.
#include "app/Runner.h"
#include "tests/platform/ServiceTestSupport.h"
#include "platform/services/CameraEffects.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

// Switches the drunk vision on and off through the camera effects service and reads its strength
// after a counted number of frames. The strength climbs evenly over the given seconds, so with
// frames of 0.1 s and a blend of 1 s each frame adds 0.1.
TEST(CameraEffects, DrunkVisionBlendsInAndSwitchesOff) {
  Runner run(framesOf(0.1f));
  auto& fx = run.engine().service<CameraEffects>();
  EXPECT_FALSE(fx.drunk());
  fx.DrunkOn(DrunkPreset::Default, 1);
  EXPECT_TRUE(fx.drunk());
  EXPECT_EQ(fx.drunkPreset(), DrunkPreset::Default);
  EXPECT_NEAR(fx.drunkStrength(), 0.0f, 1e-4);
  run.frames(4);
  EXPECT_NEAR(fx.drunkStrength(), 0.4f, 1e-4);
  // 14 frames are 1.4 s, past the blend's end: the strength holds at 1.
  run.frames(10);
  EXPECT_NEAR(fx.drunkStrength(), 1.0f, 1e-4);
  fx.DrunkOff();
  EXPECT_FALSE(fx.drunk());
  EXPECT_EQ(fx.drunkStrength(), 0.0f);
  EXPECT_TRUE(run.engine().log().contains("camera-effects: drunk on (preset default, 1 s)"));
  EXPECT_TRUE(run.engine().log().contains("camera-effects: drunk off"));
}

TEST(CameraEffects, SwitchingOnAgainBlendsOnFromWhereItIs) {
  Runner run(framesOf(0.1f));
  auto& fx = run.engine().service<CameraEffects>();
  fx.DrunkOn(DrunkPreset::Default, 1);
  run.frames(5);
  fx.DrunkOn(DrunkPreset::Default, 1);
  EXPECT_NEAR(fx.drunkStrength(), 0.5f, 1e-4);
  // The second blend covers the remaining 0.5 over a full second, so half a second adds 0.25.
  run.frames(5);
  EXPECT_NEAR(fx.drunkStrength(), 0.75f, 1e-4);
}

TEST(CameraEffects, TheEffectEndsWithItsScene) {
  Runner run;
  auto& fx = run.engine().service<CameraEffects>();
  // A blend time of 0 gives the full strength at once, without a frame.
  fx.DrunkOn(DrunkPreset::Default, 0);
  EXPECT_EQ(fx.drunkStrength(), 1.0f);
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": []})").ok());
  EXPECT_FALSE(fx.drunk());
}

}  // namespace
}  // namespace ls::test
