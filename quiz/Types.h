#pragma once
// The quiz's plain records: a question with its answers, a player of a round, and the lock of a
// category. Question lists are stored with scenes and read from question files (quiz/QuestionFile.h).

#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

#include <string>
#include <vector>

namespace Puzzlebox::Types {

class Category;

struct Answer {
  std::string answer;       // shown on the answer button
  ls::SpriteRef image;      // shown on the answer button; may be empty
  ls::AudioClipRef sound;   // played by the answer's sound button; may be empty
  bool isCorrect = false;
};

struct Question {
  std::string question;     // shown to the player; also the key under which it is marked as asked
  ls::SpriteRef image;      // a question with a picture opens a larger view when pressed
  ls::AudioClipRef sound;   // played when the question is shown
  std::vector<Answer> answers;  // in display order before any shuffling; several may be correct
  std::string followup;     // shown in place of the question once it is answered
  float bonus = 0;          // points for a correct answer; also the difficulty rounds sort by
  float time = 0;           // seconds to answer when the round has no global time limit
};

// One player's displays; the round controller holds a fixed list set up in the scene.
struct Player {
  std::string name = "Player 1";
  ls::Ref<ls::GameObject> nameText;   // its Text shows `name` in `color`
  float score = 0;                    // as displayed; climbs towards scoreCount
  float scoreCount = 0;               // as earned
  ls::Ref<ls::GameObject> scoreText;  // its Text shows `score`
  float lives = 3;
  ls::Ref<ls::GameObject> livesBar;   // a bar whose width follows `lives`, or a number in its child "Text"
  ls::Color color;                    // of the name text
};

// The lock a category chooser puts on a category.
struct Unlockable {
  ls::Ref<Category> category;
  bool isLocked = false;
};

}  // namespace Puzzlebox::Types

// Stored with scenes (a question list set in the editor, the players of a round).
LS_RECORD(Puzzlebox::Types::Answer, .field("answer", &Puzzlebox::Types::Answer::answer)
                                        .field("image", &Puzzlebox::Types::Answer::image)
                                        .field("sound", &Puzzlebox::Types::Answer::sound)
                                        .field("isCorrect", &Puzzlebox::Types::Answer::isCorrect));
LS_RECORD(Puzzlebox::Types::Question, .field("question", &Puzzlebox::Types::Question::question)
                                          .field("image", &Puzzlebox::Types::Question::image)
                                          .field("sound", &Puzzlebox::Types::Question::sound)
                                          .field("answers", &Puzzlebox::Types::Question::answers)
                                          .field("followup", &Puzzlebox::Types::Question::followup)
                                          .field("bonus", &Puzzlebox::Types::Question::bonus)
                                          .field("time", &Puzzlebox::Types::Question::time));
LS_RECORD(Puzzlebox::Types::Player, .field("name", &Puzzlebox::Types::Player::name)
                                        .field("nameText", &Puzzlebox::Types::Player::nameText)
                                        .field("score", &Puzzlebox::Types::Player::score)
                                        .field("scoreCount", &Puzzlebox::Types::Player::scoreCount)
                                        .field("scoreText", &Puzzlebox::Types::Player::scoreText)
                                        .field("lives", &Puzzlebox::Types::Player::lives)
                                        .field("livesBar", &Puzzlebox::Types::Player::livesBar)
                                        .field("color", &Puzzlebox::Types::Player::color));
