#pragma once
// A checkpoint of the level's chain. A level is played as a chain of checkpoints: all of them are
// children of one parent object, in play order, and only the current one (the parent's child 0)
// is active. Its settings alone decide who may fire it (the walking player or the vehicle), which
// volume event fires it, whether it waits for the HUD's action button, and which action it runs.
// When the action is done the checkpoint reports its objective by name where its kind calls for
// it, activates the next checkpoint and removes itself at the end of the frame; the last
// checkpoint of a chain is never removed and stays armed.
//
// Volume events:
//   Enter  a matching collider entering fires it; leaving again withdraws a shown action button
//          and gives the controls back.
//   Exit   a matching collider leaving fires it.
//   Stay   "fire while inside": it fires once per entry, on the first physics step a matching
//          collider spends inside the volume, and not again until that collider has left and come
//          back, so an action never restarts on every step. A wrong-kind collider gets its message
//          once per entry too. Leaving withdraws a shown action button as for Enter.
// A collider of the wrong kind (the vehicle at a walking checkpoint or the other way round) gets
// "you need to be out of your vehicle" or "you need to be in the vehicle" for 2 seconds.
//
// The next checkpoint is the parent's child 1 while this one is child 0. Checkpoints that already
// handed over and leave at the end of this frame are not counted, so a chain stays in step when
// two hand-overs fall in one frame (several physics steps in a long frame).
//
// The scene has to offer an active object tagged "LevelManager" carrying the LevelManager, the
// HUD's action button, and a parent for the chain; a missing one is reported in the log.

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ls {
class Animator;
class Button;
class Collider;
class MapMarker;
class ScreenFader;
}  // namespace ls
class HUD_PopupManager;
class LevelManager;

// The action a checkpoint performs.
enum class CheckPoint : int32_t {
  Simple = 0,         // place and turn the player as set, then hand over
  ObjectiveTask = 1,  // complete a level objective, as objectiveTaskType says
  Cutscene = 2,       // switch an in-game cut-scene object on for a while
  Dialogue = 3,       // switch a dialogue object on for a while, with the countdown stopped
  SetActive = 4,      // switch a list of objects on or off
  animation = 5,      // play an animation on the player, with an optional bool parameter
  fader = 6,          // cover the screen and uncover it
  waiting = 7,        // wait a while
};
LS_ENUM(CheckPoint, {"Simple", CheckPoint::Simple}, {"ObjectiveTask", CheckPoint::ObjectiveTask},
        {"Cutscene", CheckPoint::Cutscene}, {"Dialogue", CheckPoint::Dialogue}, {"SetActive", CheckPoint::SetActive},
        {"animation", CheckPoint::animation}, {"fader", CheckPoint::fader}, {"waiting", CheckPoint::waiting});

// What an ObjectiveTask checkpoint does.
enum class ObjectiveTaskType : int32_t {
  None = 0,           // the objective is complete as soon as the action starts
  PickORPlace = 1,    // place the player, play an action, swap a before- and an after-object
  OnlyAnimation = 2,  // put the player on the checkpoint and play an action
  CallAFunction = 3,  // run one of the checkpoint's own operations by name; no objective
};
LS_ENUM(ObjectiveTaskType, {"None", ObjectiveTaskType::None}, {"PickORPlace", ObjectiveTaskType::PickORPlace},
        {"OnlyAnimation", ObjectiveTaskType::OnlyAnimation}, {"CallAFunction", ObjectiveTaskType::CallAFunction});

// Which volume event fires a checkpoint (see the top of this file).
enum class TriggerType : int32_t { Enter = 0, Stay = 1, Exit = 2 };
LS_ENUM(TriggerType, {"Enter", TriggerType::Enter}, {"Stay", TriggerType::Stay}, {"Exit", TriggerType::Exit});

// Who may fire a checkpoint: a collider tagged "Player" or one tagged "PlayerVehicle".
enum class Trigger : int32_t { Player = 0, Vehicle = 1 };
LS_ENUM(Trigger, {"Player", Trigger::Player}, {"Vehicle", Trigger::Vehicle});

// One object a SetActive checkpoint switches.
struct SetActiveObjects {
  ls::Ref<ls::GameObject> targetObject;
  bool state = false;  // true: activate it; false: deactivate it
};

class CheckPointSystem : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<CheckPointSystem>& t);

  // "CheckPoint Setting"
  Trigger trigger = Trigger::Player;
  TriggerType triggerType = TriggerType::Enter;
  CheckPoint checkPointType = CheckPoint::Simple;
  bool AutoAction = false;                   // false: wait for the action button
  ls::Ref<ls::Button> ActionTriggerButton;   // the HUD's action button, taken at start
  ls::Ref<LevelManager> LM;                  // taken at start from the object tagged "LevelManager"

  // "for ObjectiveTask" (the placing flags also for Simple; RotationToCheckpoint at every hand-over)
  std::string ObjectiveName;                 // reported to LevelManager.TaskCompleted
  ObjectiveTaskType objectiveTaskType = ObjectiveTaskType::None;
  bool PostionToCheckpoint = false;          // move the player onto the checkpoint
  bool RotationToCheckpoint = false;         // turn the player to the checkpoint's rotation
  ls::Ref<ls::GameObject> BeforeActionObject;  // PickORPlace: switched off at the swap
  ls::Ref<ls::GameObject> AfterActionObject;   // PickORPlace: switched on at the swap
  float ActionDelay = 0;                     // PickORPlace: seconds from the action animation to the swap
  ls::Ref<ls::GameObject> ActionParticle;    // PickORPlace: effect template copied at the swap
  std::string ActionAnimationName;           // state played on layer 5 of the player's animator
  ls::Ref<ls::Animator> PlayerAnimator;      // copied from the level at start
  float ObjectiveCompletionDelay = 0;        // PickORPlace, OnlyAnimation: seconds until TaskOK
  ls::Ref<ls::MapMarker> mapMarker;          // the checkpoint's minimap marker; nothing reads it

  // "for Cutscene"
  int waitTime = 0;                          // seconds the cut-scene object stays on
  ls::Ref<ls::GameObject> inGameCutScene;

  // "for Dialogue"
  ls::Ref<ls::GameObject> dialogueinput;     // switched on, removed after the dialogue
  bool usetimer = false;                     // true: the countdown stays off after the dialogue
  int dialoguetime = 0;                      // seconds the dialogue object stays on

  // "for SetActive"
  std::vector<SetActiveObjects> Objects;     // applied in order
  ls::Ref<ls::Collider> otherTrigger;        // the collider that last passed the trigger check

  // "for functions"
  std::string funcionname;                   // CallAFunction: an operation of this component
  std::vector<ls::Ref<ls::GameObject>> objects;  // kept with the scene; nothing reads it

  // "for animations"
  int layerno = 0;
  std::string animationname;
  int timebeforeanim = 0;                    // seconds before the animation
  int timeafteranim = 0;                     // seconds after it, before the hand-over

  // "for animations Parameter"
  bool val = false;
  std::string paraname;                      // bool parameter set to val; empty: none

  // "for waiting"
  float waittimeval = 0;

  // lifecycle
  void onStart() override;                                // called once: references and the tag "CP"
  void onTriggerEnter(ls::Collider& other) override;      // called when a collider enters the volume
  void onTriggerStay(ls::Collider& other) override;       // called each physics step it stays
  void onTriggerExit(ls::Collider& other) override;       // called when it leaves

  // firing
  // Check if `other` may fire this checkpoint (recording it in otherTrigger); a wrong kind gets
  // its message.
  bool CheckTriggerType(ls::Collider& other);
  void Triggered();       // Fire: act at once, or show the action button and wait for a press.
  void PerformAction();   // Start the action of the checkpoint's kind.

  // ending
  void TaskOK();                  // Report the objective, hand over, give the controls back.
  void OnSetActiveObjects();      // Switch the objects, hand over, give the controls back.
  void ActivateNextCheckPoint();  // Turn the player if asked, activate the next checkpoint, leave.
  void changescene();             // Load "select_map" in portrait (called by name only).

  // timed routines, one per kind of action
  ls::Routine poscheck();
  ls::Routine ObjectiveCompletion();
  ls::Routine playcutscene();
  ls::Routine startdialogue();
  ls::Routine onanimplay();
  ls::Routine fade();
  ls::Routine wait();

 private:
  bool buttonTookControls_ = false;  // the action button was shown and took the controls away
  [[nodiscard]] HUD_PopupManager* hud() const;   // the level's HUD, however it is reached
  [[nodiscard]] ls::Animator* playerAnimator();  // taken again from the level while missing
  [[nodiscard]] ls::GameObject* player() const;  // the object of otherTrigger, or nullptr
  [[nodiscard]] bool isRightKind(const ls::Collider& other) const;  // the trigger rule, silently
  [[nodiscard]] bool buttonShown() const;
  void showButton(bool on);
  void hideControls();
  void showControls();
  void giveBackButtonControls();  // after Simple, fader and waiting actions fired by the button
  void turnPlayer();              // to the checkpoint's world rotation, with the "rotated" line
  void placePlayer(ls::Vec3 at, bool keepHeight);  // set the player's world position
  [[nodiscard]] bool firedByWalkingPlayer();  // PickORPlace and OnlyAnimation need the player
  [[nodiscard]] ls::ScreenFader* screenFader();
  void pickOrPlaceSwap();         // PickORPlace: the after-object, the effect, the before-object
  void onlyAnimation();

  bool subscribed_ = false;                   // PerformAction listens to the action button
  std::vector<ls::Ref<ls::Collider>> inside_;  // Stay: colliders already handled this entry
};

// The chain, shared by the checkpoint and the chain helpers (Transponder, SimpleCheckpoint,
// ObjectiveComplete): get the checkpoint that follows `self` in its parent's chain, or nullptr
// when `self` is the last (or has no parent).
[[nodiscard]] ls::GameObject* nextInChain(const ls::GameObject& self);
// Activate the checkpoint after `self` and remove `self` at the end of the frame; nothing for the
// last one. Never turns the player.
void handOverInChain(ls::GameObject& self);
