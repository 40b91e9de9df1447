#pragma once
// The game flow controller: turns the level's outcome and the player's button presses into
// screens. It runs the start press, pause and resume, the level-complete and level-failed
// sequences, retry, home, next level, the rewarded-video level skip and rate-us, and places the
// game scene's ad requests. It sits on the game scene's manager object (tagged "GameManager").

#include "mission/AudioManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

#include <initializer_list>

class HUD_PopupManager;
class LevelManager;

class GameManager : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<GameManager>& t);

  // The game flow controller of the running scene; set when it starts, cleared when it goes.
  static inline ls::Ref<GameManager> Instance;

  ls::Ref<HUD_PopupManager> hudPopupManager;
  ls::Ref<::AudioManager> AudioManager;
  ls::Ref<LevelManager> levelManager;  // the running level; handed over when the level starts
  ls::Ref<ls::GameObject> carss;       // the player's vehicle: pause and resume set its drag

  // lifecycle
  void onStart() override;    // called once: time scale 1, landscape, rewarded videos loaded
  void onUpdate() override;   // called each frame: frame rate, the designer's keys 0 and 1
  void onDestroy() override;  // called at removal

  // outcome
  void onSuccess();  // Level complete: ad, HUD off, next level unlocked, popup 2 s later.
  void onFail();     // Level failed: ad, HUD off, popup 2 s later.

  // buttons
  void StartOK();          // Start the level after its description.
  void OnPause();          // Show the pause popup and stop the countdown.
  void OnResume();         // Close the pause popup; the countdown goes on in time-trial levels.
  void onReload();         // Retry: the game scene starts over.
  void onHome();           // Back to the menu, with an ad.
  void onHomeSuccess();    // Back to the menu from the level-complete popup.
  void onNextLevel();      // On to the level selection with the next level selected.
  void onVideoSkip();      // Watch a rewarded video to skip to the next level.
  void onHideObjective();  // Close the objective list.
  void onRateUs();         // Open the store page.
  void OnRateUsLater();    // Play the click; the scene's own bindings close the popup.

  // ad service
  void ggggg();  // Called when a rewarded video was watched to the end: on to the next level.

  // routines
  ls::Routine waittt();  // Wait 2 seconds; the pause leaves it running with no effect.

 private:
  // Show the first available rewarded video of `rewarded`, else the interstitial `interstitial`.
  void adRequest(std::initializer_list<int> rewarded, int interstitial);
  void playSound(AudioClipField clip);
  void setCarDrag(float drag);
  [[nodiscard]] int levelNumber() const;
  ls::Routine LevelComplete();
  ls::Routine LevelFailed();
};

// The HUD on the game manager's own object, whether or not the manager has started and set
// `hudPopupManager` yet.
HUD_PopupManager* hudOf(const ls::Ref<GameManager>& gameManager);
