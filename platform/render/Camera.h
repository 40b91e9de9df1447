#pragma once
// A camera: marks the object the scene is seen from. Several cameras may exist (walking, driving,
// cut-scene); the game switches them by activating their objects or enabling the component. The
// main camera is the first enabled camera on an active object tagged "MainCamera".

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

class Engine;

class Camera final : public Component {
 public:
  static void reflect(TypeBuilder<Camera>& t);

  float fieldOfView = 60;     // vertical, in degrees
  float nearClipPlane = 0.1f;  // metres in front of the camera
  float farClipPlane = 300;
  Color backgroundColor = Color::bytes(150, 196, 230);  // the sky, where nothing is drawn

  // Get the scene's main camera, or nullptr.
  [[nodiscard]] static Camera* main(const Engine& engine);
  // Get the camera the world is seen from: a camera the game switches on for a moment (a cut-scene,
  // an event, a view out of the window: enabled, on an active object not tagged "MainCamera")
  // takes over from the main camera while it is on, as a camera drawn after it would; else the
  // main camera; nullptr when neither.
  [[nodiscard]] static Camera* view(const Engine& engine);
};

}  // namespace ls
