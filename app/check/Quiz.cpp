#include "app/check/Checker.h"
#include "checkpoints/RaceDestination.h"
#include "platform/core/Random.h"
#include "quiz/Category.h"
#include "quiz/CategoryMath.h"
#include "quiz/PZBCategoryGrid.h"
#include "quiz/PZBCategorySelector.h"
#include "quiz/PZBDynamicXML.h"
#include "quiz/PZBGameController.h"
#include "quiz/QuestionFile.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace ls::app::check {
namespace {

using Puzzlebox::PZBGameController;
using Puzzlebox::Types::PZBDynamicXML;
using Puzzlebox::Types::Question;

// The file a local address names, as the game reads it: relative to the content folder.
fs::path localFile(const Checker& ck, const std::string& address) {
  fs::path p(address);
  return p.is_absolute() ? p : ck.contentDir() / p;
}

// ---- a dynamic question source's address must lead somewhere ----

void dynamicSourcesResolve(Checker& ck, const Scene& scene) {
  ck.forEach(scene, [&](const GameObject& o) {
    for (const PZBDynamicXML* src : o.getComponents<PZBDynamicXML>()) {
      const std::string& a = src->xmlAddress;
      if (a.empty()) continue;  // filled in by a category chooser, or no fetch wanted
      if (src->addressType == PZBDynamicXML::AddressType::Local) {
        std::error_code ec;
        fs::path file = localFile(ck, a);
        if (!fs::is_regular_file(file, ec))
          ck.warning(scene, o,
                     "the dynamic question source's local address " + inQuotes(a) + " does not resolve: no file " +
                         ck.relative(file) + "; name a question file under the content folder (\"questions/general.xml\")");
      } else if (!a.starts_with("http://") && !a.starts_with("https://")) {
        ck.warning(scene, o,
                   "the dynamic question source's online address " + inQuotes(a) +
                       " does not resolve: it is no http:// or https:// address; for a file of the game set "
                       "\"addressType\": \"Local\"");
      }
    }
  });
}

// ---- a category whose bonus groups end the round before its question limit ----

// The questions a round asks when every answer is right, with the list sorted by bonus and asked
// in groups: after `perGroup` right answers the round jumps to the next higher bonus.
std::size_t askedWhenAllRight(std::vector<float> bonuses, int perGroup) {
  std::sort(bonuses.begin(), bonuses.end());
  std::size_t asked = 0;
  int count = 0;
  std::ptrdiff_t i = -1, n = static_cast<std::ptrdiff_t>(bonuses.size());
  while (true) {
    if (count >= perGroup) {
      float g = bonuses[i];
      while (i < n && bonuses[i] <= g) ++i;
      count = 0;
    } else {
      ++i;
    }
    if (i >= n) break;
    ++asked;
    ++count;
  }
  return asked;
}

// The list a category plays: its own, or the file its dynamic source names.
std::optional<std::vector<Question>> categoryQuestions(const Checker& ck, const Puzzlebox::Types::Category& c) {
  const auto* src = c.getComponent<PZBDynamicXML>();
  if (!src || src->xmlAddress.empty()) return c.questions;
  if (src->addressType != PZBDynamicXML::AddressType::Local) return std::nullopt;  // not known before the fetch
  std::ifstream in(localFile(ck, src->xmlAddress), std::ios::binary);
  std::ostringstream text;
  if (!in || !(text << in.rdbuf())) return std::nullopt;  // the address check reports it
  std::vector<Question> qs;
  if (!Puzzlebox::readQuestionFile(text.str(), false, qs).ok()) return std::nullopt;  // `questions check` says why
  return qs;
}

void limitReached(Checker& ck, const Scene& scene, const GameObject& at, const std::string& what,
                  const std::vector<Question>& qs, const PZBGameController& round) {
  if (round.questionLimit <= 0 || qs.empty()) return;
  int limit = std::min<int>(round.questionLimit, static_cast<int>(qs.size()));
  int players = std::max(1, std::min<int>(round.numberOfPlayers, static_cast<int>(round.players.size())));
  int perGroup = round.sortQuestions ? round.questionsPerGroup * players : static_cast<int>(qs.size());
  if (perGroup < 1) return;
  std::vector<float> bonuses;
  for (const Question& q : qs) bonuses.push_back(round.quizBonus > 0 ? round.quizBonus : q.bonus);
  std::size_t asked = askedWhenAllRight(bonuses, perGroup);
  if (asked >= static_cast<std::size_t>(limit)) return;
  ck.warning(scene, at,
             what + " never reaches the question limit " + std::to_string(round.questionLimit) + " of " +
                 inQuotes(round.gameObject().path()) + ": its " + std::to_string(qs.size()) +
                 " questions sorted by bonus in groups of " + std::to_string(perGroup) +
                 " right answers leave only " + std::to_string(asked) +
                 " to ask, and the round is won when they run out; add questions of more bonus values, lower "
                 "questionLimit to " + std::to_string(asked) + " or raise questionsPerGroup");
}

// The level an object belongs to (the object tagged "LevelManager" above it), else its root.
const GameObject& levelOf(const GameObject& o) {
  const GameObject* level = &o;
  while (level->parent() && !level->compareTag("LevelManager")) level = level->parent();
  return *level;
}

void questionLimitsReachable(Checker& ck, const Scene& scene) {
  ck.forEach(scene, [&](const GameObject& o) {
    std::vector<Ref<Puzzlebox::Types::Category>> cats;
    if (auto* grid = o.getComponent<Puzzlebox::PZBCategoryGrid>()) cats = grid->categories;
    else if (auto* wheel = o.getComponent<Puzzlebox::PZBCategorySelector>()) cats = wheel->categories;
    else if (auto* round = o.getComponent<PZBGameController>()) {
      // A round that makes its own list at its start: the sums of its CategoryMath.
      if (auto* math = o.getComponent<Puzzlebox::CategoryMath>()) {
        Random random(1);
        std::vector<Question> qs;
        if (Puzzlebox::createMathQuestions(math->settings(), random, qs).ok())
          limitReached(ck, scene, o, "the CategoryMath list", qs, *round);
      }
      return;
    }
    // The round a chooser hands its categories to: the object tagged "GameController" of its level.
    const PZBGameController* tagged = nullptr;
    auto find = [&](const GameObject& x) {
      if (!tagged && x.compareTag("GameController")) tagged = x.getComponent<PZBGameController>();
    };
    if (const GameObject& level = levelOf(o); level.compareTag("LevelManager")) forEachObject(level, find);
    else ck.forEach(scene, find);
    if (!tagged) return;
    for (const auto& c : cats) {
      if (!c || tagged->gameObject().getComponent<Puzzlebox::CategoryMath>()) continue;
      if (auto qs = categoryQuestions(ck, *c))
        limitReached(ck, scene, c->gameObject(), "the quiz category " + inQuotes(c->categoryName), *qs, *tagged);
    }
  });
}

// ---- a race needs a rival to lose to ----

void racesHaveARival(Checker& ck, const Scene& scene) {
  ck.forEach(scene, [&](const GameObject& o) {
    if (!o.getComponent<RaceDestination>()) return;
    const GameObject* level = &levelOf(o);
    bool rival = false;
    forEachObject(*level, [&](const GameObject& x) { rival = rival || x.compareTag("Rival"); });
    if (!rival)
      ck.warning(scene, o,
                 "RaceDestination with no object tagged \"Rival\" in " + inQuotes(level->path()) +
                     ": nobody can beat the player to it, so the race cannot be lost; tag the rival car \"Rival\"");
  });
}

}  // namespace

LIFESIM_SCENE_CHECK(70, dynamicSourcesResolve);
LIFESIM_SCENE_CHECK(71, questionLimitsReachable);
LIFESIM_SCENE_CHECK(72, racesHaveARival);

}  // namespace ls::app::check
