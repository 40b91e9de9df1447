/*
 * Plays levels one after another through the menus and reports how each ended. Each round returns
 * to the level selection, starts a level, plays it out and records its outcome; only a completed
 * level leads on to the next. The bot does the pressing and playing, while the loop here decides
 * when to stop. Timeline lines and the closing table go to the same stream.
 */
#include "app/autoplay/Bot.h"
#include "platform/services/SettingsStore.h"

#include <chrono>

namespace ls {

bool AutoplayReport::allComplete() const {
  // A run can end before recording any level, for example when the first holds nothing to play;
  // that must not count as success.
  if (levels.empty()) return false;
  for (auto& l : levels)
    if (l.result != "complete") return false;
  return true;
}

Autoplay::Autoplay(Runner& runner, std::ostream& timeline) : run_(runner), out_(timeline) {}

AutoplayReport Autoplay::play(std::optional<int> onlyLevel) {
  auto wallStart = std::chrono::steady_clock::now();
  Impl bot(run_, out_);
  AutoplayReport report;
  Engine& eng = run_.engine();
  if (eng.activeSceneName().empty()) {
    LoadResult r = run_.loadScene("Menu");
    for (auto& e : r.errors) out_ << e << "\n";
  }
  int next = onlyLevel.value_or(1);
  while (true) {
    if (!bot.toLevelSelection()) {
      out_ << "The bot could not reach the level selection from \"" << eng.activeSceneName() << "\".\n";
      break;
    }
    // Skipped for a single requested level, so that asking for a locked one reaches startLevel and
    // gets its refusal reported.
    if (!onlyLevel && next > eng.settings().getInt("openlevel")) break;  // every unlocked level is played
    std::string why = bot.startLevel(next);
    // Past the last level the selection has no button for the next one: the game is played out.
    if (why == "no level" && !onlyLevel && !report.levels.empty()) {
      out_ << "Level " << next - 1 << " was the last level.\n";
      break;
    }
    if (!why.empty()) {
      LevelOutcome o;
      o.level = next;
      // Without a colon, find gives npos and the whole text is kept.
      o.result = why.substr(0, why.find(':'));  // the table keeps the word, the line above says why
      if (why == "not unlocked")
        out_ << "Level " << next << " is locked: finish level " << next - 1 << " first (levels 1 to "
             << eng.settings().getInt("openlevel") << " are unlocked).\n";
      else
        out_ << "Level " << next << ": " << why << ".\n";
      report.levels.push_back(o);
      break;
    }
    LevelOutcome o = bot.playLevel(next);
    // Left out of the report, so levels completed earlier still make allComplete true.
    if (o.result == "nothing to play") {
      out_ << "Level " << next << " holds nothing to play yet; stopping.\n";
      break;
    }
    report.levels.push_back(o);
    if (o.result != "complete" || onlyLevel) break;
    // On from the level-complete popup to the level selection, with the next level selected.
    if (!bot.pressWhenPossible("onNextLevel")) break;
    ++next;
  }
  report.gameSeconds = bot.gameSeconds;
  report.openLevel = eng.settings().getInt("openlevel");
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  out_ << "\n| level | result | game time |\n|---|---|---|\n";
  for (auto& l : report.levels)
    out_ << "| " << l.level << " | " << l.result << " | " << autoplay::clock(l.gameSeconds) << " |\n";
  // Guards the division: 120 s of game time in 2 s gives 60x, and no measured time gives 0.
  double ratio = report.wallSeconds > 0 ? report.gameSeconds / report.wallSeconds : 0;
  out_ << fmt::format("\nPlayed {:.1f} s of game time in {:.2f} s: {:.0f}x faster than real time. \"openlevel\" is {}{}.\n",
                      report.gameSeconds, report.wallSeconds, ratio, report.openLevel,
                      eng.settings().failedWrites() > 0 ? " for this run only: it could not be saved" : "");
  return report;
}

}  // namespace ls
