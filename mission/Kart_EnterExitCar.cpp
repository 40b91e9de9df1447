/*
 * Moves the player between walking and driving for one vehicle. The player's component sends
 * "Act", which runs GetIn and then refuses any exit for waitTime seconds. The on-screen button
 * leaves through GetOutofCar, which hands the interface back at once and schedules GetOut for when
 * the screen is covered; the key calls GetOut directly. Two flags guard this: opened says the
 * player got in and has not begun to leave, and temp marks the waiting time. The level, HUD and
 * cameras are reached through references that may be empty, so each use is checked.
 */
#include "mission/Kart_EnterExitCar.h"

#include "mission/GameManager.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"
#include "mission/Switches.h"
#include "platform/ui/Button.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/CarController.h"
#include "platform/ui/Canvas.h"
#include "platform/vehicle/Dashboard.h"
#include "platform/core/Engine.h"
#include "platform/services/NavigationHUD.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/ScreenFader.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleSettings.h"

// These strings are used as message names: the player's component sends "Act" and GetOutofCar
// schedules "GetOut". Renaming an operation means changing its callers' strings too.
void Kart_EnterExitCar::reflect(ls::TypeBuilder<Kart_EnterExitCar>& t) {
  t.field("getOutPosition", &Kart_EnterExitCar::getOutPosition)
      .field("Driver", &Kart_EnterExitCar::Driver)
      .field("isPlayerIn", &Kart_EnterExitCar::isPlayerIn)
      .field("waitTime", &Kart_EnterExitCar::waitTime)
      .field("sitInObjectiveName", &Kart_EnterExitCar::sitInObjectiveName)
      .field("GetOutObjectiveName", &Kart_EnterExitCar::GetOutObjectiveName)
      .field("opened", &Kart_EnterExitCar::opened)
      .field("temp", &Kart_EnterExitCar::temp)
      .op("Act", &Kart_EnterExitCar::Act)
      .op("GetOutofCar", &Kart_EnterExitCar::GetOutofCar)
      .op("GetIn", &Kart_EnterExitCar::GetIn)
      .op("GetOut", &Kart_EnterExitCar::GetOut);
}
LS_REGISTER_COMPONENT(Kart_EnterExitCar);

namespace {

using mission::enable;

// Point the minimap at a camera rig: its first camera (on it or below) and its transform. The
// walking rig is still off when the player starts getting out, so inactive cameras count.
void followOnMinimap(HUD_PopupManager* hud, ls::GameObject* rig) {
  ls::GameObject* minimap = hud ? hud->Minimap.get() : nullptr;
  auto* nav = minimap ? minimap->getComponent<ls::NavigationHUD>() : nullptr;
  // Without a navigation HUD or a rig the minimap keeps its present target. A rig without a camera
  // still becomes the tracked transform, with playerCamera cleared.
  if (!nav || !rig) return;
  auto* camera = rig->getComponentInChildren<ls::Camera>(true);
  nav->playerCamera = camera ? &camera->gameObject() : nullptr;
  nav->playerTransform = rig;
}

}  // namespace

// ---- lifecycle ----

void Kart_EnterExitCar::findReferences() {
  // Each lookup runs only while its reference is empty, so this can be called repeatedly: on wake,
  // at start and again in GetIn.
  if (!gameManager)
    if (ls::GameObject* manager = engine().findWithTag("GameManager")) gameManager = manager->getComponent<GameManager>();
  if (!carCamera)
    if (auto* camera = engine().findObjectOfType<ls::VehicleCamera>()) carCamera = &camera->gameObject();
  if (!dashboard)
    if (auto* display = engine().findObjectOfType<ls::Dashboard>()) dashboard = &display->gameObject();
  if (!GetOutCar)
    if (HUD_PopupManager* hud = hudOf(gameManager); hud && hud->GetOutOfCar) {
      // Storing the button also closes the check above, so the click handler is added once per
      // vehicle. A second handler would call GetOutofCar twice for one press.
      GetOutCar = hud->GetOutOfCar;
      GetOutCar->clicked.add(*this, [this] { GetOutofCar(); });
    }
}

void Kart_EnterExitCar::onWake() {
  carController = getComponent<ls::CarController>();
  findReferences();
  if (!getOutPosition) {
    ls::GameObject* spot = engine().createObject("Get Out Position", &gameObject());
    // Relative to the vehicle, so the spot travels and turns with it. For an unrotated, unscaled
    // vehicle at x = 10 it lies at x = 8.5.
    spot->setLocalPosition({-1.5f, 0, 0});
    spot->setLocalRotation(ls::Quat::identity());
    getOutPosition = spot;
  }
}

void Kart_EnterExitCar::onStart() {
  // Objects later in the scene are not awake yet when this one wakes; look again for what was missed.
  findReferences();
  if (dashboard) startRoutine(DashboardOff(), "DashboardOff");
}

ls::Routine Kart_EnterExitCar::DashboardOff() {
  // Code running later in this frame still finds the dashboard active. It is checked again
  // afterwards because it may have gone during the wait.
  co_await ls::endOfFrame();
  if (dashboard) dashboard->setActive(false);
}

// Read through the game manager each time, since the level is handed over only when it starts;
// callers must expect nullptr.
LevelManager* Kart_EnterExitCar::level() const { return gameManager ? gameManager->levelManager.get() : nullptr; }

float Kart_EnterExitCar::speed() const {
  auto* body = getComponent<ls::Rigidbody>();
  // A vehicle without a rigidbody counts as standing still, so its speed never blocks getting out.
  return body ? body->speed() : 0;
}

void Kart_EnterExitCar::onUpdate() {
  bool key = input().getKeyDown(engine().service<ls::VehicleSettings>().enterExitKey);
  // The key accepts a higher speed than the button: at 0.3 the key works while the button stays
  // hidden.
  if (key && opened && !temp && speed() < 0.5f) {
    // The keyboard path: no fades, no HUD switching, no reports.
    GetOut();
    temp = false;
    opened = false;
  }
  if (GetOutCar) GetOutCar->gameObject().setActive(speed() < 0.1f && opened);
  // Repeated each frame, so an empty vehicle loses control again even if something else switched
  // it on.
  if (!isPlayerIn && carController) carController->canControl = false;
}

// ---- getting in ----

ls::Routine Kart_EnterExitCar::Act(ls::Ref<ls::GameObject> fpsplayer) {
  player = fpsplayer;
  if (!player)
    if (LevelManager* lm = level()) player = lm->Player;
  if (opened || temp) co_return;  // a second "Act" while getting in, or seated, is ignored
  GetIn();
  // GetIn has no wait in it, so both flags are set in the same step. With waitTime 1, an exit
  // asked for at 0.5 s is ignored and one at 1.5 s is accepted.
  temp = true;
  opened = true;
  co_await ls::wait(waitTime);
  temp = false;
}

void Kart_EnterExitCar::GetIn() {
  findReferences();
  LevelManager* lm = level();
  HUD_PopupManager* hud = hudOf(gameManager);
  auto* camera = carCamera ? carCamera->getComponent<ls::VehicleCamera>() : nullptr;
  isPlayerIn = true;
  if (camera) camera->setTarget(carController.get());
  if (carCamera) carCamera->setActive(true);
  // Set before the objective is reported below, so the level already counts the player as riding
  // when it handles the report.
  if (lm) lm->SetPlayerState(PlayerState::onRide);
  if (camera) {
    camera->cameraModeCounter = 10;
    camera->ChangeCamera();
  }
  // Chosen by position, so the order of the vehicle's children matters. GetOutofCar switches the
  // same child on again.
  if (ls::GameObject* first = gameObject().child(0)) first->setActive(false);
  if (camera) camera->setTarget(carController.get());
  if (player) {
    // Parented first, so the zero position and rotation are the vehicle's own. The vehicle camera
    // is already on when the player object goes inactive.
    player->setParent(&gameObject());
    player->setLocalPosition(ls::Vec3::zero());
    player->setLocalRotation(ls::Quat::identity());
    player->setActive(false);
  }
  if (carController) carController->canControl = true;
  if (Driver) Driver->setActive(true);
  if (hud) enable(hud->VehicleCanvas, true);
  if (lm) followOnMinimap(hud, lm->VehiclesCamera.get());
  if (lm) lm->TaskCompleted(sitInObjectiveName);
  if (dashboard) {
    dashboard->setActive(true);
    if (auto* display = dashboard->getComponent<ls::Dashboard>()) display->SetVehicle(carController);
  }
  // The engine may still be running from an earlier ride when keepEnginesAlive is set, so it is
  // started only if it is off.
  if (carController && !carController->engineRunning) carController->sendMessage("StartEngine");
  engine().screen().setCursorLock(ls::CursorLockMode::None);
}

// ---- getting out ----

void Kart_EnterExitCar::GetOutofCar() {
  // Every vehicle that found the HUD button listens to it; opened lets only the one that was
  // entered respond.
  if (!opened || temp || speed() >= 0.1f) return;
  LevelManager* lm = level();
  HUD_PopupManager* hud = hudOf(gameManager);
  if (ls::GameObject* first = gameObject().child(0)) first->setActive(true);
  if (hud && hud->fader) hud->fader->FadeIn(1);
  if (lm) lm->SetPlayerState(PlayerState::onFoot);
  if (hud) enable(hud->VehicleCanvas, false);
  if (lm) followOnMinimap(hud, lm->PlayerCamera.get());
  if (hud && hud->fader) hud->fader->FadeOut(2);
  // Timed to the fader: covering takes 1 s, the player is moved at t=1, and uncovering lasts until
  // t=3.
  schedule("GetOut", 1);
  temp = false;
  // Cleared now rather than in GetOut, so a second press during the fade is refused.
  opened = false;
  if (hud) enable(hud->PlayerControls, true);
  if (lm) lm->TaskCompleted(GetOutObjectiveName);
}

void Kart_EnterExitCar::GetOut() {
  isPlayerIn = false;
  if (player) {
    // Detached before being placed, so the position, rotation and upright angles are set in world
    // space. A spot tilted to (10, 90, 5) leaves the player at (0, 90, 0).
    player->setParent(nullptr);
    if (getOutPosition) {
      player->setPosition(getOutPosition->position());
      player->setRotation(getOutPosition->rotation());
    }
  }
  if (Driver) Driver->setActive(false);
  if (player) player->setEulerAngles({0, player->eulerAngles().y, 0});  // upright, keeping its heading
  if (carCamera) carCamera->setActive(false);
  // Activated after placement, so the player reappears at the exit spot and not at its seat.
  if (player) player->setActive(true);
  if (carController) {
    carController->canControl = false;
    if (!engine().service<ls::VehicleSettings>().keepEnginesAlive) carController->engineRunning = false;
  }
  if (dashboard) dashboard->setActive(false);
}
