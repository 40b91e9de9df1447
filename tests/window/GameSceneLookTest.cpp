// The game scene as a person sees it: the bot plays level 1 from the menu for a fixed game time,
// the world is drawn in a hidden window, and each pixel's colour is compared with what a ray from
// the camera through it bumps into (the house's floor, its walls) and with the player's shirt.
#include "app/Autoplay.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/WorldView.h"
#include "tests/window/WindowFixture.h"

#include <glm/matrix.hpp>

#include <cmath>
#include <sstream>

namespace ls {
namespace {

struct StopBot {};

// The bot plays level 1 from the menu for `seconds` of game time (fixed frames), then stops.
std::unique_ptr<Runner> botAt(double seconds) {
  auto run = std::make_unique<Runner>();
  const int frames = static_cast<int>(std::lround(seconds * 60));
  int played = 0;
  run->setFrameObserver([&] {
    if (++played >= frames) throw StopBot{};
  });
  std::ostringstream timeline;
  Autoplay bot(*run, timeline);
  try {
    bot.play(1);
  } catch (const StopBot&) {
  }
  run->setFrameObserver(nullptr);
  return run;
}

test::Picture draw(window::GameWindow& w) {
  w.draw();
  return test::readBackBuffer(w);
}

std::unique_ptr<window::GameWindow> openOn(Runner& run) {
  return test::openHiddenWindow(run.engine(), 320, 180, false);  // the world alone: the canvases are the screens' tests
}

// Warm colours of the wooden floor and its rug; the light cream of the walls; the blue shirt.
bool floorLike(test::Rgb c) { return c.r > c.g && c.g > c.b && c.r - c.b > 35; }
bool wallLike(test::Rgb c) { return c.r >= c.b && c.r - c.b < 60 && std::abs(c.r - c.g) < 30 && c.r > 70; }
bool shirtLike(test::Rgb c) { return c.b > c.r + 40 && c.b > c.g + 15; }

TEST(GameSceneLook, FloorWallsAndPlayerShowWhereTheCameraSeesThem) {
  LS_REQUIRE_DISPLAY();
  auto run = botAt(13);  // at the sink, facing the north-east corner
  auto w = openOn(*run);
  ASSERT_TRUE(w);
  test::Picture p = draw(*w);
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 180);
  EXPECT_GT(p.distinctColours(), 32);

  Engine& e = run->engine();
  render::WorldView v = render::collectWorld(e, 320.0f / 180.0f);
  ASSERT_TRUE(v.camera.found);
  const glm::mat4 inv = glm::inverse(v.camera.projection * v.camera.view);
  Physics& physics = e.service<Physics>();
  int floorSeen = 0, floorRight = 0, wallSeen = 0, wallRight = 0;
  for (int y = 4; y < p.height; y += 8)
    for (int x = 4; x < p.width; x += 8) {
      // The ray from the eye through the pixel's centre, as the camera projects it.
      float nx = (static_cast<float>(x) + 0.5f) / static_cast<float>(p.width) * 2 - 1;
      float ny = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(p.height) * 2;
      glm::vec4 a = inv * glm::vec4(nx, ny, -1, 1), b = inv * glm::vec4(nx, ny, 1, 1);
      glm::vec3 from = glm::vec3(a) / a.w, to = glm::vec3(b) / b.w, d = glm::normalize(to - from);
      auto hit = physics.raycast({from.x, from.y, from.z}, {d.x, d.y, d.z}, 60);
      if (!hit) continue;
      const std::string path = hit->collider->gameObject().path();

      test::Rgb c = p.at(x, y);
      // The house's floor lies flush on the ground: a ray that stops on either inside it saw the floor.
      const Vec3 at = hit->point;
      const bool onFloor = std::abs(at.y) < 0.02f && std::abs(at.x) < 4.9f && std::abs(at.z) < 4.9f;
      if (onFloor) {
        ++floorSeen;
        floorRight += floorLike(c);
      } else if (path.rfind("Houses/House1/Wall", 0) == 0) {
        ++wallSeen;
        wallRight += wallLike(c);
      }
    }
  // Decorations lie on some of them (windows, a picture, the rug), so most, not all, pixels match.
  ASSERT_GT(floorSeen, 40);
  ASSERT_GT(wallSeen, 40);
  EXPECT_GT(floorRight, floorSeen * 8 / 10) << floorRight << " of " << floorSeen;
  EXPECT_GT(wallRight, wallSeen * 7 / 10) << wallRight << " of " << wallSeen;

  // The player's shirt is where the camera projects the player's torso.
  GameObject* torso = e.findPath("Player/Look/Torso");
  ASSERT_TRUE(torso);
  Vec3 t = torso->position();
  glm::vec4 s = v.camera.projection * v.camera.view * glm::vec4(t.x, t.y, t.z, 1);
  ASSERT_GT(s.w, 0);
  const float sx = (s.x / s.w * 0.5f + 0.5f), sy = (0.5f - s.y / s.w * 0.5f);
  test::Rgb shirt = p.mean(sx - 0.01f, sy - 0.02f, sx + 0.01f, sy + 0.02f);
  EXPECT_TRUE(shirtLike(shirt)) << shirt << " at " << sx << ", " << sy;
}

TEST(GameSceneLook, ThePictureChangesAsThePlayerWalks) {
  LS_REQUIRE_DISPLAY();
  auto before = botAt(10.5), after = botAt(12);
  const Vec3 a = before->engine().findPath("Player")->position(), b = after->engine().findPath("Player")->position();
  ASSERT_GT(distance(a, b), 0.5f) << "the bot should be walking to the sink then";
  auto wa = openOn(*before);
  ASSERT_TRUE(wa);
  test::Picture pa = draw(*wa);
  wa.reset();
  auto wb = openOn(*after);
  ASSERT_TRUE(wb);
  test::Picture pb = draw(*wb);
  int changed = 0;
  for (int y = 0; y < pa.height; ++y)
    for (int x = 0; x < pa.width; ++x)
      if (!test::near(pa.at(x, y), pb.at(x, y), 12)) ++changed;
  EXPECT_GT(changed, pa.width * pa.height / 10);
}

}  // namespace
}  // namespace ls
