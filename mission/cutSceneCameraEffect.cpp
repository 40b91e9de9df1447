#include "mission/cutSceneCameraEffect.h"

#include "platform/CameraEffects.h"
#include "platform/Engine.h"
#include "platform/Reflection.h"

void cutSceneCameraEffect::reflect(ls::TypeBuilder<cutSceneCameraEffect>& t) {
  t.field("mainCam", &cutSceneCameraEffect::mainCam);
}
LS_REGISTER_COMPONENT(cutSceneCameraEffect);

void cutSceneCameraEffect::onStart() { engine().service<ls::CameraEffects>().DrunkOn(ls::DrunkPreset::Default, 1); }

void cutSceneCameraEffect::onDisable() {
  if (mainCam && !mainCam->destroyPending()) mainCam->setActive(true);
}
