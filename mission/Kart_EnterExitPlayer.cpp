#include "mission/Kart_EnterExitPlayer.h"

#include "mission/GameManager.h"
#include "mission/HUD_PopupManager.h"
#include "mission/Kart_EnterExitCar.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/CarController.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/services/ScreenFader.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleSettings.h"

#include <optional>

void Kart_EnterExitPlayer::reflect(ls::TypeBuilder<Kart_EnterExitPlayer>& t) {
  t.field("playerType", &Kart_EnterExitPlayer::playerType)
      .field("rootOfPlayer", &Kart_EnterExitPlayer::rootOfPlayer)
      .field("maxRayDistance", &Kart_EnterExitPlayer::maxRayDistance)
      .field("rayHeight", &Kart_EnterExitPlayer::rayHeight)
      .field("TPSCamera", &Kart_EnterExitPlayer::TPSCamera)
      .field("gameManager", &Kart_EnterExitPlayer::gameManager)
      .op("Sitin", &Kart_EnterExitPlayer::Sitin)
      .op("startSitIn", &Kart_EnterExitPlayer::startSitIn);
}
LS_REGISTER_COMPONENT(Kart_EnterExitPlayer);

namespace {

// Send "Act" with the player to the car component on `car` or a parent; no receiver is required.
void sendAct(ls::GameObject* car, ls::GameObject* player) {
  auto* controller = car ? car->getComponentInParent<ls::CarController>() : nullptr;
  if (controller) controller->sendMessage("Act", ls::Value(ls::Ref<ls::GameObject>(player)));
}

}  // namespace

void Kart_EnterExitPlayer::findGameManager() {
  if (gameManager) return;
  if (ls::GameObject* manager = engine().findWithTag("GameManager")) gameManager = manager->getComponent<GameManager>();
}

void Kart_EnterExitPlayer::onStart() {
  findGameManager();
  if (!rootOfPlayer) rootOfPlayer = gameObject().root();
  if (auto* camera = engine().findObjectOfType<ls::VehicleCamera>()) camera->gameObject().setActive(false);
  HUD_PopupManager* hud = hudOf(gameManager);
  SitInCar = hud ? hud->SitInCar : nullptr;
  if (SitInCar)
    SitInCar->clicked.add(*this, [this] { Sitin(); });
  else
    log().info("no button");
}

void Kart_EnterExitPlayer::onEnable() {
  if (TPSCamera) TPSCamera->setActive(true);
}

void Kart_EnterExitPlayer::onDisable() {
  if (TPSCamera && !TPSCamera->destroyPending()) TPSCamera->setActive(false);
}

bool Kart_EnterExitPlayer::vehicleWithin(const ls::Bounds& span) {
  if (const uint64_t version = engine().hierarchyVersion(); vehiclesFoundAt_ != version) {
    vehicleColliders_.clear();
    for (Kart_EnterExitCar* car : engine().findObjectsOfType<Kart_EnterExitCar>())
      for (ls::Collider* c : car->gameObject().getComponentsInChildren<ls::Collider>()) vehicleColliders_.emplace_back(c);
    vehiclesFoundAt_ = version;
  }
  for (const auto& c : vehicleColliders_)
    if (c && c->bounds().overlaps(span)) return true;
  return false;
}

void Kart_EnterExitPlayer::onUpdate() {
  ls::GameObject& me = gameObject();
  float h = playerType == PlayerType::TPS ? rayHeight : 0;
  const ls::Vec3 from = me.position() + ls::Vec3::up() * h, dir = me.forward();
  // The look-ahead can end on a vehicle only where a vehicle's collider reaches the box the ray
  // reaches. Away from every vehicle, most of a level, whatever it would hit is no vehicle, and it
  // is not cast.
  const ls::Bounds span = ls::Physics::rayReach(from, dir, maxRayDistance);
  std::optional<ls::RaycastHit> hit;
  if (!span.finite() || vehicleWithin(span)) hit = engine().service<ls::Physics>().raycast(from, dir, maxRayDistance);
  ls::GameObject* hitObject = hit ? &hit->gameObject() : nullptr;
  auto* car = hitObject ? hitObject->getComponentInParent<Kart_EnterExitCar>() : nullptr;
  if (car) {
    if (SitInCar && !SitInCar->gameObject().activeSelf() && !car->isPlayerIn) SitInCar->gameObject().setActive(true);
    if (input().getKeyDown(engine().service<ls::VehicleSettings>().enterExitKey))
      sendAct(hitObject, rootOfPlayer.get());
  } else if (SitInCar && SitInCar->gameObject().activeSelf()) {
    SitInCar->gameObject().setActive(false);
  }
  hit2 = hitObject;
}

ls::GameObject* Kart_EnterExitPlayer::vehicleHit() const {
  ls::GameObject* hit = hit2.get();
  return hit && hit->getComponentInParent<Kart_EnterExitCar>() ? hit : nullptr;
}

void Kart_EnterExitPlayer::Sitin() {
  // With no vehicle in front the seating would fade and take the walking controls away while no
  // vehicle takes the player, leaving them stranded: a press then does nothing.
  ls::GameObject* car = vehicleHit();
  if (!car) return;
  findGameManager();
  startRoutine(SitCar(car), "SitCar");
  if (gameManager) log().info(gameManager->gameObject().name());
}

ls::Routine Kart_EnterExitPlayer::SitCar(ls::Ref<ls::GameObject> car) {
  HUD_PopupManager* hud = hudOf(gameManager);
  if (hud && hud->fader) {
    // The fader plays them in turn: cover over 1 s, then uncover over 2 s.
    hud->fader->FadeIn(1);
    hud->fader->FadeOut(2);
  }
  if (hud && hud->PlayerControls) hud->PlayerControls->setEnabled(false);
  co_await ls::wait(1);
  sendAct(car.get(), rootOfPlayer.get());
  if (SitInCar) SitInCar->gameObject().setActive(false);
}

void Kart_EnterExitPlayer::startSitIn(ls::Ref<ls::GameObject> Mycar) {
  findGameManager();
  sendAct(Mycar.get(), rootOfPlayer ? rootOfPlayer.get() : gameObject().root());
}
