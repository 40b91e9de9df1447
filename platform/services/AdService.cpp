/*
 * Answers ad requests with log lines and two pieces of state: a readiness flag per placement and
 * the placement now on screen. Each method taking a placement checks its range first, so the flags
 * are never indexed out of bounds. A video goes from setRewardedAvailable through showRewarded to
 * completeRewarded, which raises the event.
 */
#include "platform/services/AdService.h"

namespace ls {

bool AdService::valid(int placement, const char* request) {
  if (placement >= 0 && placement < kPlacements) return true;
  engine_.log().errorf("ads: [placement {}] {} refused: placements are 0 to {}", placement, request, kPlacements - 1);
  return false;
}

void AdService::loadRewarded(int placement) {
  if (valid(placement, "load-rewarded")) engine_.log().infof("ads: load-rewarded {}", placement);
}

bool AdService::isRewardedAvailable(int placement) {
  if (!valid(placement, "rewarded-available")) return false;
  bool yes = available_[static_cast<std::size_t>(placement)];
  engine_.log().infof("ads: rewarded-available {} {}", placement, yes ? "yes" : "no");
  return yes;
}

void AdService::showRewarded(int placement) {
  if (!valid(placement, "show-rewarded")) return;
  engine_.log().infof("ads: show-rewarded {}", placement);
  // The flag stays set, so a placement can be shown again; a later show replaces the one on
  // screen.
  if (available_[static_cast<std::size_t>(placement)]) onScreen_ = placement;
}

void AdService::showInterstitial(int placement) {
  if (valid(placement, "show-interstitial")) engine_.log().infof("ads: show-interstitial {}", placement);
}

bool AdService::setRewardedAvailable(int placement, bool available) {
  if (!valid(placement, "setting availability")) return false;
  available_[static_cast<std::size_t>(placement)] = available;
  return true;
}

bool AdService::completeRewarded() {
  if (!onScreen_) {
    engine_.log().warning("ads: no rewarded video is on screen to complete");
    return false;
  }
  int placement = *onScreen_;
  // Cleared before the event, so a video that a listener shows is not wiped afterwards.
  onScreen_.reset();
  engine_.log().infof("ads: rewarded-watched {}", placement);
  rewardedWatched.invoke(placement);
  return true;
}

}  // namespace ls
