#pragma once
// The in-level user interface: the HUD canvas (objective list, countdown), the walking and driving
// control canvases with the on-screen joystick, the popup canvas (pause, level complete, level
// failed, rate us, the level description with its start button), the cut-scene skip button, the
// message line and the screen fader. Other components mostly reach the widgets through its fields;
// its operations switch groups of them on and off.

#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace ls {
class Button;
class Canvas;
class Dropdown;
class ScreenFader;
class Text;
}  // namespace ls
class AudioManager;

class HUD_PopupManager : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<HUD_PopupManager>& t);

  // The HUD of the running scene; set when the component starts, cleared when it goes.
  static inline ls::Ref<HUD_PopupManager> Instance;

  // widgets (set in the editor)
  ls::Ref<ls::GameObject> controlss;       // carries the walking controls' joystick
  ls::Ref<ls::Canvas> HUD;                 // objective list, countdown, buttons
  ls::Ref<ls::Canvas> VehicleCanvas;       // controls while driving
  ls::Ref<ls::Canvas> PlayerControls;      // controls while walking
  ls::Ref<ls::GameObject> Minimap;         // carries the navigation HUD
  ls::Ref<ls::Text> ScoreText;             // kept with the scene; nothing writes it
  ls::Ref<ls::Text> TimeText;              // countdown; its parent holds the whole display
  ls::Ref<ls::Button> PauseButton;
  ls::Ref<ls::Button> SitInCar;            // shown when the player faces a vehicle
  ls::Ref<ls::Button> GetOutOfCar;         // shown while the vehicle is nearly stopped
  ls::Ref<ls::Button> ActionButton;        // each checkpoint's action trigger
  ls::Ref<ls::Canvas> PopCanvas;           // popups and the level description
  ls::Ref<ls::GameObject> PausePopup;
  ls::Ref<ls::GameObject> LevelUpPopup;
  ls::Ref<ls::GameObject> LevelFailPopup;
  ls::Ref<ls::GameObject> RateUsPopup;     // its buttons call the game flow's rate-us operations
  ls::Ref<ls::Button> StartOKButton;       // under the level description
  ls::Ref<ls::Text> LevelDescptionT;       // the level description, revealed letter by letter
  ls::Ref<ls::GameObject> LD;              // the level-description panel
  ls::Ref<ls::ScreenFader> faderPrefab;    // template, copied when the scene has no fader yet
  ls::Ref<ls::ScreenFader> fader;          // the fader in use; set when the component starts
  ls::Ref<ls::Dropdown> ObjectiveList;     // one entry per objective; the selection is the current one
  ls::Ref<ls::Button> CutSceneSkip;        // skips the start cut-scene

  // lifecycle
  void onStart() override;    // called once: HUD off, the fader found or made, screen uncovered
  void onDestroy() override;  // called at removal: a later scene never sees this HUD

  // objective list
  void setObjectiveList(std::vector<std::string> l, int Val);  // Fill the dropdown and select Val.

  // the HUD and the controls
  void onHideHUD();      // Switch off the HUD and both control canvases.
  void onShowHUD();      // Switch on the HUD and the controls of the player's state.
  void onhideControl();  // Take the controls away for a scripted sequence.
  void onshowcontrol();  // Give the controls of the player's state back.

  // message line
  void ShowMessage(std::string Message, float time);  // Show a message and hide it `time` s later.
  void ShowMessage(std::string Message);              // Set the message text only.
  void HideMessage();                                 // Hide the message line.

 private:
  ls::Ref<ls::Text> SpecialMessage;  // the message line; starts hidden in the scene
  ls::Ref<AudioManager> AM;          // kept with the scene; unused
  std::vector<std::string> ml;       // unused
};
