/*
 * Switches the in-level widgets on and off in groups on behalf of other components. At start it
 * registers itself, hides the HUD with both control canvases and uncovers the screen through the
 * fader. After that, callers pair the hide and show operations. The show operations ask the level,
 * through the game manager on the same object, whether the player walks or drives, and bring up
 * the controls for that state. They leave the other state's canvas as it is, so it must already be
 * off when the state changes.
 */
#include "mission/HUD_PopupManager.h"

#include "mission/AudioManager.h"
#include "mission/GameManager.h"
#include "mission/LevelManager.h"
#include "mission/Switches.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/core/Engine.h"
#include "platform/ui/Joystick.h"
#include "platform/core/Reflection.h"
#include "platform/services/ScreenFader.h"
#include "platform/ui/Text.h"

// ShowMessage has two overloads, so the cast picks the timed one for registration. HideMessage is
// also scheduled by its string name below, so a rename has to change both places.
void HUD_PopupManager::reflect(ls::TypeBuilder<HUD_PopupManager>& t) {
  t.field("controlss", &HUD_PopupManager::controlss)
      .field("HUD", &HUD_PopupManager::HUD)
      .field("VehicleCanvas", &HUD_PopupManager::VehicleCanvas)
      .field("PlayerControls", &HUD_PopupManager::PlayerControls)
      .field("Minimap", &HUD_PopupManager::Minimap)
      .field("ScoreText", &HUD_PopupManager::ScoreText)
      .field("TimeText", &HUD_PopupManager::TimeText)
      .field("SpecialMessage", &HUD_PopupManager::SpecialMessage)
      .field("PauseButton", &HUD_PopupManager::PauseButton)
      .field("SitInCar", &HUD_PopupManager::SitInCar)
      .field("GetOutOfCar", &HUD_PopupManager::GetOutOfCar)
      .field("ActionButton", &HUD_PopupManager::ActionButton)
      .field("PopCanvas", &HUD_PopupManager::PopCanvas)
      .field("PausePopup", &HUD_PopupManager::PausePopup)
      .field("LevelUpPopup", &HUD_PopupManager::LevelUpPopup)
      .field("LevelFailPopup", &HUD_PopupManager::LevelFailPopup)
      .field("RateUsPopup", &HUD_PopupManager::RateUsPopup)
      .field("StartOKButton", &HUD_PopupManager::StartOKButton)
      .field("LevelDescptionT", &HUD_PopupManager::LevelDescptionT)
      .field("LD", &HUD_PopupManager::LD)
      .field("faderPrefab", &HUD_PopupManager::faderPrefab)
      .field("fader", &HUD_PopupManager::fader)
      .field("AM", &HUD_PopupManager::AM)
      .field("ObjectiveList", &HUD_PopupManager::ObjectiveList)
      .field("ml", &HUD_PopupManager::ml)
      .field("CutSceneSkip", &HUD_PopupManager::CutSceneSkip)
      .op("setObjectiveList", &HUD_PopupManager::setObjectiveList)
      .op("onHideHUD", &HUD_PopupManager::onHideHUD)
      .op("onShowHUD", &HUD_PopupManager::onShowHUD)
      .op("onhideControl", &HUD_PopupManager::onhideControl)
      .op("onshowcontrol", &HUD_PopupManager::onshowcontrol)
      .op("ShowMessage", static_cast<void (HUD_PopupManager::*)(std::string, float)>(&HUD_PopupManager::ShowMessage))
      .op("HideMessage", &HUD_PopupManager::HideMessage);
}
LS_REGISTER_COMPONENT(HUD_PopupManager);

namespace {

using mission::enable;
using mission::activate;

// The player's state as the level sees it; on foot while no level has started.
PlayerState playerState(const ls::GameObject& manager) {
  // Looked up on every call rather than kept, because the level manager is handed over only when
  // the level starts. Until then the answer is onFoot, which selects the walking controls.
  auto* gm = manager.getComponent<GameManager>();
  return gm && gm->levelManager ? gm->levelManager->getPlayerState() : PlayerState::onFoot;
}

}  // namespace

void HUD_PopupManager::onStart() {
  Instance = this;
  onHideHUD();
  // A fader carried over from an earlier scene is taken over; a second one is never made.
  fader = ls::ScreenFader::findOrCreate(engine(), faderPrefab.get());
  fader->FadeOut(1);
}

void HUD_PopupManager::onDestroy() {
  // Clears the shared reference only if it still points here, so a newer HUD that has already
  // registered itself keeps its place.
  if (Instance == this) Instance.reset();
}

void HUD_PopupManager::setObjectiveList(std::vector<std::string> l, int Val) {
  if (!ObjectiveList) return;
  ObjectiveList->ClearOptions();
  ObjectiveList->AddOptions(l);
  // Selected last, after the new entries are in, because Val is an index into them. It is passed
  // on without a range check.
  ObjectiveList->setValue(Val);
}

void HUD_PopupManager::onHideHUD() {
  enable(HUD, false);
  enable(VehicleCanvas, false);
  enable(PlayerControls, false);
}

void HUD_PopupManager::onShowHUD() {
  enable(HUD, true);
  // Only one canvas is switched on: PlayerControls on foot, VehicleCanvas while driving.
  switch (playerState(gameObject())) {
    case PlayerState::onFoot: enable(PlayerControls, true); break;
    case PlayerState::onRide: enable(VehicleCanvas, true); break;
  }
}

void HUD_PopupManager::onhideControl() {
  activate(PauseButton.get(), false);
  enable(PlayerControls, false);
  // A missing controlss object or one without a joystick just skips this step; the canvases still
  // go off.
  if (auto* stick = controlss ? controlss->getComponent<ls::Joystick>() : nullptr) {
    // Recentred as well as frozen, so the walking character gets no stick input at all.
    stick->Freeze();
    stick->Recentre();
  }
  enable(PlayerControls, false);
  enable(VehicleCanvas, false);
  input().setSimulateMouseWithTouches(true);
}

void HUD_PopupManager::onshowcontrol() {
  switch (playerState(gameObject())) {
    case PlayerState::onFoot:
      activate(PauseButton.get(), true);
      enable(PlayerControls, true);
      input().setSimulateMouseWithTouches(true);
      // Undoes the Freeze of onhideControl. The driving branch leaves the stick frozen, so it is
      // released by a call made while the player is on foot.
      if (auto* stick = controlss ? controlss->getComponent<ls::Joystick>() : nullptr) stick->Unfreeze();
      activate(PlayerControls.get(), true);
      break;
    case PlayerState::onRide:
      // The walking controls stay away while driving (joystick frozen); the pause button, on the
      // HUD beside them, comes back in either state, so a driver can pause too.
      activate(PauseButton.get(), true);
      enable(VehicleCanvas, true);
      break;
  }
}

// The text is set before the line becomes visible, so the previous message does not show up again.
// The hide is timed per call: with 5 s asked at t=0 and 5 s at t=3, the first hide fires at t=5.
void HUD_PopupManager::ShowMessage(std::string Message, float time) {
  ShowMessage(std::move(Message));
  activate(SpecialMessage.get(), true);
  // Each message schedules its own hide; an earlier one is not cancelled.
  schedule("HideMessage", time);
}

void HUD_PopupManager::ShowMessage(std::string Message) {
  // Leaves visibility alone, so new text on a hidden line stays unseen until the timed overload
  // activates it.
  if (SpecialMessage) SpecialMessage->text = std::move(Message);
}

void HUD_PopupManager::HideMessage() { activate(SpecialMessage.get(), false); }
