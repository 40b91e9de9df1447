#pragma once
// The loading screen: loads the game scene "1" in the background and fills a bar with the load's
// progress, once a frame, until the game scene replaces the loading screen by itself.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <memory>

namespace ls {
class Image;
class SceneLoad;
}  // namespace ls

class LoadingBarScript : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<LoadingBarScript>& t);

  ls::Ref<ls::Image> loadingbar;  // a filled image: its fill amount (0 to 1) is the progress

  void onStart() override;  // called once: starts the loading routine

 private:
  ls::Routine LoadNewScene();  // one frame's wait, then the load, polled each frame

  std::shared_ptr<ls::SceneLoad> async;  // the background load while it runs
};
