#pragma once
// What the renderer draws of a frame, read from the scene and never written back: the main
// camera's view and the visible renderers gathered into batches, one batch per mesh and picture,
// so that a draw call covers every wall of one material at once. Building it needs no window, so
// the batching and the count of draw calls are the same (and tested) headless.

#include "platform/core/Assets.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

#include <glm/mat4x4.hpp>

#include <string>
#include <vector>

namespace ls {
class Engine;
class GameObject;
}  // namespace ls

namespace ls::render {

// What a batch's picture is: none (colour only), a picture under content/resources, or a line of
// text the window rasterises (a TextMesh).
struct Picture {
  enum class Kind { None, Resource, Text } kind = Kind::None;
  std::string name;  // the resource path ("Images/wood") or the text
  bool operator==(const Picture&) const = default;
};

struct MeshInstance {
  glm::mat4 model{1.0f};  // object's world matrix times the renderer's centre and size
  Color color;            // the material's colour times the renderer's tint
};

struct MeshBatch {
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  Picture picture;
  bool transparent = false;  // drawn after the solid world, blended, not writing depth
  bool castShadows = true;
  bool unlit = false;        // sprites, texts and particles show their own colour, unshaded
  std::vector<MeshInstance> instances;
};

struct CameraView {
  bool found = false;         // false: no main camera; only the background is drawn
  Vec3 eye;
  Vec3 forward{0, 0, 1};
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};  // GL clip space (depth -1..1)
  float fieldOfView = 60;      // vertical, degrees
  float nearClip = 0.1f, farClip = 300;
  Color background;
};

struct WorldView {
  CameraView camera;
  Vec3 lightDirection;  // the sun's rays, unit, pointing down into the scene
  Color lightColor, ambientColor;
  float drunk = 0;      // the camera effect's strength, 0 (off) .. 1
  double time = 0;      // game seconds, for the screen effect's wobble
  std::vector<MeshBatch> batches;  // solid first in scene order, then transparent

  // Get the draw calls of the camera pass (one per batch).
  [[nodiscard]] int drawCalls() const { return static_cast<int>(batches.size()); }
  [[nodiscard]] int instanceCount() const;
};

// Read the frame the engine left: the viewing camera (see Camera::view) seen at `aspect` (width /
// height), every enabled MeshRenderer, SpriteRenderer, TextMesh and playing ParticleSystem on an
// active object.
[[nodiscard]] WorldView collectWorld(const Engine& engine, float aspect);

// Get the object's world matrix (position, rotation and scale through its parents).
[[nodiscard]] glm::mat4 worldMatrix(const GameObject& object);

}  // namespace ls::render
