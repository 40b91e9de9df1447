/*
 * Drives one level through its start, countdown, objectives and end. onStart loads the first
 * objective and then opens the level, either directly or through a cut-scene routine that finishes
 * in EndCutscene; both paths meet in openLevel, which starts the timed description panel. From
 * then on onUpdate drains ObjectiveTimer while UseTimer is set, and TaskCompleted matches reported
 * names against ObjectiveName. ObjectiveCompleted doubles as the index of the current objective;
 * CurrentObjectiveCount runs one ahead of it until a failure sets it back. The routines sleep
 * between steps, so they test hudPopupManager again after a wait before using it.
 */
#include "mission/LevelManager.h"

#include "mission/AudioManager.h"
#include "mission/CutSceneManager.h"
#include "mission/GameManager.h"
#include "mission/HUD_PopupManager.h"
#include "mission/Kart_EnterExitPlayer.h"
#include "mission/LevelStartCutscene.h"
#include "mission/ObjectiveManager.h"
#include "mission/Switches.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/core/Engine.h"
#include "platform/services/NavigationHUD.h"
#include "platform/core/Reflection.h"
#include "platform/services/ScreenFader.h"
#include "platform/core/NumberText.h"
#include "platform/ui/Text.h"
#include "progress/levelmanager.h"

#include <cmath>
#include <limits>

// Registers private members as well as public ones. The strings are independent of the C++ names:
// renaming a member only needs its pointer changed here, while editing a string changes the name
// the member is registered under.
void LevelManager::reflect(ls::TypeBuilder<LevelManager>& t) {
  t.field("LevelName", &LevelManager::LevelName)
      .field("LevelNumber", &LevelManager::LevelNumber)
      .field("LevelDescription", &LevelManager::LevelDescription)
      .field("gameManager", &LevelManager::gameManager)
      .field("objectiveManager", &LevelManager::objectiveManager)
      .field("hudPopupManager", &LevelManager::hudPopupManager)
      .field("cutsceneManager", &LevelManager::cutsceneManager)
      .field("dialogueManager", &LevelManager::dialogueManager)
      .field("AudioManager", &LevelManager::AudioManager)
      .field("Player", &LevelManager::Player)
      .field("Playervehicle", &LevelManager::Playervehicle)
      .field("PlayerStartState", &LevelManager::PlayerStartState)
      .field("PlayerCurrentState", &LevelManager::PlayerCurrentState)
      .field("MovePlayerToTransform", &LevelManager::MovePlayerToTransform)
      .field("PlayerInitialPosition", &LevelManager::PlayerInitialPosition)
      .field("MoveVehicleToTransform", &LevelManager::MoveVehicleToTransform)
      .field("VehicleInitialPosition", &LevelManager::VehicleInitialPosition)
      .field("PlayerAnimator", &LevelManager::PlayerAnimator)
      .field("PlayerCamera", &LevelManager::PlayerCamera)
      .field("VehiclesCamera", &LevelManager::VehiclesCamera)
      .field("EventCamera", &LevelManager::EventCamera)
      .field("LevelStartCutsceneCamera", &LevelManager::LevelStartCutsceneCamera)
      .field("MotionCapturingCamera", &LevelManager::MotionCapturingCamera)
      .field("LevelStartCutSceneTime", &LevelManager::LevelStartCutSceneTime)
      .field("UseLevelStartCutscene", &LevelManager::UseLevelStartCutscene)
      .field("UseTimer", &LevelManager::UseTimer)
      .field("isTimeTrial", &LevelManager::isTimeTrial)
      .field("minute", &LevelManager::minute)
      .field("Seconds", &LevelManager::Seconds)
      .field("ObjectiveCount", &LevelManager::ObjectiveCount)
      .field("CurrentObjectiveCount", &LevelManager::CurrentObjectiveCount)
      .field("ObjectiveCompleted", &LevelManager::ObjectiveCompleted)
      .field("ObjectiveTimer", &LevelManager::ObjectiveTimer)
      .field("ObjectiveName", &LevelManager::ObjectiveName)
      .field("AllDescriptions", &LevelManager::AllDescriptions)
      .field("des", &LevelManager::des)
      .field("currentText", &LevelManager::currentText)
      .op("TaskCompleted", &LevelManager::TaskCompleted)
      .op("Failed", &LevelManager::Failed)
      .op("TaskFailed", &LevelManager::TaskFailed)
      .op("SetPlayerState", &LevelManager::SetPlayerState)
      .op("getPlayerState", &LevelManager::getPlayerState)
      .op("getLevelNumber", &LevelManager::getLevelNumber)
      .op("EndCutscene", &LevelManager::EndCutscene)
      .op("ResumeCheckPoint", &LevelManager::ResumeCheckPoint);
}
LS_REGISTER_COMPONENT(LevelManager);

namespace {

using mission::activate;

// Truncate toward zero as the countdown does; a time too large for an int saturates.
int truncated(float v) {
  // NaN fails both range tests below and would reach the cast, and casting NaN or an out-of-range
  // float to int is undefined behaviour. In range, 125.9 gives 125 and -0.5 gives 0.
  if (std::isnan(v)) return 0;
  constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
  if (v >= kMax) return std::numeric_limits<int>::max();
  if (v <= -kMax) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// The byte length of the first `n` characters of a UTF-8 text (all of it when it has fewer), so
// the reveal never shows half a letter.
std::size_t prefixBytes(const std::string& s, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < s.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so any other byte begins a character. For
    // "né" (bytes 6E C3 A9), n = 1 stops at C3 and returns 1, while n = 2 finds no third start and
    // returns the full 3.
    bool starts = (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
    if (starts && seen++ == n) break;
  }
  return i;
}

// Counts the same start bytes as prefixBytes, so passing this count to prefixBytes yields the
// whole text. The two tests have to stay identical.
std::size_t characterCount(const std::string& s) {
  std::size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

// ---- level start ----

bool LevelManager::checkReferences() {
  bool ok = true;
  // Records the failure and carries on instead of returning early, so one run logs every missing
  // reference.
  auto need = [&](bool present, const char* field) {
    if (present) return;
    log().errorf("level: [{}] LevelManager.{} is not set; the level cannot run without it", gameObject().path(), field);
    ok = false;
  };
  need(static_cast<bool>(gameManager), "gameManager");
  need(static_cast<bool>(objectiveManager), "objectiveManager");
  need(static_cast<bool>(hudPopupManager), "hudPopupManager");
  return ok;
}

// The order matters. The counters are reset before GetObjective because CurrentObjectiveCount
// starts at -1, ObjectiveCount is read before SetObjectiveList sizes its array by it, and
// ResetTimer needs the time that GetObjective loads. If a required reference is missing nothing
// here happens, not even the opening.
void LevelManager::onStart() {
  if (!checkReferences()) return;
  if (Player && !Player->activeSelf()) Player->setActive(true);
  LevelName = engine().activeSceneName();
  // A value loaded into LevelNumber from the scene is overwritten here, as is LevelName above.
  LevelNumber = levelmanager::GetLevel();
  gameManager->levelManager = this;
  CurrentObjectiveCount = 0;
  ObjectiveCompleted = 0;
  ObjectiveCount = objectiveManager->getObjectivesCount();
  SetObjectiveList();
  SetPlayerStartState();
  GetObjective();
  if (UseLevelStartCutscene)
    // Runs up to its first wait at once: the HUD is off and the camera on before the timer text.
    crtn = startRoutine(StartCutscene(LevelStartCutSceneTime), "StartCutscene");
  else
    openLevel();
  // onUpdate writes the time only while UseTimer is set, so this text stays on the HUD until the
  // countdown runs.
  ResetTimer();
}

void LevelManager::SetObjectiveList() {
  AllDescriptions.assign(static_cast<std::size_t>(ObjectiveCount), std::string());
  for (int i = 0; i < ObjectiveCount; ++i) {
    AllDescriptions[static_cast<std::size_t>(i)] = objectiveManager->getObjectiveDescription(i);
    des.push_back(objectiveManager->getObjectiveDescription(i));
  }
  hudPopupManager->setObjectiveList(des, 0);
}

// Places the player for one of two starts. Riding moves the vehicle to PlayerInitialPosition and
// hands over to the seat component; on foot, player and vehicle are placed separately, each only
// if its flag and both of its objects are set.
void LevelManager::SetPlayerStartState() {
  if (PlayerStartState == PlayerState::onRide) {
    if (MovePlayerToTransform && Playervehicle && PlayerInitialPosition) {
      Playervehicle->setPosition(PlayerInitialPosition->position());
      Playervehicle->setRotation(PlayerInitialPosition->rotation());
    }
    // The vehicle sets the player state itself once the player is seated.
    if (auto* seat = Player ? Player->getComponent<Kart_EnterExitPlayer>() : nullptr)
      seat->startSitIn(Playervehicle);
    else
      log().errorf("level: [{}] the level starts in the vehicle but Player has no Kart_EnterExitPlayer", gameObject().path());
    // A riding start leaves before the minimap is tied to PlayerCamera and before
    // PlayerCurrentState is written.
    return;
  }
  if (MovePlayerToTransform && Player && PlayerInitialPosition)
    Player->setPositionAndRotation(PlayerInitialPosition->position(), PlayerInitialPosition->rotation());
  if (MoveVehicleToTransform && Playervehicle && VehicleInitialPosition)
    Playervehicle->setPositionAndRotation(VehicleInitialPosition->position(), VehicleInitialPosition->rotation());
  PlayerCurrentState = PlayerStartState;
  // hudPopupManager needs no test here because onStart has already passed checkReferences; the
  // minimap and its component are optional.
  ls::GameObject* minimap = hudPopupManager->Minimap.get();
  if (auto* nav = minimap ? minimap->getComponent<ls::NavigationHUD>() : nullptr; nav && PlayerCamera) {
    auto* camera = PlayerCamera->getComponentInChildren<ls::Camera>(true);
    nav->playerCamera = camera ? &camera->gameObject() : nullptr;
    nav->playerTransform = PlayerCamera.get();
  }
}

// Loads the objective at CurrentObjectiveCount, then advances the index, so after the first load
// it is 1 while ObjectiveCompleted is 0. The new time replaces whatever was left of the old one.
// An objective without a time loads as 0, which ends the level on the next update if UseTimer is
// set, so a timed level needs a time above 0 for each objective.
void LevelManager::GetObjective() {
  ObjectiveName = objectiveManager->getObjectiveName(CurrentObjectiveCount);
  ObjectiveTimer = objectiveManager->getObjectiveTime(CurrentObjectiveCount);
  ++CurrentObjectiveCount;
}

void LevelManager::ResetTimer() {
  // 125 s gives 2 and 5. The minutes wrap at 60 too, so 3725 s (62 min 5 s) also shows as 2 and 5.
  minute = truncated(ObjectiveTimer / 60) % 60;
  Seconds = truncated(ObjectiveTimer) % 60;
  // Before the start press the time shows without padding: "2 : 5".
  if (hudPopupManager->TimeText)
    hudPopupManager->TimeText->text = ls::formatNumber(minute) + " : " + ls::formatNumber(Seconds);
}

// ---- countdown ----

void LevelManager::onUpdate() {
  // Retried each frame until found, and placed before the timer test so that it also works in
  // levels without a countdown.
  if (!PlayerAnimator && Player) PlayerAnimator = Player->getComponent<ls::Animator>();
  if (!UseTimer || !hudPopupManager) return;
  ObjectiveTimer -= time().deltaTime();
  // The frame that crosses zero usually leaves a small negative time; -0.01 truncates to 0, so the
  // text ends on " 00 : 00" with no minus sign.
  minute = truncated(ObjectiveTimer / 60) % 60;
  Seconds = truncated(ObjectiveTimer) % 60;
  // The minutes always get " 0" in front, also with two digits; only the seconds are padded as needed.
  if (hudPopupManager->TimeText)
    hudPopupManager->TimeText->text =
        " 0" + ls::formatNumber(minute) + (Seconds < 10 ? " : 0" : " : ") + ls::formatNumber(Seconds);
  if (ObjectiveTimer <= 0) {
    UseTimer = false;  // cleared first, so the countdown cannot fail the level twice
    TaskFailed(ObjectiveCompleted);
  }
}

// ---- objectives ----

void LevelManager::TaskCompleted(std::string TaskName) {
  // Only the current objective can be completed: a name reported early or late is ignored and not
  // remembered. With three objectives, the first match makes ObjectiveCompleted 1, loads index 1
  // and selects list entry 1; the third match makes it 3, equal to ObjectiveCount, and the level
  // succeeds.
  if (TaskName != ObjectiveName) return;
  ++ObjectiveCompleted;
  if (ObjectiveCompleted == ObjectiveCount) {
    UseTimer = false;  // a countdown cannot fail a level that has just succeeded
    activate(EventCamera.get(), true);
    if (gameManager) gameManager->onSuccess();
    playSound(&::AudioManager::Win);
    return;
  }
  GetObjective();
  // The list shows the objective now current, whichever entry the player last looked at (one
  // past the selection would skip an entry once the player had opened another).
  if (hudPopupManager && hudPopupManager->ObjectiveList) hudPopupManager->ObjectiveList->setValue(ObjectiveCompleted);
  playSound(&::AudioManager::TaskSound);
}

// Adds the lose sound to TaskFailed. The countdown in onUpdate calls TaskFailed directly and so
// does not play it from here.
void LevelManager::Failed() {
  UseTimer = false;
  TaskFailed(ObjectiveCompleted);
  playSound(&::AudioManager::Lose);
}

void LevelManager::TaskFailed(int FailedTaskNumber) {
  // The number of completed objectives is also the index of the one that failed, so this undoes
  // the advance made by GetObjective.
  CurrentObjectiveCount = FailedTaskNumber;
  if (gameManager) gameManager->onFail();
}

void LevelManager::ResumeCheckPoint() {}

void LevelManager::SetPlayerState(PlayerState ps) { PlayerCurrentState = ps; }

// Takes a pointer to a member of the audio manager instead of a clip, so callers can name a clip
// without having a manager; the field is read only after the null test. They write ::AudioManager
// because the member of the same name hides the class inside this one.
void LevelManager::playSound(AudioClipField clip) {
  if (AudioManager) AudioManager->PlaySound((*AudioManager).*clip);
}

// ---- opening ----

ls::Routine LevelManager::StartCutscene(float time) {
  // This reference is used only before the first wait. Later steps go through hudPopupManager
  // again, which may be empty by then.
  HUD_PopupManager& hud = *hudPopupManager;
  auto* cutscene = LevelStartCutsceneCamera ? LevelStartCutsceneCamera->getComponent<LevelStartCutscene>() : nullptr;
  if (cutscene && cutscene->IsSkipAble && hud.CutSceneSkip) {
    activate(hud.CutSceneSkip.get(), true);
    hud.CutSceneSkip->clicked.add(*this, [this] { EndCutscene(); });
  }
  log().info("inCutscene");
  hud.onHideHUD();
  activate(hud.StartOKButton.get(), false);
  activate(LevelStartCutsceneCamera.get(), true);
  // With a time of 4, the fade call comes at about 4 s and the cut-scene ends at about 4.5 s,
  // unless the skip button ends it sooner.
  co_await ls::wait(time);
  if (hudPopupManager && hudPopupManager->fader) hudPopupManager->fader->FadeIn(1);
  co_await ls::wait(0.5);
  EndCutscene();
}

void LevelManager::EndCutscene() {
  // The routine and the skip button can both get here (a binding and a listener on the skip
  // button would too); only the first ends the cut-scene, so the opening starts once.
  if (opened_) return;
  playSound(&::AudioManager::Click);
  // After a skip the routine is still waiting. The opened_ flag would stop its EndCutscene call,
  // but not the fade call it makes before that.
  stopRoutine(crtn);
  activate(LevelStartCutsceneCamera.get(), false);
  if (hudPopupManager && hudPopupManager->fader) hudPopupManager->fader->FadeIn(1);
  openLevel();
  if (hudPopupManager) activate(hudPopupManager->CutSceneSkip.get(), false);
}

// Sets the flag on the direct path too, so EndCutscene does nothing in a level that opened without
// a cut-scene.
void LevelManager::openLevel() {
  opened_ = true;
  startRoutine(StartLevel(), "StartLevel");
}

ls::Routine LevelManager::StartLevel() {
  co_await ls::wait(1);
  if (!hudPopupManager) co_return;
  if (hudPopupManager->fader) hudPopupManager->fader->FadeOut(1);
  co_await ls::wait(0.01);
  if (!hudPopupManager) co_return;
  // ShowText waits 1.5 s and then adds a letter every 0.05 s. With the panel closing after 6 s,
  // 4.5 s of reveal remain, enough for about 90 letters; a longer description is cut off from
  // view.
  startRoutine(ShowText(), "ShowText");
  activate(hudPopupManager->LD.get(), true);
  activate(hudPopupManager->LevelDescptionT.get(), true);
  if (hudPopupManager->PopCanvas) hudPopupManager->PopCanvas->setEnabled(true);
  // The panel closes after 6 s whether or not the reveal has finished; the reveal runs on hidden.
  co_await ls::wait(6);
  if (!hudPopupManager) co_return;
  activate(hudPopupManager->StartOKButton.get(), true);
  activate(hudPopupManager->LD.get(), false);
  activate(hudPopupManager->LevelDescptionT.get(), false);
}

ls::Routine LevelManager::ShowText() {
  co_await ls::wait(1.5);
  // Works on a copy, so the letter count stays valid if LevelDescription changes between waits.
  const std::string description = LevelDescription;
  const std::size_t letters = characterCount(description);
  // Starts at 0 and includes the full count: "abc" shows "", "a", "ab", "abc". The empty first
  // step clears any text the label held before.
  for (std::size_t n = 0; n <= letters; ++n) {
    currentText = description.substr(0, prefixBytes(description, n));
    if (hudPopupManager && hudPopupManager->LevelDescptionT) hudPopupManager->LevelDescptionT->text = currentText;
    co_await ls::wait(0.05);
  }
}

// ---- Level1 ----

void Level1::reflect(ls::TypeBuilder<Level1>& t) {
  t.field("GM", &Level1::GM).field("LM", &Level1::LM).field("hudM", &Level1::hudM);
}
LS_REGISTER_COMPONENT(Level1);

void Level1::onStart() {
  // Without a tagged object the three references keep the values they had. LM refers to the
  // lower-case levelmanager class, not to the LevelManager above.
  ls::GameObject* manager = engine().findWithTag("GameManager");
  if (!manager) return;
  GM = manager->getComponent<GameManager>();
  LM = manager->getComponent<levelmanager>();
  hudM = manager->getComponent<HUD_PopupManager>();
}
