/*
 * Turns the drunk screen effect on at start and the main camera on at disable.
 */
#include "mission/cutSceneCameraEffect.h"

#include "platform/services/CameraEffects.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void cutSceneCameraEffect::reflect(ls::TypeBuilder<cutSceneCameraEffect>& t) {
  t.field("mainCam", &cutSceneCameraEffect::mainCam);
}
LS_REGISTER_COMPONENT(cutSceneCameraEffect);

void cutSceneCameraEffect::onStart() { engine().service<ls::CameraEffects>().DrunkOn(ls::DrunkPreset::Default, 1); }

// Skips a camera already due for destruction, as can happen when the scene closes.
void cutSceneCameraEffect::onDisable() {
  if (mainCam && !mainCam->destroyPending()) mainCam->setActive(true);
}
