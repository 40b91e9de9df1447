#pragma once
// Makes its object face a camera (the scene's main camera unless one is set): every frame, or
// once when it starts.

#include "platform/core/Component.h"

namespace ls {
class Camera;
}

class LookAtCamera : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<LookAtCamera>& t);

  ls::Ref<ls::Camera> lookAtCamera;  // empty: the main camera
  bool lookOnlyOnAwake = false;      // face it once at start instead of every frame

  void onStart() override;   // called once: the camera chosen, faced once if asked
  void onUpdate() override;  // called each frame: faces the camera unless lookOnlyOnAwake

 private:
  void face();
};
