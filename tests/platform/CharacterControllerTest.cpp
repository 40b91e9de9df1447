// The walking character controller: controls, walking and turning, walls, and its Animator.
#include "app/Runner.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Joystick.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/character/ThirdPersonController.h"

#include <gtest/gtest.h>

#include <functional>

namespace ls::test {
namespace {

// Walks a capsule player over a flat floor by simulated axes or an on-screen stick, then checks
// where it ends up, which way it faces and what its Animator is told. The constructor builds the
// floor and a complete player at the origin, so a test only adds what it needs. Tests set an axis,
// let time pass through seconds() or single frames, and read the result. An axis keeps its value
// until it is set again, so it acts on every frame run in between.
class Character : public ::testing::Test {
 protected:
  Character() {
    GameObject* floor = eng.createObject("Floor");
    // The box is 1 thick, so its centre at -0.5 puts the top face at y = 0, the height the player
    // stands at.
    floor->setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->size = {100, 1, 100};
    player = eng.createObject("Player");
    auto* cap = player->addComponent<CapsuleCollider>();
    // With a height of 2 and its centre 1 up, the capsule spans y = 0 to 2: the object's position
    // is at its feet.
    cap->center = {0, 1, 0};
    cap->radius = 0.4f;
    cap->height = 2;
    body = player->addComponent<Rigidbody>();
    walker = player->addComponent<ThirdPersonController>();
  }
  void seconds(float s) {
    // Adding 0.5 rounds to the nearest frame count, so a product just under a whole number loses
    // no frame: 0.5 s gives 25 frames.
    for (int i = 0; i < static_cast<int>(s * 50 + 0.5f); ++i) eng.frame(0.02f);
  }
  [[nodiscard]] float facing() const { return player->eulerAngles().y; }
  Runner run;
  // Bound from run, so it must be declared after it: members are initialised in declaration order.
  Engine& eng = run.engine();
  GameObject* player = nullptr;
  Rigidbody* body = nullptr;
  ThirdPersonController* walker = nullptr;
};

TEST_F(Character, WalksAlongTheWorldAxesAndTurnsToWhereItWalks) {
  struct Case {
    const char* what;
    float h, v;
    Vec3 heading;
    float facing;
  };
  // The diagonal input (1, 1) has length 1.41, but its heading is normalized, so the same distance
  // is expected as along one axis.
  const Case cases[] = {
      {"forward", 0, 1, {0, 0, 1}, 0},
      {"right", 1, 0, {1, 0, 0}, 90},
      {"back", 0, -1, {0, 0, -1}, 180},
      {"diagonal, no faster", 1, 1, Vec3(1, 0, 1).normalized(), 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the player back at the origin facing +z, so that the position read below is this case's
    // movement alone.
    player->setPositionAndRotation({0, 0, 0}, Quat::identity());
    eng.input().setAxis("Horizontal", c.h);
    eng.input().setAxis("Vertical", c.v);
    seconds(1);
    Vec3 moved = player->position();
    EXPECT_NEAR(distance(moved, c.heading * walker->walkSpeed), 0, 0.06f);
    EXPECT_NEAR(facing(), c.facing, 0.5f);
    EXPECT_TRUE(walker->onGround);
  }
}

TEST_F(Character, WalksTheWayTheCameraFaces) {
  GameObject* cam = eng.createObject("Camera");
  cam->setPositionAndRotation({0, 5, -5}, Quat::euler(30, 90, 0));  // looking down and along +x
  walker->camera = cam;
  eng.input().setAxis("Vertical", 1);
  seconds(1);
  // The camera's 30 degree pitch must not slow the walk: a merely flattened forward would give
  // about 0.87 of the speed.
  EXPECT_NEAR(player->position().x, walker->walkSpeed, 0.06f);
  EXPECT_NEAR(player->position().z, 0, 1e-3f);
}

TEST_F(Character, AWallStopsIt) {
  GameObject* wall = eng.createObject("Wall");
  wall->setPosition({0, 1.5f, 3});
  // One unit deep around z = 3, so the near face is at 2.5 and the player should stop at 2.1.
  wall->addComponent<BoxCollider>()->size = {10, 3, 1};
  eng.input().setAxis("Vertical", 1);
  seconds(3);  // it would be 7.5 units on by now
  EXPECT_NEAR(player->position().z, 2.5f - 0.4f, 0.01f);  // the wall's face minus its radius
  EXPECT_NEAR(body->velocity.z, 0, 1e-3f);
  EXPECT_NEAR(player->position().y, 0, 1e-3f);
}

TEST_F(Character, StandsStillWhileTheControlsAreAway) {
  GameObject* hud = eng.createObject("PlayerControls");
  auto* canvas = hud->addComponent<Canvas>();
  GameObject* stickObject = eng.createObject("Joystick", hud);
  auto* stick = stickObject->addComponent<Joystick>();
  walker->joystick = stickObject;

  ASSERT_TRUE(stick->setStick(0, 1));
  seconds(0.5f);
  EXPECT_GT(player->position().z, 1);  // the stick walks it

  struct Case {
    const char* what;
    // set(true) takes the controls away and set(false) gives them back, so each case leaves them
    // working for the next.
    std::function<void(bool away)> set;
  };
  const Case cases[] = {
      {"joystick frozen", [&](bool away) { away ? stick->Freeze() : stick->Unfreeze(); }},
      {"controls canvas disabled", [&](bool away) { canvas->setEnabled(!away); }},
      {"joystick hidden", [&](bool away) { stickObject->setActive(!away); }},
  };
  eng.input().setAxis("Horizontal", 1);  // the keys are held down too
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(true);
    Vec3 before = player->position();
    seconds(0.5f);
    EXPECT_NEAR(distance(player->position(), before), 0, 1e-3f);
    // Exactly zero: the input itself must read as none, not just the movement.
    EXPECT_EQ(walker->readControls().magnitude(), 0);
    c.set(false);
    seconds(0.1f);
    EXPECT_GT(distance(player->position(), before), 0.1f);  // the keys walk it again
  }
}

TEST_F(Character, FeedsTheParametersItsAnimatorDeclares) {
  auto* anim = player->addComponent<Animator>();
  AnimatorController controller;
  controller.parameters = {{"Forward", AnimatorParameterType::Float},
                           {"Turn", AnimatorParameterType::Float},
                           {"OnGround", AnimatorParameterType::Bool}};
  controller.layers = {{"Base", "Idle", {{"Idle"}}, {}}};
  anim->setController(controller);

  eng.input().setAxis("Vertical", 1);
  seconds(0.2f);
  EXPECT_FLOAT_EQ(anim->GetFloat("Forward"), 1);
  EXPECT_TRUE(anim->GetBool("OnGround"));
  eng.input().setAxis("Vertical", 0);
  eng.input().setAxis("Horizontal", -1);
  // One frame only: the player was walking along +z and the axis now points to -x, so a left turn
  // has just begun.
  eng.frame(0.02f);
  EXPECT_LT(anim->GetFloat("Turn"), -0.3f);  // turning left toward the stick
  eng.input().setAxis("Horizontal", 0);
  seconds(0.1f);
  EXPECT_FLOAT_EQ(anim->GetFloat("Forward"), 0);
  player->setPosition({0, 5, 0});  // in the air
  // One frame is too short to fall 5 units, so the player is still off the floor.
  eng.frame(0.02f);
  EXPECT_FALSE(anim->GetBool("OnGround"));

  // A controller without those parameters hears nothing of them and warns of nothing.
  anim->setController({});
  eng.log().clear();
  seconds(0.2f);
  // The streamed text is evaluated only when the check fails, so front() is not reached on an
  // empty log.
  EXPECT_TRUE(eng.log().lines().empty()) << eng.log().lines().front().text;
}

}  // namespace
}  // namespace ls::test
