// The shapes-and-colours quiz as a person plays it: close the message that came up, begin, then
// name the shape of the picture shown (the shape button whose label is its name) and its colour
// (the colour button whose swatch matches the picture). Now and then a quick player presses a
// wrong shape or colour first; the quiz forgives one slip a step, and the bot never slips twice.
#include "app/autoplay/MiniGame.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace ls::autoplay {
namespace {

constexpr double kSlip = 0.15;
constexpr int kQuestions = 2;

float colourGap(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

// The picture on show beside the answers: a shown image that is no button, holds no text and no
// other widgets (the panels and messages do).
GameObject* shownPicture(const std::vector<Button*>& answers) {
  GameObject* top = &answers.front()->gameObject();
  while (top->parent() && !top->getComponent<Canvas>()) top = top->parent();
  for (Image* img : top->getComponentsInChildren<Image>(false)) {
    GameObject& o = img->gameObject();
    if (!o.getComponent<Button>() && !o.getComponent<Text>() && o.childCount() == 0) return &o;
  }
  return nullptr;
}

class ShapesQuizPlay final : public MiniGamePlay {
 public:
  explicit ShapesQuizPlay(uint64_t seed) : hand_(seed) {}

  // Two questions answered win the quiz: after that the bot leaves it alone.
  bool onScreen(Autoplay::Impl& bot, Play&) override {
    return questions_ < kQuestions && !pressableButtons(bot, "shapesQuiz").empty();
  }

  void act(Autoplay::Impl& bot, Play& p) override {
    bot.setStick(p, 0, 0);
    for (const char* close : {"HideMessagePanel", "HideMessagePanelRught"})
      for (Button* b : pressableButtons(bot, "shapesQuiz", close)) {
        hand_.press(bot, b, b);
        return;
      }
    if (auto begin = pressableButtons(bot, "shapesQuiz", "popstart"); !begin.empty()) {
      if (hand_.press(bot, begin.front(), begin.front())) bot.say(p, "shapes quiz: begun");
      return;
    }
    std::vector<Button*> shapes, colours;
    for (Button* b : pressableButtons(bot, "shapesQuiz")) {
      const std::string& op = b->onClick.front().op;
      if (op.size() > 5 && op.ends_with("Shape")) shapes.push_back(b);
      if (op.size() > 5 && op.ends_with("Color")) colours.push_back(b);
    }
    bool naming = !shapes.empty();
    std::vector<Button*>& answers = naming ? shapes : colours;
    if (answers.empty()) return;
    GameObject* picture = shownPicture(answers);
    if (!picture) {
      p.failure = "the shapes quiz shows no picture the bot can name";
      return;
    }
    Button* right = nullptr;
    if (naming) {
      for (Button* b : shapes)
        if (label(b->gameObject()) == picture->name()) right = b;
    } else {
      Color seen = picture->getComponent<Image>()->color;
      float best = 1e9f;
      for (Button* b : colours)
        if (Image* swatch = b->gameObject().getComponent<Image>(); swatch && colourGap(swatch->color, seen) < best) {
          best = colourGap(swatch->color, seen);
          right = b;
        }
    }
    if (!right) {
      p.failure = "no answer of the shapes quiz matches the picture of a " + picture->name();
      return;
    }
    // One step is one picture asked one way: a slip is allowed once in it.
    std::string step = picture->name() + (naming ? "/shape" : "/colour") + std::to_string(questions_);
    if (step != step_) {
      step_ = step;
      slipped_ = false;
      pick_ = right;
      if (hand_.slip(kSlip) && answers.size() > 1) {
        std::size_t k = std::uniform_int_distribution<std::size_t>(0, answers.size() - 2)(hand_.rng());
        Button* wrong = answers[k] == right ? answers.back() : answers[k];
        pick_ = wrong;
      }
    }
    if (!hand_.press(bot, pick_, pick_)) return;
    std::string what = naming ? "the shape" : "the colour";
    if (pick_ != right) {
      bot.say(p, "shapes quiz: " + what + " of the " + picture->name() + ": pressed \"" + label(pick_->gameObject()) + "\", wrong");
      slipped_ = true;
      pick_ = right;
      return;
    }
    bot.say(p, "shapes quiz: " + what + " of the " + picture->name() + ": \"" + label(right->gameObject()) + "\", right");
    if (!naming) ++questions_;
    step_.clear();
  }

 private:
  Hand hand_;
  std::string step_;
  bool slipped_ = false;
  Button* pick_ = nullptr;
  int questions_ = 0;
};

}  // namespace

LIFESIM_AUTOPLAY_MINIGAME("shapesQuiz", ShapesQuizPlay);

}  // namespace ls::autoplay
