// The world as a person sees it: a small scene drawn in a hidden window and read back. Colours
// are checked in the regions where the camera must see each object, never against a golden image.
#include "platform/services/CameraEffects.h"
#include "tests/window/WindowFixture.h"

namespace ls {
namespace {

// A camera 5 m in front of a red box standing on a green ground, under a plain sky.
const char* kScene = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 1, -5],
   "components": [{"type": "Camera", "fieldOfView": 50, "backgroundColor": "#3366cc"}]},
  {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "Plane", "size": [40, 1, 40], "color": "#40a040"}]},
  {"name": "Box", "position": [0, 1, 0], "components": [{"type": "MeshRenderer", "size": [1.5, 1.5, 1.5], "color": "#e02020"}]},
  {"name": "Hidden", "active": false, "position": [0, 1, -3],
   "components": [{"type": "MeshRenderer", "size": [5, 5, 0.1], "color": "#ffff00"}]}
]})";

class WorldRender : public ::testing::Test {
 protected:
  void SetUp() override {
    LS_REQUIRE_DISPLAY();
    ASSERT_TRUE(run.loadSceneJson(kScene).ok());
    w = test::openHiddenWindow(run.engine(), 320, 180);
    ASSERT_TRUE(w);
  }
  test::Picture frame() {
    run.frames(1);
    w->draw();
    return test::readBackBuffer(*w);
  }
  Runner run;
  std::unique_ptr<window::GameWindow> w;
};

TEST_F(WorldRender, ShowsEachObjectWhereTheCameraSeesIt) {
  test::Picture p = frame();
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 180);
  test::Rgb sky = p.mean(0.02f, 0.02f, 0.15f, 0.1f), box = p.mean(0.47f, 0.45f, 0.53f, 0.55f),
            ground = p.mean(0.02f, 0.9f, 0.15f, 0.98f);
  // The sky is the camera's background as it is; lit surfaces keep their hue.
  EXPECT_TRUE(test::near(sky, {0x33, 0x66, 0xcc}, 12)) << sky;
  EXPECT_GT(box.r, 2 * box.g) << box;
  EXPECT_GT(box.r, 80) << box;
  EXPECT_GT(ground.g, ground.r + 20) << ground;
  EXPECT_GT(ground.g, ground.b + 20) << ground;
  // The inactive yellow wall in front of the camera draws nothing.
  EXPECT_LT(p.mean(0.3f, 0.3f, 0.7f, 0.7f).b, 200);
}

TEST_F(WorldRender, SeesFromTheFirstEnabledMainCameraAndFollowsIt) {
  test::Picture before = frame();
  // Turned away from the box, the camera sees sky and ground only.
  run.find("Cam")->setLocalEulerAngles({0, 180, 0});
  test::Picture after = frame();
  test::Rgb centre = after.mean(0.47f, 0.45f, 0.53f, 0.55f);
  EXPECT_LT(centre.r, 2 * centre.g + 1) << centre;
  EXPECT_NE(before.rgb, after.rgb);
  // With no camera at all the window shows a plain background instead of stale pixels.
  run.find("Cam")->setActive(false);
  EXPECT_LE(frame().distinctColours(), 1);
}

TEST_F(WorldRender, TheSunCastsTheBoxsShadowOnTheGround) {
  // The first frame drawn has its shadow too (nothing of an earlier frame is needed).
  test::Picture shaded = frame();
  w->world().setShadows(false);
  test::Picture plain = frame();
  // Somewhere on the ground near the box is darker with shadows than without.
  int darker = 0;
  for (int y = shaded.height / 2; y < shaded.height; ++y)
    for (int x = 0; x < shaded.width; ++x)
      if (shaded.at(x, y).g + 25 < plain.at(x, y).g) ++darker;
  EXPECT_GT(darker, 100);
}

TEST_F(WorldRender, DrunkVisionIsAScreenPassOverTheWorld) {
  test::Picture sober = frame();
  // Ground and box: two batches, drawn into the sun's map and from the camera.
  EXPECT_EQ(w->world().stats().batches, 2);
  EXPECT_EQ(w->world().stats().drawCalls, 4);
  run.engine().service<CameraEffects>().DrunkOn(DrunkPreset::Default, 0);
  test::Picture drunk = frame();
  EXPECT_NE(sober.rgb, drunk.rgb);
  EXPECT_EQ(w->world().stats().drawCalls, 5);
  // Off again, the picture is the sober one.
  run.engine().service<CameraEffects>().DrunkOff();
  EXPECT_EQ(frame().rgb, sober.rgb);
}

TEST(WorldRenderPictures, TextsInTheSceneShowAndAMissingPictureShowsMagenta) {
  LS_REQUIRE_DISPLAY();
  Runner run;
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -3],
     "components": [{"type": "Camera", "fieldOfView": 40, "backgroundColor": "#000000"}]},
    {"name": "Sign", "position": [-0.8, 0, 0], "scale": [2, 2, 2], "components": [{"type": "TextMesh", "text": "SHOP", "color": "#ffffff"}]},
    {"name": "Wall", "position": [0.9, 0, 0], "components": [{"type": "MeshRenderer", "size": [0.6, 0.6, 0.1], "material": "Broken"}]}
  ]})").ok());
  run.engine().resources().material("Broken")->mainTexture = std::make_shared<Texture>(Texture{"nothing", "Images/nothing"});
  auto w = test::openHiddenWindow(run.engine(), 320, 180, false);
  ASSERT_TRUE(w);
  run.frames(1);
  w->draw();
  test::Picture p = test::readBackBuffer(*w);
  // The text's letters are light pixels on the dark sky left of the middle.
  int lit = 0;
  for (int y = 60; y < 120; ++y)
    for (int x = 40; x < 150; ++x) lit += p.at(x, y).r > 128;
  EXPECT_GT(lit, 100);
  // The box whose picture is missing shows the magenta check, and the log names the picture.
  test::Rgb box = p.mean(0.72f, 0.45f, 0.82f, 0.55f);
  EXPECT_GT(box.r, box.g + 40) << box;
  EXPECT_GT(box.b, box.g + 40) << box;
  EXPECT_TRUE(run.engine().log().contains("texture: [Images/nothing] no picture under"));
}

}  // namespace
}  // namespace ls
