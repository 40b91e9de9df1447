/*
 * Swaps the running scene for a freshly loaded one when its content changes. Changed names gather
 * in pending_ over calls of update, which hands them to reloadNow once no new change has come for
 * long enough; reloadNow can also be called directly. There the order is fixed: check the content,
 * take the player's place, load the scene, put the player back. errors_ and showing_ carry the
 * last refusal to the overlay, and a load that fails leaves both as they were.
 */
#include "app/reload/HotReload.h"

#include "app/reload/PlayerPlace.h"
#include "platform/core/Engine.h"

namespace ls::reload {

HotReload::HotReload(Engine& engine, std::filesystem::path contentDir, bool watch)
    : engine_(engine), contentDir_(std::move(contentDir)) {
  if (watch) {
    watcher_ = std::make_unique<ContentWatcher>(contentDir_);
    if (!watcher_->error().empty()) engine_.log().warning(watcher_->error());
  }
}

HotReload::~HotReload() = default;

std::optional<ReloadOutcome> HotReload::update(float dt) {
  if (watcher_) {
    std::set<std::string> changes = watcher_->takeChanges();
    if (!changes.empty()) {
      pending_.insert(changes.begin(), changes.end());
      quietFor_ = 0;
      return std::nullopt;
    }
  }
  if (pending_.empty()) return std::nullopt;
  // The call that finds changes resets the count without adding its own dt. With dt 0.05, the
  // fourth call in a row without changes reaches 0.2 and reloads.
  quietFor_ += dt;
  if (quietFor_ < kSettleSeconds) return std::nullopt;
  std::set<std::string> changed = std::move(pending_);
  // A moved-from set has no promised contents, so it is emptied explicitly.
  pending_.clear();
  return reloadNow(std::move(changed));
}

ReloadOutcome HotReload::reloadNow(std::set<std::string> changed) {
  ReloadOutcome out;
  out.changed = std::move(changed);
  std::string files;
  for (auto& f : out.changed) files += (files.empty() ? "" : ", ") + f;
  app::CheckReport report = app::checkContent(contentDir_);
  engine_.makeCurrent();  // the checker's own engine was current while it read
  for (auto& f : report.findings)
    if (f.isError()) out.errors.push_back(f);
  if (!out.errors.empty()) {
    out.result = ReloadOutcome::Result::Refused;
    errors_ = out.errors;
    showing_ = true;
    engine_.log().warningf("reload: {} error(s) in the content{}; the game goes on with what it had", out.errors.size(),
                           files.empty() ? "" : " after saving " + files);
    return out;
  }
  // Taken before the load, because the level it reads from belongs to the scene being replaced.
  std::optional<PlayerPlace> place = takePlace(engine_);
  std::string scene = engine_.activeSceneName();
  LoadResult r = engine_.loadSceneNow(scene);
  if (!r.ok()) {
    // The checker passed it, so this is unexpected; the scene as it was is still running.
    out.result = ReloadOutcome::Result::Failed;
    out.note = r.errors.empty() ? "the scene did not load" : r.errors.front();
    engine_.log().error("reload: [" + scene + "] " + out.note);
    return out;
  }
  errors_.clear();
  showing_ = false;
  if (place) {
    out.placeKept = restorePlace(engine_, *place, out.note);
    // restorePlace can give up after it has pressed start and completed objectives; loading once
    // more drops that half-advanced level.
    if (!out.placeKept) (void)engine_.loadSceneNow(scene);  // back to the level's start
  }
  engine_.log().infof("reload: [{}] reloaded{}{}", scene, files.empty() ? "" : " after saving " + files,
                      !place ? "" : out.placeKept ? "; the player is back at their checkpoint"
                                                  : "; the level starts over: " + out.note);
  return out;
}

std::string HotReload::errorText() const {
  std::string s = "The content has errors; the game goes on with what it had loaded.\n";
  for (auto& f : errors_) s += app::formatFinding(f) + "\n";
  s += "Save a fix to reload, F5 to try again, Escape to close.";
  return s;
}

}  // namespace ls::reload
