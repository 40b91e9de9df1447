// The quiz round as a player who studied the question file plays it: it chooses a category (and a
// second player for a quiz night), reads the question and the answer buttons, and presses the
// answer it knows from the file the level loads, or the one it works out for a sum; it taps a
// follow-up away, starts an exam from its start screen and carries on from the exam's victory
// screen. Its timeline shows the progress, the scores and the lives as they change.
#include "app/autoplay/MiniGame.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "quiz/Category.h"
#include "quiz/CategoryMath.h"
#include "quiz/PZBCategoryGrid.h"
#include "quiz/PZBDynamicXML.h"
#include "quiz/PZBGameController.h"
#include "quiz/QuestionFile.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace ls::autoplay {
namespace {

using Puzzlebox::PZBGameController;
using Puzzlebox::Types::PZBDynamicXML;

std::string quizShownText(GameObject* o) {
  GameObject* t = o ? o->find("Text") : nullptr;
  auto* text = t ? t->getComponent<Text>() : nullptr;
  return text ? text->text : std::string();
}

// The right answer of a sum shown as "a op b", written as the game writes answers.
std::optional<std::string> quizWorkOut(const std::string& q) {
  std::istringstream in(q);
  long long a = 0, b = 0;
  std::string sign;
  if (!(in >> a >> sign >> b)) return std::nullopt;
  using Puzzlebox::MathOperation;
  std::optional<MathOperation> op;
  for (MathOperation o : {MathOperation::Add, MathOperation::Subtract, MathOperation::Multiply, MathOperation::Divide})
    if (sign == Puzzlebox::mathSign(o)) op = o;
  if (!op || (*op == MathOperation::Divide && b == 0)) return std::nullopt;
  return Puzzlebox::mathAnswerText(*op, a, b);
}

class QuizPlay final : public MiniGamePlay {
 public:
  explicit QuizPlay(uint64_t seed) : seed_(seed) {}
  bool onScreen(Autoplay::Impl& bot, Play& p) override {
    round_ = firstShown<PZBGameController>(bot);
    return round_ || (!carriedOn_ && carryOn(bot));
  }

  void act(Autoplay::Impl& bot, Play& p) override {
    bot.setStick(p, 0, 0);
    if (Button* b = carriedOn_ ? nullptr : carryOn(bot)) {
      if (bot.pressAfterReaction(p, b)) {
        bot.say(p, "quiz: passed, carrying on");
        carriedOn_ = true;
      }
      return;
    }
    PZBGameController& round = *round_;
    if (chooseCategory(bot, p, round)) return;
    if (!round.askingQuestion && round.startCanvas && round.startCanvas->activeInHierarchy()) {
      for (Button* b : round.startCanvas->getComponentsInChildren<Button>())
        if (b->canBePressed() && b->onClick.size() > 0) {
          if (bot.pressAfterReaction(p, b)) bot.say(p, "quiz: started");
          return;
        }
    }
    reportProgress(bot, p, round);
    if (round.askingQuestion) {
      answer(bot, p, round);
      return;
    }
    // A follow-up replaces the question until it is tapped.
    GameObject* panel = round.questionObject.get();
    auto* tap = panel ? panel->getComponent<Button>() : nullptr;
    if (tap && tap->canBePressed() && !round.isGameOver) bot.pressAfterReaction(p, tap);
  }

 private:
  uint64_t seed_;
  Ref<PZBGameController> round_;
  bool chosen_ = false;
  bool carriedOn_ = false;
  int askedAt_ = -1;       // the question count when the last answer was pressed
  std::string answered_;   // the question then shown
  std::string lastReport_;
  std::map<std::string, std::set<std::string>> known_;  // question text -> its right answers
  std::string knownFrom_;

  // The exam's victory screen: its button hands the level on.
  Button* carryOn(Autoplay::Impl& bot) {
    // Other levels bind the same operation to buttons of their own: only one on screen counts.
    // Asked every frame: the buttons on screen gathered for this frame serve (a button that can
    // be pressed is on an active object, so it is among them, in the same scene order).
    for (Button* b : bot.sight().buttons)
      for (auto& binding : b->onClick)
        if (binding.op == "ActivateNext" && b->canBePressed()) return b;
    return nullptr;
  }

  bool chooseCategory(Autoplay::Impl& bot, Play& p, PZBGameController& round) {
    auto* grid = firstShown<Puzzlebox::PZBCategoryGrid>(bot);
    if (!grid || chosen_) return false;
    // A quiz night is played with a friend: two players when the start menu offers them.
    if (round.startCanvas && round.numberOfPlayers < 2)
      if (GameObject* n = round.startCanvas->find("NumberOfPlayers")) {
        auto* s = n->getComponent<Slider>();
        if (s && s->maxValue() >= 2 && n->activeInHierarchy()) {
          bot.eng.input().feed(InputEvent::drag(n->path(), "value", 2));
          bot.say(p, "quiz: two players");
          return true;
        }
      }
    std::vector<Puzzlebox::Types::Category*> open;
    for (auto& c : grid->categories) {
      GameObject* button = c ? c->categoryObject.get() : nullptr;
      auto* b = button ? button->getComponent<Button>() : nullptr;
      if (b && b->canBePressed()) open.push_back(c.get());
    }
    if (open.empty()) return true;  // the grid is still making its buttons
    auto* pick = open[seed_ % open.size()];
    if (bot.pressAfterReaction(p, pick->categoryObject->getComponent<Button>())) {
      chosen_ = true;
      bot.say(p, "quiz: category \"" + pick->categoryName + "\" chosen");
    }
    return true;
  }

  // The right answers of the shown question, as the file the level loads has them.
  const std::set<std::string>* lookUp(Autoplay::Impl& bot, PZBGameController& round, const std::string& q) {
    for (PZBDynamicXML* src : round.gameObject().getComponents<PZBDynamicXML>()) {
      if (src->xmlAddress.empty() || src->addressType != PZBDynamicXML::AddressType::Local) continue;
      if (knownFrom_ != src->xmlAddress) {
        knownFrom_ = src->xmlAddress;
        known_.clear();
        std::filesystem::path f(src->xmlAddress);
        if (f.is_relative()) f = bot.eng.config().contentDir / f;
        std::ifstream in(f, std::ios::binary);
        std::ostringstream text;
        std::vector<Puzzlebox::Types::Question> qs;
        if (in && (text << in.rdbuf()) && Puzzlebox::readQuestionFile(text.str(), false, qs).ok())
          for (auto& question : qs)
            for (auto& a : question.answers)
              if (a.isCorrect) known_[question.question].insert(a.answer);
      }
      auto it = known_.find(q);
      if (it != known_.end()) return &it->second;
    }
    return nullptr;
  }

  void answer(Autoplay::Impl& bot, Play& p, PZBGameController& round) {
    std::string q = quizShownText(round.questionObject.get());
    if (q.empty() || (askedAt_ == round.questionLimitCount && answered_ == q && round.mistakeCount == 0)) return;
    std::set<std::string> right;
    if (const auto* k = lookUp(bot, round, q)) right = *k;
    else if (auto sum = quizWorkOut(q)) right = {*sum};
    Button* pick = nullptr;
    Button* first = nullptr;
    for (auto& o : round.answerObjects) {
      auto* b = o ? o->getComponent<Button>() : nullptr;
      if (!b || !b->canBePressed()) continue;
      if (!first) first = b;
      if (right.count(quizShownText(o.get()))) pick = b;
    }
    // Neither in the file nor a sum: a guess, but only at a question (not at a message such as
    // the one the round shows while it resets its list).
    if (!pick && right.empty() && q.find('?') != std::string::npos) pick = first;
    if (!pick) return;
    if (bot.pressAfterReaction(p, pick)) {
      askedAt_ = round.questionLimitCount;
      answered_ = q;
      if (right.empty()) bot.say(p, "quiz: \"" + q + "\" is new to me, guessing");
    }
  }

  void reportProgress(Autoplay::Impl& bot, Play& p, PZBGameController& round) {
    std::string scores, lives;
    int shown = std::min<int>(round.numberOfPlayers, static_cast<int>(round.players.size()));
    for (int k = 0; k < shown; ++k) {
      scores += (k ? ", " : "") + fmt::format("{:g}", round.players[k].score);
      lives += (k ? ", " : "") + fmt::format("{:g}", round.players[k].lives);
    }
    std::string key = scores + "|" + lives;
    std::string line = fmt::format("quiz: question {} of {}, score {}, lives {}", round.questionLimitCount,
                                   round.questionLimit, scores, lives);
    bool climbing = false;  // the score display catches up over a few frames: report where it stops
    for (int k = 0; k < shown; ++k) climbing = climbing || round.players[k].score < round.players[k].scoreCount;
    if (key != lastReport_ && !climbing) {  // after each answer that scored or cost a life
      lastReport_ = key;
      bot.say(p, line);
    }
  }
};

}  // namespace

LIFESIM_AUTOPLAY_MINIGAME("quiz", QuizPlay);

}  // namespace ls::autoplay
