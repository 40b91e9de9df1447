#pragma once
// The ad mediation service: rewarded videos and interstitials at the game's numbered placements
// (0 to 4). No call waits for an ad: each writes its fixed line and returns.
//
//   ads: load-rewarded P          ads: show-rewarded P
//   ads: rewarded-available P no|yes
//   ads: show-interstitial P
//
// On the desktop no ad network answers: every placement says "no rewarded video" unless a test or
// a scenario makes one available, and a rewarded video shown stays on screen until a test reports
// it watched to the end (completeRewarded), which raises rewardedWatched.

#include "platform/core/Engine.h"
#include "platform/core/Event.h"

#include <array>
#include <optional>

namespace ls {

class AdService final : public Service {
 public:
  static constexpr int kPlacements = 5;

  explicit AdService(Engine& engine) : engine_(engine) {}

  // requests
  void loadRewarded(int placement);                       // Ask for a rewarded video to be loaded.
  [[nodiscard]] bool isRewardedAvailable(int placement);  // Ask whether a rewarded video is ready.
  void showRewarded(int placement);                       // Show the rewarded video (when one is ready).
  void showInterstitial(int placement);                   // Show an interstitial ad.

  // A rewarded video was watched to the end (its placement). Listeners are tied to their owner:
  // one destroyed with its scene is never called.
  Event<int> rewardedWatched;

  // test and scenario controls
  // Make a placement's rewarded video ready or not; false for a placement out of range.
  bool setRewardedAvailable(int placement, bool available);
  // Report the rewarded video on screen watched to the end; false when none is on screen.
  bool completeRewarded();
  [[nodiscard]] std::optional<int> rewardedOnScreen() const { return onScreen_; }

 private:
  [[nodiscard]] bool valid(int placement, const char* request);

  Engine& engine_;
  std::array<bool, kPlacements> available_{};
  std::optional<int> onScreen_;
};

}  // namespace ls
