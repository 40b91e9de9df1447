/*
 * Turns level outcomes and button presses into HUD changes, sounds, ads and scene loads. An
 * outcome asks for an ad, then a routine hides the HUD and shows the matching popup 2 seconds
 * later; a success also updates the level progress. Start, pause and resume switch the popup
 * canvas against the HUD and set the level's UseTimer. The HUD, audio, level and car references
 * are tested before use, so a scene lacking one loses only that part of the reaction.
 */
#include "mission/GameManager.h"

#include "mission/AudioManager.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"
#include "mission/Switches.h"
#include "platform/services/AdService.h"
#include "platform/services/Application.h"
#include "platform/core/BuildSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "progress/levelmanager.h"

// The operation strings are the names a scene binding goes by, so renaming a method must leave its
// string as it is.
void GameManager::reflect(ls::TypeBuilder<GameManager>& t) {
  t.field("hudPopupManager", &GameManager::hudPopupManager)
      .field("AudioManager", &GameManager::AudioManager)
      .field("levelManager", &GameManager::levelManager)
      .field("carss", &GameManager::carss)
      .op("onSuccess", &GameManager::onSuccess)
      .op("onFail", &GameManager::onFail)
      .op("StartOK", &GameManager::StartOK)
      .op("OnPause", &GameManager::OnPause)
      .op("OnResume", &GameManager::OnResume)
      .op("onReload", &GameManager::onReload)
      .op("onHome", &GameManager::onHome)
      .op("onHomeSuccess", &GameManager::onHomeSuccess)
      .op("onNextLevel", &GameManager::onNextLevel)
      .op("onVideoSkip", &GameManager::onVideoSkip)
      .op("onHideObjective", &GameManager::onHideObjective)
      .op("onRateUs", &GameManager::onRateUs)
      .op("OnRateUsLater", &GameManager::OnRateUsLater)
      .op("ggggg", &GameManager::ggggg)
      .op("waittt", &GameManager::waittt);
}
LS_REGISTER_COMPONENT(GameManager);

namespace {

using mission::enable;
using mission::activate;

}  // namespace

// ---- lifecycle ----

void GameManager::onStart() {
  Instance = this;
  time().setTimeScale(1);
  engine().screen().setOrientation(ls::ScreenOrientation::LandscapeLeft);
  auto& ads = engine().service<ls::AdService>();
  // Loads each rewarded placement early, since adRequest passes over those that are not yet
  // available.
  for (int placement = 0; placement < ls::AdService::kPlacements; ++placement) ads.loadRewarded(placement);
}

void GameManager::onUpdate() {
  engine().screen().setTargetFrameRate(300);
  // The designer's test aid: 0 fails the level, 1 completes it.
  if (input().getKeyUp("Alpha0"))
    onFail();
  else if (input().getKeyUp("Alpha1"))
    onSuccess();
}

void GameManager::onDestroy() {
  // Only the holder clears the shared reference: if another manager has started since, destroying
  // this one must not wipe the newer entry.
  if (Instance == this) Instance.reset();
}

// ---- helpers ----

void GameManager::adRequest(std::initializer_list<int> rewarded, int interstitial) {
  // Shows at most one ad: the first available rewarded placement in list order, else the
  // interstitial. For {2, 3, 4} with 2 not ready and 3 ready, rewarded 3 is shown and the
  // interstitial is not asked for.
  auto& ads = engine().service<ls::AdService>();
  for (int placement : rewarded) {
    if (ads.isRewardedAvailable(placement)) {
      ads.showRewarded(placement);
      return;
    }
  }
  ads.showInterstitial(interstitial);
}

void GameManager::playSound(AudioClipField clip) {
  // The member pointer picks the clip from this scene's audio manager. The field hides the class
  // of the same name, which is why callers write ::AudioManager.
  if (AudioManager) AudioManager->PlaySound((*AudioManager).*clip);
}

void GameManager::setCarDrag(float drag) {
  // Pausing sets 10 to hold the car back while the world runs on; resuming sets 0.
  if (auto* body = carss ? carss->getComponent<ls::Rigidbody>() : nullptr) body->drag = drag;
}

// Without a level the number is 0, so callers that add 1 ask for level 1.
int GameManager::levelNumber() const { return levelManager ? levelManager->getLevelNumber() : 0; }

// ---- outcome ----

void GameManager::onSuccess() {
  adRequest({2, 3, 4}, 3);
  startRoutine(LevelComplete(), "LevelComplete");
}

ls::Routine GameManager::LevelComplete() {
  if (hudPopupManager) hudPopupManager->onHideHUD();
  // Done before the wait, so leaving the scene within the 2 seconds cannot skip it. Completing
  // level 4 passes 5.
  levelmanager::UpdateLevel(levelNumber() + 1);
  co_await ls::wait(2);
  // Tested again because the routine was suspended for 2 seconds.
  if (hudPopupManager) {
    activate(hudPopupManager->LevelUpPopup.get(), true);
    enable(hudPopupManager->PopCanvas, true);
  }
}

void GameManager::onFail() {
  adRequest({2, 3, 4}, 4);
  startRoutine(LevelFailed(), "LevelFailed");
}

// Same course as LevelComplete, but it leaves the level progress untouched.
ls::Routine GameManager::LevelFailed() {
  if (hudPopupManager) hudPopupManager->onHideHUD();
  co_await ls::wait(2);
  if (hudPopupManager) {
    activate(hudPopupManager->LevelFailPopup.get(), true);
    enable(hudPopupManager->PopCanvas, true);
  }
}

// ---- buttons ----

void GameManager::StartOK() {
  adRequest({2, 3, 4}, 0);
  HUD_PopupManager* hud = hudPopupManager.get();
  if (hud) {
    activate(hud->StartOKButton.get(), false);
    enable(hud->PopCanvas, false);
    // The vehicle controls appear only if the player already starts in the riding state.
    if (levelManager && levelManager->getPlayerState() == PlayerState::onRide) activate(hud->VehicleCanvas.get(), true);
    hud->onShowHUD();
  }
  playSound(&::AudioManager::Click);
  // The HUD and the click work without a level; only the countdown choice below needs one.
  if (!levelManager) return;
  if (levelManager->isTimeTrial)
    levelManager->UseTimer = true;
  else if (hud && hud->TimeText)
    // A level without a countdown hides the whole display for the rest of the level.
    activate(hud->TimeText->gameObject().parent(), false);
}

void GameManager::OnPause() {
  adRequest({2, 3, 4}, 1);
  setCarDrag(10);
  if (hudPopupManager) {
    enable(hudPopupManager->PopCanvas, true);
    hudPopupManager->onHideHUD();
    activate(hudPopupManager->PausePopup.get(), true);
  }
  playSound(&::AudioManager::popUpSound);
  // The world goes on behind the popup; only the countdown stops.
  if (levelManager) levelManager->UseTimer = false;
  startRoutine(waittt(), "waittt");
}

ls::Routine GameManager::waittt() { co_await ls::wait(2); }

void GameManager::OnResume() {
  time().setTimeScale(1);
  adRequest({2, 3, 4}, 2);
  setCarDrag(0);
  playSound(&::AudioManager::Click);
  if (hudPopupManager) {
    enable(hudPopupManager->PopCanvas, false);
    hudPopupManager->onShowHUD();
    activate(hudPopupManager->PausePopup.get(), false);
  }
  // Restarts only a time trial's countdown; in other levels UseTimer must stay off.
  if (levelManager && levelManager->isTimeTrial) levelManager->UseTimer = true;
}

void GameManager::onReload() {
  adRequest({2, 3, 4}, 4);
  playSound(&::AudioManager::Click);
  // Without a level the active scene is loaded again by its own name.
  engine().loadScene(levelManager ? levelManager->LevelName : engine().activeSceneName());
}

void GameManager::onHome() {
  adRequest({2, 3, 4}, 1);
  playSound(&::AudioManager::Click);
  engine().loadScene("Menu");
}

void GameManager::onHomeSuccess() {
  // Unlike onHome, this asks for no ad; onSuccess has already made a request.
  playSound(&::AudioManager::Click);
  engine().loadScene("Menu");
}

void GameManager::onNextLevel() {
  playSound(&::AudioManager::Click);
  // setLevel asks for "Loading" when the next level is open; the later request below wins, so
  // the player lands on the level selection with the next level selected.
  levelmanager::setLevel(levelNumber() + 1);
  engine().loadScene("levelselecion");
}

void GameManager::onVideoSkip() {
  playSound(&::AudioManager::Click);
  // Tries rewarded placements 0 to 4 in order. The request itself does not change the level: that
  // waits for rewardedWatched, whichever placement it reports.
  adRequest({0, 1, 2, 3, 4}, 1);
  // Tied to this component: a video finished after the scene was left calls nothing.
  engine().service<ls::AdService>().rewardedWatched.add(*this, [this](int) { ggggg(); });
}

void GameManager::ggggg() {
  levelmanager::setLevel(levelNumber() + 1);
  // Must follow setLevel, as in onNextLevel, because the later scene request wins.
  engine().loadScene("levelselecion");
}

void GameManager::onHideObjective() {
  if (!hudPopupManager) return;
  enable(hudPopupManager->PopCanvas, false);
  if (hudPopupManager->ObjectiveList) hudPopupManager->ObjectiveList->Hide();
}

void GameManager::onRateUs() {
  playSound(&::AudioManager::Click);
  engine().service<ls::Application>().openURL(engine().service<ls::BuildSettings>().storePageAddress());
}

void GameManager::OnRateUsLater() { playSound(&::AudioManager::Click); }

HUD_PopupManager* hudOf(const ls::Ref<GameManager>& gameManager) {
  // Searches the manager's own object and does not read its hudPopupManager field, so the HUD must
  // sit beside the manager to be found here.
  return gameManager ? gameManager->gameObject().getComponent<HUD_PopupManager>() : nullptr;
}
