/*
 * Finds the camera to use by a fresh search on each call, so switching cameras needs no notice
 * here.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ls {

void Camera::reflect(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("backgroundColor", &Camera::backgroundColor);
}
LS_REGISTER_COMPONENT(Camera);

Camera* Camera::main(const Engine& engine) {
  for (GameObject* o : engine.findAllWithTag("MainCamera"))
    for (Camera* c : o->getComponents<Camera>())
      if (c->enabled()) return c;
  return nullptr;
}

Camera* Camera::view(const Engine& engine) {
  // The tag test stops an enabled main camera from winning by being listed first; among several
  // others, the first listed wins.
  for (Camera* c : engine.findObjectsOfType<Camera>())
    if (c->enabled() && !c->gameObject().compareTag("MainCamera")) return c;
  return main(engine);
}

}  // namespace ls
