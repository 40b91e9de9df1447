/*
 * Asks the camera effects service once, at start, to end the drunk effect.
 */
#include "activities/dayDreamOFF.h"

#include "platform/services/CameraEffects.h"
#include "platform/core/Reflection.h"

void dayDreamOFF::reflect(ls::TypeBuilder<dayDreamOFF>&) {}
LS_REGISTER_COMPONENT(dayDreamOFF);

void dayDreamOFF::onStart() { engine().service<ls::CameraEffects>().DrunkOff(); }
