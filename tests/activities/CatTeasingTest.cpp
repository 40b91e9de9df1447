// Teasing the cat: one tease per rest, five teases winning once while the cat leaves for its exit
// and stays there, random targets inside the area, and the jump-and-turn reaction within 2.0.
#include "activities/cat_teasing.h"
#include "platform/anim/Animator.h"
#include "tests/activities/ActivityTestSupport.h"

#include <cmath>

namespace activities::test {
namespace {

const char* kCat = R"(
  {"name": "Player", "position": [150, 0, 0], "components": [{"type": "Animator", "controller": {
     "parameters": [{"name": "handSword", "type": "Trigger"}], "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]}}]},
  {"name": "EventCam", "active": false},
  {"name": "Cat", "position": [200, 0, 15], "components": [
     {"type": "Animator", "controller": {
        "parameters": [{"name": "walk", "type": "Bool"}, {"name": "jump", "type": "Trigger"}],
        "layers": [{"name": "Base", "states": [{"name": "Sit"}]}]}},
     {"type": "cat_teasing", "eventCam": "EventCam", "playerPos": "Player", "playerAnim": "Player"}]})";

constexpr ls::Vec3 kFar{150, 0, 0};

class CatTeasing : public Activity {
 protected:
  void SetUp() override {
    load(kCat);
    run.frames(1);
    cat = run.find("Cat");
    player = run.find("Player");
    catAnim = run.get<ls::Animator>("Cat");
  }
  int teasesLeft() { return intField("Cat", "cat_teasing", "count"); }
  ls::Vec3 target() {
    auto* t = run.get<cat_teasing>("Cat");
    return *static_cast<ls::Vec3*>(t->type().field("newPos")->address(t));
  }
  bool resting() { return cat->position() == target(); }
  // Walk up to the cat for one frame, then step far away again.
  void walkUp() {
    player->setPosition(cat->position() + ls::Vec3{0.5f, 0, 0});
    run.frames(1);
    player->setPosition(kFar);
  }
  void untilResting() {
    for (int f = 0; f < 2000 && !resting(); ++f) run.frames(1);
    ASSERT_TRUE(resting());
  }
  ls::GameObject* cat = nullptr;
  ls::GameObject* player = nullptr;
  ls::Animator* catAnim = nullptr;
};

TEST_F(CatTeasing, APlayerStandingStillTeasesTheRestingCatOnce) {
  EXPECT_EQ(teasesLeft(), cat_teasing::kTeases);
  player->setPosition(cat->position() + ls::Vec3{0.5f, 0, 0});
  run.frames(1);
  EXPECT_EQ(teasesLeft(), 4);
  EXPECT_TRUE(run.get<ls::Animator>("Player")->GetBool("handSword"));
  EXPECT_TRUE(catAnim->GetBool("walk")) << "fired as it runs off";
  EXPECT_FALSE(resting());

  // The cat arrives at its target; the player stays where it was, too far away.
  untilResting();
  EXPECT_FALSE(catAnim->GetBool("walk")) << "cleared on arrival";
  run.frames(30);
  EXPECT_EQ(teasesLeft(), 4);

  walkUp();
  EXPECT_EQ(teasesLeft(), 3) << "the next tease needs the player beside the rested cat";
}

TEST_F(CatTeasing, FiveTeasesWinOnceAndTheCatWalksToTheExitAndStays) {
  for (int tease = 1; tease <= cat_teasing::kTeases; ++tease) {
    untilResting();
    EXPECT_EQ(successes(), 0);
    walkUp();
    EXPECT_EQ(teasesLeft(), cat_teasing::kTeases - tease);
    ls::Vec3 t = target();
    EXPECT_EQ(t.y, 0.0f);
    EXPECT_EQ(t.x, std::floor(t.x));
    EXPECT_EQ(t.z, std::floor(t.z));
    EXPECT_TRUE(t.x >= 195 && t.x <= 204 && t.z >= 11 && t.z <= 24) << t.x << ", " << t.z;
  }
  EXPECT_EQ(successes(), 1) << "on the fifth tease's frame";
  EXPECT_TRUE(active("EventCam"));
  EXPECT_TRUE(catAnim->GetBool("walk"));

  // The run toward the last target still pulls each frame, so the walk away is slower than 4 a
  // second: the cat is not at the exit when a straight walk would have got there.
  const float straight = ls::distance(cat->position(), cat_teasing::kExit) / cat_teasing::kWalkAwaySpeed;
  run.seconds(straight + 0.5);
  EXPECT_FALSE(cat->position() == cat_teasing::kExit);
  run.seconds(30);
  EXPECT_TRUE(cat->position() == cat_teasing::kExit) << cat->position().x << ", " << cat->position().z;
  run.seconds(2);
  EXPECT_TRUE(cat->position() == cat_teasing::kExit) << "the pull toward the last target is undone each frame";
  EXPECT_EQ(successes(), 1);
  EXPECT_EQ(teasesLeft(), 0);
  // Beside the cat at the exit: it is never at its target again, so no tease.
  walkUp();
  EXPECT_EQ(teasesLeft(), 0);
}

TEST_F(CatTeasing, WithinTwoButNotOneTheCatJumpsAndTurnsTowardThePlayerEveryFrame) {
  // The cat faces +z; the player stands 1.5 to its right.
  player->setPosition(cat->position() + ls::Vec3{1.5f, 0, 0});
  const float step = cat_teasing::kTurnToPlayer / 60.0f * ls::kRad2Deg;
  float angle = 90;
  for (int frame = 0; frame < 5; ++frame) {
    catAnim->ResetTrigger("jump");
    run.frames(1);
    EXPECT_TRUE(catAnim->GetBool("jump")) << "frame " << frame;
    angle -= step;
    EXPECT_NEAR(ls::angleDegrees(cat->forward(), ls::Vec3::right()), angle, 0.05f) << "frame " << frame;
  }
  EXPECT_EQ(teasesLeft(), cat_teasing::kTeases);
  run.frames(10);
  EXPECT_NEAR(ls::angleDegrees(cat->forward(), ls::Vec3::right()), 0, 0.05f) << "faces the player";
  EXPECT_TRUE(resting()) << "the reaction moves nothing";
}

}  // namespace
}  // namespace activities::test
