// Scene props and camera helpers: the control hand-over around scripted moments, self-removal,
// facing a camera once or always, turning at a capped rate, spinning, texture swaps (and the
// message for missing entries), placing the player, ending the drunk effect, the following
// camera's height and approach, projectiles and the pointer lock.
#include "platform/services/CameraEffects.h"
#include "platform/physics/Rigidbody.h"
#include "tests/activities/ActivityTestSupport.h"

#include <cmath>

namespace activities::test {
namespace {

using Props = Activity;

// ---- controls around scripted moments ----

TEST_F(Props, ControlHandOverAroundScriptedMoments) {
  // All three objects start inactive, so the test can switch them on one at a time and see each
  // one's effect on the controls alone.
  load(R"({"name": "Door", "active": false, "components": [{"type": "doorOpen"}]},
          {"name": "Close", "active": false, "components": [{"type": "doorClose"}]},
          {"name": "Slider", "active": false, "components": [{"type": "forbtnslidercheck"}]})");
  run.frames(1);
  auto* hud = run.get<HUD_PopupManager>("GameManager");
  auto controls = [&] { return canvasOn("GameManager/PlayerControls"); };

  run.find("Door")->setActive(true);
  // Showing the controls before each frame separates a hold repeated every frame from a single
  // hide at the start, which would fail already on a later pass.
  for (int f = 0; f < 3; ++f) {
    hud->onshowcontrol();  // another component gives the controls back...
    run.frames(1);
    EXPECT_FALSE(controls()) << "...and the open door takes them again, frame " << f;
  }
  // The door must be off before the controls are shown, or it would take them away again in the
  // next frame.
  run.find("Door")->setActive(false);
  hud->onshowcontrol();
  run.frames(2);
  EXPECT_TRUE(controls()) << "once the door is off, they stay";

  run.find("Slider")->setActive(true);
  run.frames(1);
  EXPECT_FALSE(controls()) << "taken once when the slider task starts";
  // The slider object stays active here, yet the controls remain: unlike the door it acts at its
  // start and not in every frame.
  hud->onshowcontrol();
  run.frames(2);
  EXPECT_TRUE(controls());

  // The controls are hidden first, so that the closing door's show is visible as a change.
  hud->onhideControl();
  run.find("Close")->setActive(true);
  run.frames(1);
  EXPECT_TRUE(controls()) << "given back once when the closing starts";
  hud->onhideControl();
  run.frames(2);
  EXPECT_FALSE(controls());
}

TEST_F(Props, LookatRemovesItsObjectAfterItsTime) {
  load(R"({"name": "Spark", "components": [{"type": "Lookat", "destroytime": 2}]})");
  run.frames(1);
  // 1.9 s and then 2.1 s enclose the configured 2 s.
  run.seconds(1.9);
  EXPECT_NE(run.find("Spark"), nullptr);
  run.seconds(0.2);
  EXPECT_EQ(run.find("Spark"), nullptr);
}

// ---- facing and turning ----

struct Facing {
  const char* name;
  bool once;
  bool ownCamera;  // lookAtCamera set to the second camera instead of the main one
};

class FacesTheCamera : public Props, public ::testing::WithParamInterface<Facing> {};

// Checks the direction after the first frame, then moves the camera and checks again. The second
// look separates a sign that keeps turning from one that turned once.
TEST_P(FacesTheCamera, OnceOrEveryFrame) {
  const Facing& f = GetParam();
  load(std::string(R"({"name": "Main", "tag": "MainCamera", "position": [0, 0, 10], "components": [{"type": "Camera"}]},
    {"name": "Other", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Sign", "components": [{"type": "LookAtCamera", "lookOnlyOnAwake": )") +
       (f.once ? "true" : "false") + R"(, "lookAtCamera": )" + (f.ownCamera ? "\"Other\"" : "null") + "}]}");
  run.frames(1);
  ls::GameObject* sign = run.find("Sign");
  // The sign stands at the origin between the cameras: the main one at z = 10 lies along +z, the
  // other at z = -10 along -z.
  ls::Vec3 first = f.ownCamera ? ls::Vec3{0, 0, -1} : ls::Vec3{0, 0, 1};
  EXPECT_NEAR(ls::angleDegrees(sign->forward(), first), 0, 0.01f);

  ls::GameObject* cam = run.find(f.ownCamera ? "Other" : "Main");
  // The camera now lies along +x, a quarter turn from either starting direction, so a sign that
  // follows and one that stays differ by 90 degrees.
  cam->setPosition({10, 0, 0});
  run.frames(2);
  EXPECT_NEAR(ls::angleDegrees(sign->forward(), f.once ? first : ls::Vec3::right()), 0, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Modes, FacesTheCamera,
                         ::testing::Values(Facing{"EveryFrame", false, false}, Facing{"OnceAtStart", true, false},
                                           Facing{"ItsOwnCamera", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Props, TurningIsCappedAtFifteenRadiansPerSecond) {
  load(R"({"name": "Target", "position": [10, 0, 0]},
          {"name": "Turret", "components": [{"type": "rotateTowards", "targetPos": "Target"}]},
          {"name": "Once", "components": [{"type": "changeRotationOnce", "myObj": "Head", "myTarget": "Target"}]},
          {"name": "Head", "position": [0, 0, 0]})");
  // 15 / 60 = 0.25 radians, about 14.3 degrees.
  const float step = 15.0f / 60.0f * ls::kRad2Deg;  // degrees a frame at 60 frames a second
  run.frames(1);
  ls::GameObject* turret = run.find("Turret");
  ls::GameObject* head = run.find("Head");
  // Both objects start facing +z with the target along +x, 90 degrees away. One step leaves about
  // 75.7 degrees.
  EXPECT_NEAR(ls::angleDegrees(turret->forward(), ls::Vec3::right()), 90 - step, 0.01f);
  EXPECT_NEAR(ls::angleDegrees(head->forward(), ls::Vec3::right()), 90 - step, 0.01f) << "one step, not a full turn";
  // Seven steps in all would cover about 100 degrees, more than the 90 needed, so the turret must
  // arrive and stop there. Six would reach only about 86.
  run.frames(6);
  EXPECT_NEAR(ls::angleDegrees(turret->forward(), ls::Vec3::right()), 0, 0.01f);
  EXPECT_NEAR(ls::angleDegrees(head->forward(), ls::Vec3::right()), 90 - step, 0.01f) << "and only once";

  // From +x to -z is again a quarter turn, so the first frame leaves the same 75.7 degrees as at
  // the start.
  run.find("Target")->setPosition({0, 0, -10});
  run.frames(1);
  EXPECT_NEAR(ls::angleDegrees(turret->forward(), ls::Vec3{0, 0, -1}), 90 - step, 0.01f) << "keeps following";
}

TEST_F(Props, SpinnerTurns200DegreesASecondAboutItsOwnZ) {
  // The wheel starts with a heading of 90 degrees so that its own z axis differs from the world's;
  // a spin about the world axis would not keep that heading.
  load(R"({"name": "Wheel", "rotation": [0, 90, 0], "components": [{"type": "revolveingg"}]})");
  // Thirty frames are half a second: 200 * 0.5 = 100 degrees. No extra frame is run first, since
  // it would add another 3.3 degrees.
  run.frames(30);
  ls::Vec3 e = run.find("Wheel")->localEulerAngles();
  EXPECT_NEAR(e.z, 100, 0.05f);
  EXPECT_NEAR(e.y, 90, 0.05f) << "about its own axis: its heading stays";
}

// ---- textures ----

TEST_F(Props, TextureSwapsAndTheirMissingEntries) {
  // Three cases: Swap has two full pairs, Level one material more than textures, and Short a
  // single pair where two are needed. The last two must still swap what they can and log a message
  // naming their object.
  load(R"({"name": "Swap", "components": [{"type": "changeTexture", "newMat": ["Wall", "Floor"],
             "newTexture": ["Images/quiz_circle", "Images/quiz_square"]}]},
          {"name": "Level", "components": [{"type": "lvl1scr", "chmats": ["Sofa", "Bed", "Rug"],
             "chtexts": ["Images/quiz_star", "Images/quiz_heart"]}]},
          {"name": "Short", "components": [{"type": "changeTexture", "newMat": ["Door"], "newTexture": ["Images/quiz_star"]}]})");
  run.frames(1);
  auto& res = run.engine().resources();
  // Gives "none" for a material without a texture, so the unpaired Rug can be compared like the
  // others.
  auto texture = [&](const char* material) {
    auto t = res.material(material)->mainTexture;
    return t ? t->name : std::string("none");
  };
  EXPECT_EQ(texture("Wall"), "quiz_circle");
  EXPECT_EQ(texture("Floor"), "quiz_square");
  EXPECT_EQ(texture("Sofa"), "quiz_star");
  EXPECT_EQ(texture("Bed"), "quiz_heart");
  EXPECT_EQ(texture("Rug"), "none");
  EXPECT_TRUE(run.engine().log().contains("texture: [Level] lvl1scr has 3 materials but only 2 textures"));
  EXPECT_EQ(texture("Door"), "quiz_star") << "the entries present are swapped";
  EXPECT_TRUE(run.engine().log().contains("texture: [Short] changeTexture needs two materials and two textures, has 1 and 1"));
}

// ---- placing, effects, pointer ----

TEST_F(Props, PlayerPlacedDrunkEffectEndedPointerHiddenAndLocked) {
  // The player's heading of 45 and the spot's of 90 differ on purpose: had the rotation been
  // copied along with the position, the later check would see 90.
  load(R"({"name": "Player", "position": [1, 2, 3], "rotation": [0, 45, 0]},
          {"name": "Spot", "position": [5, 0, 5], "rotation": [0, 90, 0]},
          {"name": "Place", "components": [{"type": "ChangePlayerPosition", "myPlayer": "Player", "myPosition": "Spot"}]},
          {"name": "Wake", "active": false, "components": [{"type": "dayDreamOFF"}]},
          {"name": "Pointer", "components": [{"type": "CursorLockHide"}]})");
  auto& screen = run.engine().screen();
  run.frames(1);
  ls::GameObject* player = run.find("Player");
  EXPECT_TRUE(player->position() == ls::Vec3(5, 0, 5));
  EXPECT_NEAR(player->eulerAngles().y, 45, 0.01f) << "rotation unchanged";

  auto& effects = run.engine().service<ls::CameraEffects>();
  // The effect must be running before Wake is switched on, because it is Wake's start that ends
  // it.
  effects.DrunkOn(ls::DrunkPreset::Default, 1);
  run.find("Wake")->setActive(true);
  run.frames(1);
  EXPECT_FALSE(effects.drunk());

  EXPECT_FALSE(screen.cursorVisible());
  EXPECT_EQ(screen.cursorLock(), ls::CursorLockMode::Locked);
  // Releasing the lock by hand shows that the component sets it again in a later frame, not just
  // at its start.
  screen.setCursorLock(ls::CursorLockMode::None);
  run.frames(1);
  EXPECT_EQ(screen.cursorLock(), ls::CursorLockMode::Locked) << "locked again every frame";
}

// ---- following camera ----

class FollowCamera : public Activity {
 protected:
  // Frames here last 0.02 s instead of the usual sixtieth of a second.
  FollowCamera() : Activity({.frameTime = 0.02f}) {}
};

TEST_F(FollowCamera, KeepsItsHeightAndClosesTenPercentOfTheGapEachPhysicsStep) {
  load(R"({"name": "Car", "position": [10, 0, 10]},
          {"name": "Cam", "position": [0, 5, 0], "components": [{"type": "CameraFollow", "target": "Car", "ZOffset": -4}]})");
  ls::GameObject* cam = run.find("Cam");
  // The goal mixes both objects: x = 10 from the car, y = 5 from the camera's own height, and z =
  // 10 - 4 = 6 from the car plus ZOffset.
  const ls::Vec3 goal{10, 5, 6};
  const float gap0 = ls::distance(cam->position(), goal);
  auto& time = run.engine().time();
  for (int f = 0; f < 20; ++f) {
    run.frames(1);
    // Steps are counted from the physics clock, not assumed to be one a frame. Rounding is needed
    // because the quotient of two floats can fall just below a whole number, which a plain cast
    // would cut to one step fewer.
    int steps = static_cast<int>(std::lround(time.fixedTime() / time.fixedDeltaTime()));
    EXPECT_EQ(cam->position().y, 5.0f) << "height never changes";
    // The gap starts at sqrt(100 + 36), about 11.66. One step leaves 90 percent of it, about
    // 10.50, and twenty steps about 1.42.
    EXPECT_NEAR(ls::distance(cam->position(), goal), gap0 * std::pow(0.9f, static_cast<float>(steps)), 1e-3f) << steps << " steps";
  }
}

// ---- projectiles ----

TEST_F(Props, BulletLeavesAfterItsLifetimeOrAtItsFirstHit) {
  // Slow sets its own lifetime and meets nothing; Shot sets none and flies at the wall. The wall's
  // near face is at z = 1.75 and the sphere's radius 0.1, so at 10 units a second contact comes
  // after about 0.17 s.
  load(R"({"name": "Slow", "components": [{"type": "Bullet", "lifeTime": 1.5}]},
          {"name": "Wall", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "size": [4, 4, 0.5]}]},
          {"name": "Shot", "position": [0, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.1},
             {"type": "Rigidbody", "useGravity": false, "velocity": [0, 0, 10]}, {"type": "Bullet"}]})");
  run.frames(1);
  run.seconds(0.4);
  EXPECT_EQ(run.find("Shot"), nullptr) << "hit the wall well before its 3 s";
  EXPECT_NE(run.find("Slow"), nullptr);
  // This brings the total to about 1.4 s, just short of Slow's 1.5 s; the next 0.2 s takes it
  // past.
  run.seconds(1.0);
  EXPECT_NE(run.find("Slow"), nullptr);
  run.seconds(0.2);
  EXPECT_EQ(run.find("Slow"), nullptr);
}

}  // namespace
}  // namespace activities::test
