// What the renderer is handed of a frame, headless: the main camera's view, and the visible
// renderers gathered into one batch per mesh and picture (one draw call each).
#include "app/Runner.h"
#include "platform/physics/Collider.h"
#include "platform/render/WorldView.h"

#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>
#include <glm/vector_relational.hpp>

#include <functional>

namespace ls {
namespace {

LoadResult load(Runner& run, const char* json) { return run.loadSceneJson(json); }

TEST(WorldView, GathersVisibleRenderersIntoOneBatchPerMeshAndPicture) {
  Runner run;
  ASSERT_TRUE(load(run, R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 2, -6], "components": [{"type": "Camera"}]},
    {"name": "WallA", "components": [{"type": "MeshRenderer", "material": "Wall", "color": "#ff0000"}]},
    {"name": "WallB", "position": [3, 0, 0], "components": [{"type": "MeshRenderer", "material": "Wall"}]},
    {"name": "Ball", "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]},
    {"name": "Glass", "components": [{"type": "MeshRenderer", "color": [1, 1, 1, 0.5]}]},
    {"name": "Off", "components": [{"type": "MeshRenderer", "enabled": false}]},
    {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer"}]},
    {"name": "Parent", "active": false, "children": [{"name": "Child", "components": [{"type": "MeshRenderer"}]}]},
    {"name": "Invisible", "components": [{"type": "MeshRenderer", "color": [1, 1, 1, 0]}]}
  ]})").ok());
  run.engine().resources().material("Wall")->color = Color(0.5f, 0.5f, 1);
  run.frames(1);
  render::WorldView v = render::collectWorld(run.engine(), 16.0f / 9.0f);
  ASSERT_TRUE(v.camera.found);
  // The two walls (boxes, no picture) share a batch; the sphere has its own; the
  // half-transparent box comes last, after every solid batch.
  ASSERT_EQ(v.drawCalls(), 3);
  EXPECT_EQ(v.batches[0].mesh, PrimitiveMesh::Box);
  EXPECT_EQ(v.batches[0].instances.size(), 2u);
  EXPECT_EQ(v.batches[0].instances[0].color, Color(0.5f, 0, 0));  // material colour times tint
  EXPECT_EQ(v.batches[1].mesh, PrimitiveMesh::Sphere);
  EXPECT_TRUE(v.batches[2].transparent);
  EXPECT_EQ(v.instanceCount(), 4);
  // The shared material changes every renderer using it, in the next view.
  run.engine().resources().material("Wall")->color = Color::white();
  EXPECT_EQ(render::collectWorld(run.engine(), 1).batches[0].instances[1].color, Color::white());
}

TEST(WorldView, PlacesEachMeshByItsObjectCentreAndSize) {
  Runner run;
  ASSERT_TRUE(load(run, R"({"objects": [
    {"name": "Root", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2], "children": [
      {"name": "Box", "position": [1, 0, 0], "components": [
        {"type": "MeshRenderer", "center": [0, 0.5, 0], "size": [1, 1, 3]}]}]}
  ]})").ok());
  run.frames(1);
  render::WorldView v = render::collectWorld(run.engine(), 1);
  EXPECT_FALSE(v.camera.found);
  ASSERT_EQ(v.drawCalls(), 1);
  const glm::mat4& m = v.batches[0].instances[0].model;
  // The unit box's centre lands where the engine puts the object's local point `center`.
  Vec3 want = run.find("Root/Box")->transformPoint({0, 0.5f, 0});
  glm::vec4 c = m * glm::vec4(0, 0, 0, 1);
  EXPECT_EQ(Vec3(c.x, c.y, c.z), want);
  // Its long side (3 local, doubled by the parent) lies along the world's x after the turn.
  glm::vec4 end = m * glm::vec4(0, 0, 0.5f, 1);
  EXPECT_NEAR(end.x - c.x, 3.0f, 1e-4f);
  EXPECT_NEAR(end.z - c.z, 0.0f, 1e-4f);
}

TEST(WorldView, TheMainCameraLooksAlongItsForwardAxis) {
  Runner run;
  ASSERT_TRUE(load(run, R"({"objects": [
    {"name": "Other", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]},
    {"name": "Cam", "tag": "MainCamera", "position": [0, 1, -5], "rotation": [0, 90, 0],
     "components": [{"type": "Camera", "fieldOfView": 40, "backgroundColor": "#102030"}]}
  ]})").ok());
  run.frames(1);
  render::WorldView v = render::collectWorld(run.engine(), 2);
  ASSERT_TRUE(v.camera.found);
  EXPECT_EQ(v.camera.background, Color::bytes(0x10, 0x20, 0x30));
  EXPECT_EQ(v.camera.eye, Vec3(0, 1, -5));
  // Turned 90 degrees clockwise seen from above, it faces +x: a point there is straight ahead.
  glm::vec4 p = v.camera.projection * v.camera.view * glm::vec4(10, 1, -5, 1);
  EXPECT_NEAR(p.x / p.w, 0, 1e-4f);
  EXPECT_NEAR(p.y / p.w, 0, 1e-4f);
  EXPECT_GT(p.w, 0);
  // A point to its right (-z after the turn) is on the right of the picture.
  glm::vec4 r = v.camera.projection * v.camera.view * glm::vec4(10, 1, -8, 1);
  EXPECT_GT(r.x / r.w, 0.1f);
}

TEST(WorldView, AWallBetweenTheCameraAndThePlayerIsSeenThrough) {
  Runner run;
  ASSERT_TRUE(load(run, R"({"objects": [
    {"name": "Player", "tag": "Player", "components": [{"type": "MeshRenderer", "center": [0, 1, 0], "size": [0.5, 2, 0.5]}],
     "children": [{"name": "Cam", "tag": "MainCamera", "position": [0, 2, -6], "components": [{"type": "Camera"}]}]},
    {"name": "Between", "position": [0, 1.5, -3], "components": [{"type": "MeshRenderer", "size": [4, 3, 0.2]}]},
    {"name": "Beside", "position": [5, 1.5, -3], "components": [{"type": "MeshRenderer", "size": [4, 3, 0.2]}]},
    {"name": "Behind", "position": [0, 1.5, 3], "components": [{"type": "MeshRenderer", "size": [4, 3, 0.2]}]}
  ]})").ok());
  run.frames(1);
  render::WorldView v = render::collectWorld(run.engine(), 16.0f / 9.0f);
  // The player and the walls beside and behind stay solid; the one in between is see-through
  // and casts no shadow there.
  ASSERT_EQ(v.drawCalls(), 2);
  EXPECT_FALSE(v.batches[0].transparent);
  EXPECT_EQ(v.batches[0].instances.size(), 3u);
  ASSERT_TRUE(v.batches[1].transparent);
  ASSERT_EQ(v.batches[1].instances.size(), 1u);
  EXPECT_LT(v.batches[1].instances[0].color.a, 0.5f);
  EXPECT_FALSE(v.batches[1].castShadows);
  // Moved out of the line of sight, the wall is solid again.
  run.find("Between")->setPosition({-5, 1.5f, -3});
  EXPECT_EQ(render::collectWorld(run.engine(), 1).drawCalls(), 1);
}

TEST(WorldView, ACameraSwitchedOnForAMomentIsTheOneSeen) {
  Runner run;
  ASSERT_TRUE(load(run, R"({"objects": [
    {"name": "PlayerCamera", "tag": "MainCamera", "position": [1, 1, 1], "components": [{"type": "Camera"}]},
    {"name": "CutsceneCamera", "active": false, "position": [7, 7, 7], "components": [{"type": "Camera"}]}
  ]})").ok());
  run.frames(1);
  EXPECT_EQ(render::collectWorld(run.engine(), 1).camera.eye, Vec3(1, 1, 1));
  run.find("CutsceneCamera")->setActive(true);
  EXPECT_EQ(render::collectWorld(run.engine(), 1).camera.eye, Vec3(7, 7, 7));
  // With both off, nothing is seen from anywhere.
  run.find("CutsceneCamera")->setActive(false);
  run.find("PlayerCamera")->setActive(false);
  EXPECT_FALSE(render::collectWorld(run.engine(), 1).camera.found);
}

// Every solid box of the game scene's static world has a visible box of exactly its place and size:
// what a player sees is what they bump into.
TEST(WorldView, TheGameSceneShowsEverySolidBoxWhereItStands) {
  Runner run;
  ASSERT_TRUE(run.loadScene("1").ok());
  struct Box {
    glm::vec3 lo, hi;
  };
  auto bounds = [](const glm::mat4& m) {
    Box b{glm::vec3(1e9f), glm::vec3(-1e9f)};
    for (int i = 0; i < 8; ++i) {
      glm::vec3 p = glm::vec3(m * glm::vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1));
      b.lo = glm::min(b.lo, p);
      b.hi = glm::max(b.hi, p);
    }
    return b;
  };
  std::vector<Box> seen;
  std::function<void(GameObject&)> looks = [&](GameObject& o) {
    for (auto* m : o.getComponents<MeshRenderer>())
      if (m->mesh == PrimitiveMesh::Box)
        seen.push_back(bounds(glm::scale(glm::translate(render::worldMatrix(o), {m->center.x, m->center.y, m->center.z}),
                                         {m->size.x, m->size.y, m->size.z})));
    for (GameObject* c : o.children()) looks(*c);
  };
  for (GameObject* r : run.engine().roots()) looks(*r);
  int checked = 0;
  std::function<void(GameObject&)> solids = [&](GameObject& o) {
    for (auto* c : o.getComponents<BoxCollider>()) {
      if (c->isTrigger || o.path() == "World/Ground") continue;  // the ground's look sits just under it
      Box want = bounds(glm::scale(glm::translate(render::worldMatrix(o), {c->center->x, c->center->y, c->center->z}),
                                   {c->size->x, c->size->y, c->size->z}));
      bool found = false;
      for (const Box& b : seen)
        found = found || (glm::all(glm::lessThan(glm::abs(b.lo - want.lo), glm::vec3(1e-3f))) &&
                          glm::all(glm::lessThan(glm::abs(b.hi - want.hi), glm::vec3(1e-3f))));
      EXPECT_TRUE(found) << o.path() << " bumps the player where nothing is drawn";
      ++checked;
    }
    for (GameObject* ch : o.children()) solids(*ch);
  };
  for (const char* place : {"World", "Houses/House1"}) solids(*run.find(place));
  EXPECT_GT(checked, 30);
  // The car is not a brick: its body, cabin and wheels together fill its box, no more.
  seen.clear();
  looks(*run.find("Car/Look"));
  Box car{glm::vec3(1e9f), glm::vec3(-1e9f)};
  for (const Box& b : seen) car = {glm::min(car.lo, b.lo), glm::max(car.hi, b.hi)};
  auto* box = run.find("Car")->getComponent<BoxCollider>();
  Box want = bounds(glm::scale(render::worldMatrix(*run.find("Car")), {box->size->x, box->size->y, box->size->z}));
  EXPECT_LT(glm::length(car.lo - want.lo), 0.1f);
  EXPECT_LT(glm::length(car.hi - want.hi), 0.2f);
}

}  // namespace
}  // namespace ls
