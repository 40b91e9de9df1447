#pragma once
// A named question list for a category chooser, with its icon and colour. The round controller
// takes its questions when a Category sits on the controller's own object.

#include "platform/core/Component.h"
#include "quiz/QuestionFile.h"
#include "quiz/Types.h"

#include <string>
#include <vector>

namespace Puzzlebox::Types {

class Category : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<Category>& t);

  std::string categoryName;
  ls::SpriteRef categoryIcon;
  ls::Color categoryColor = ls::Color::red();
  std::vector<Question> questions;

  // written by the category choosers
  ls::Ref<ls::GameObject> categoryObject;  // the category's button
  int categoryIndex = 0;                   // its position in a selector's grid
  bool alreadyUsed = false;                // its round has started

  // question file
  // Read a question file's whole text into `questions` (after them with `append`); a fault is
  // logged and leaves the list as it was.
  QuestionFileResult LoadXml(const std::string& xmlPath, bool append);
  [[nodiscard]] std::string SaveXml() const;  // Get the question file text of `questions`.
};

}  // namespace Puzzlebox::Types

LS_RECORD(Puzzlebox::Types::Unlockable, .field("category", &Puzzlebox::Types::Unlockable::category)
                                            .field("isLocked", &Puzzlebox::Types::Unlockable::isLocked));
