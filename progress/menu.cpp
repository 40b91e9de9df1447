#include "progress/menu.h"

#include "platform/services/AdService.h"
#include "platform/services/Application.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void menu::reflect(ls::TypeBuilder<menu>& t) {
  t.field("exitpopup", &menu::exitpopup)
      .op("play", &menu::play)
      .op("rateus", &menu::rateus)
      .op("exit", &menu::exit)
      .op("exityes", &menu::exityes)
      .op("exitno", &menu::exitno);
}
LS_REGISTER_COMPONENT(menu);

void menu::onStart() {
  time().setTimeScale(1);
  engine().screen().setOrientation(ls::ScreenOrientation::LandscapeLeft);
}

// No ad is waited for: the scene change and the popup happen whatever the ad does.
void menu::play() {
  engine().service<ls::AdService>().showInterstitial(3);
  engine().loadScene("levelselecion");
}

void menu::rateus() {
  engine().service<ls::Application>().openURL(engine().service<ls::BuildSettings>().storePageAddress());
}

void menu::exit() {
  engine().service<ls::AdService>().showInterstitial(0);
  if (exitpopup) exitpopup->setActive(true);
}

void menu::exityes() { engine().service<ls::Application>().quit(); }

// Each press closes the popup with its own routine, a second after that press.
void menu::exitno() { startRoutine(closePopup(), "closePopup"); }

ls::Routine menu::closePopup() {
  co_await ls::wait(1);
  if (exitpopup) exitpopup->setActive(false);
}
