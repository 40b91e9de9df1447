/*
 * Moves a category's questions between its list and question file text, leaving the parsing and
 * writing to readQuestionFile and writeQuestionFile. This layer supplies the resources and log for
 * a read, and puts the object path and category name into the messages.
 */
#include "quiz/Category.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Puzzlebox::Types {

void Category::reflect(ls::TypeBuilder<Category>& t) {
  t.field("categoryName", &Category::categoryName)
      .field("categoryIcon", &Category::categoryIcon)
      .field("categoryColor", &Category::categoryColor)
      .field("questions", &Category::questions)
      .field("categoryObject", &Category::categoryObject)
      .field("categoryIndex", &Category::categoryIndex)
      .field("alreadyUsed", &Category::alreadyUsed)
      .op("LoadXml", &Category::LoadXml)
      .op("SaveXml", &Category::SaveXml);
}
LS_REGISTER_COMPONENT(Puzzlebox::Types::Category);

QuestionFileResult Category::LoadXml(const std::string& xmlPath, bool append) {
  QuestionAssets assets = QuestionAssets::from(engine().resources());
  QuestionFileResult r = readQuestionFile(xmlPath, append, questions, {&assets, &log(), std::nullopt});
  // A failure is logged here and still returned, so the caller can react to it without logging it
  // again.
  if (!r.ok())
    log().errorf("quiz: [{}] Category \"{}\": question file not loaded: {}", gameObject().path(), categoryName,
                 r.error);
  return r;
}

std::string Category::SaveXml() const {
  std::vector<std::string> dropped;
  std::string text = writeQuestionFile(questions, &dropped);
  // Reports from the writer only become warnings; the text is returned either way.
  for (const std::string& d : dropped)
    log().warningf("quiz: [{}] Category \"{}\": question file: {}", gameObject().path(), categoryName, d);
  return text;
}

}  // namespace Puzzlebox::Types
