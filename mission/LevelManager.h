#pragma once
// The level controller: runs one level from its first frame to its end. At start it fills the
// HUD's objective list, puts the player on foot or in the vehicle, loads the first objective and
// opens the level (start cut-scene, description panel, start button). While the level runs it
// keeps the current objective and its countdown, takes task completions by name and moves on,
// and hands success (last objective done) or failure (countdown at zero) to the game flow.

#include "mission/AudioManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ls {
class Animator;
}
class CutSceneManager;
class DialogueManager;
class GameManager;
class HUD_PopupManager;
class ObjectiveManager;
class levelmanager;

// How the player moves: on foot (walking) or riding the vehicle.
enum class PlayerState : int32_t { onFoot = 0, onRide = 1 };
LS_ENUM(PlayerState, {"onFoot", PlayerState::onFoot}, {"onRide", PlayerState::onRide});

class LevelManager : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<LevelManager>& t);

  // Declared for the level's scripts but never assigned: reach the level through GameManager.
  static inline ls::Ref<LevelManager> Instance;

  // scene
  std::string LevelName;                          // the active scene's name; a retry reloads it
  std::string LevelDescription;                   // revealed letter by letter at the opening
  ls::Ref<GameManager> gameManager;
  ls::Ref<ObjectiveManager> objectiveManager;
  ls::Ref<HUD_PopupManager> hudPopupManager;
  ls::Ref<CutSceneManager> cutsceneManager;       // kept with the scene; unused
  ls::Ref<DialogueManager> dialogueManager;       // kept with the scene; unused
  ls::Ref<::AudioManager> AudioManager;
  ls::Ref<ls::GameObject> Player;                 // the walking player
  ls::Ref<ls::GameObject> Playervehicle;
  bool MovePlayerToTransform = false;             // start at PlayerInitialPosition
  ls::Ref<ls::GameObject> PlayerInitialPosition;  // the vehicle's place too when starting in it
  bool MoveVehicleToTransform = false;            // on foot only
  ls::Ref<ls::GameObject> VehicleInitialPosition;
  ls::Ref<ls::Animator> PlayerAnimator;           // fetched from Player whenever it is missing
  ls::Ref<ls::GameObject> PlayerCamera;           // the walking player's camera rig
  ls::Ref<ls::GameObject> VehiclesCamera;         // the driving camera rig
  ls::Ref<ls::GameObject> EventCamera;            // switched on when the last objective is done
  ls::Ref<ls::GameObject> LevelStartCutsceneCamera;  // carries the LevelStartCutscene
  std::vector<ls::Ref<ls::GameObject>> MotionCapturingCamera;  // kept with the scene; unused
  float LevelStartCutSceneTime = 0;               // seconds before the cut-scene ends by itself
  bool UseLevelStartCutscene = false;

  // run time
  bool UseTimer = false;          // the countdown runs while set
  bool isTimeTrial = true;        // the level has a countdown
  int ObjectiveCount = 0;
  int CurrentObjectiveCount = -1;  // index of the next objective to load
  int ObjectiveCompleted = 0;
  float ObjectiveTimer = 0;        // seconds left of the current objective
  std::string ObjectiveName;       // the current objective: the key TaskCompleted compares

  // lifecycle
  void onStart() override;    // called once: the level start, in order
  void onUpdate() override;   // called each frame: the countdown

  // objectives
  void TaskCompleted(std::string TaskName);  // Count the current objective done when the name matches.
  void Failed();                             // Fail the level now, with the lose sound.
  void TaskFailed(int FailedTaskNumber);     // Note the failed objective and fail the level.
  void ResumeCheckPoint();                   // Does nothing.

  // player
  void SetPlayerState(PlayerState ps);
  [[nodiscard]] PlayerState getPlayerState() const { return PlayerCurrentState; }
  [[nodiscard]] int getLevelNumber() const { return LevelNumber; }

  // opening
  void EndCutscene();  // End the start cut-scene (its routine, or the skip button) and open the level.

 private:
  // routines
  ls::Routine StartCutscene(float time);  // the start cut-scene
  ls::Routine StartLevel();               // the level opening: description panel, then start button
  ls::Routine ShowText();                 // the description revealed letter by letter

  void SetObjectiveList();
  void SetPlayerStartState();
  void GetObjective();
  void ResetTimer();
  void openLevel();  // starts StartLevel once per level
  void playSound(AudioClipField clip);
  [[nodiscard]] bool checkReferences();

  int LevelNumber = 0;
  PlayerState PlayerStartState = PlayerState::onFoot;
  PlayerState PlayerCurrentState = PlayerState::onFoot;
  int minute = 0;
  int Seconds = 0;
  std::vector<std::string> AllDescriptions;
  std::vector<std::string> des;
  ls::RoutineHandle crtn;
  std::string currentText;
  bool opened_ = false;  // the level opening has started; a second EndCutscene does nothing
};

// A per-level helper of the game scene: it finds the managers on the object tagged "GameManager"
// when it starts, and does nothing else.
class Level1 : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<Level1>& t);
  void onStart() override;  // called once: takes the three managers

 private:
  ls::Ref<GameManager> GM;
  ls::Ref<levelmanager> LM;
  ls::Ref<HUD_PopupManager> hudM;
};
