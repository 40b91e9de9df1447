// What the renderer is handed of a frame, headless: the main camera's view, and the visible
// renderers gathered into one batch per mesh and picture (one draw call each).
#include "app/Runner.h"
#include "platform/render/WorldView.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_access.hpp>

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

}  // namespace
}  // namespace ls
