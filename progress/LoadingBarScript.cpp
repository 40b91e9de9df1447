#include "progress/LoadingBarScript.h"

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/core/Reflection.h"
#include "platform/core/NumberText.h"

void LoadingBarScript::reflect(ls::TypeBuilder<LoadingBarScript>& t) {
  t.field("loadingbar", &LoadingBarScript::loadingbar);
}
LS_REGISTER_COMPONENT(LoadingBarScript);

void LoadingBarScript::onStart() { startRoutine(LoadNewScene(), "LoadNewScene"); }

ls::Routine LoadingBarScript::LoadNewScene() {
  // The loading screen shows for a frame before the load begins.
  co_await ls::nextFrame();
  // Every level is played in the one game scene; the selected level's root is switched on there.
  async = engine().loadSceneAsync("1");
  async->allowSceneActivation = true;
  log().info("Pro :" + ls::formatNumber(async->progress()));
  // The loaded scene replaces this one at the end of its frame; nothing more is done here.
  while (!async->isDone()) {
    if (loadingbar) loadingbar->setFillAmount(async->progress());
    co_await ls::nextFrame();
  }
  async.reset();
}
