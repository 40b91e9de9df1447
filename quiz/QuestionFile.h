#pragma once
// The question file: an XML document of "record" elements, one question each, read into a question
// list and written back. `Category` and the round controller both load and save through these two
// functions.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <data-set xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
//     <record>
//       <Question>Which animal says moo?</Question>
//       <Image>cow</Image>
//       <Answers>
//         <Answer correct="true">A cow</Answer>
//         <Answer sound="duck" correct="false">A duck</Answer>
//       </Answers>
//       <Bonus>100</Bonus>
//       <Time>10</Time>
//     </record>
//   </data-set>
//
// Pictures and sounds are named without their folder: "cow" is the picture Images/cow.

#include "quiz/Types.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ls {
class Log;
class Resources;
}  // namespace ls

namespace Puzzlebox {

// Where the pictures ("Images/cow") and sounds ("Sounds/duck") that a file names come from. An
// unset look-up finds nothing; a name that matches nothing leaves the field empty. A read keeps
// the answers for the last few names it asked about and asks again only about a name it has let
// go, however often the file names it: the answer for a name must not change while a file is read.
struct QuestionAssets {
  std::function<ls::SpriteRef(const std::string& path)> sprite;
  std::function<ls::AudioClipRef(const std::string& path)> clip;

  // Make the look-up of the engine's resources.
  static QuestionAssets from(ls::Resources& resources);
};

struct QuestionFileOptions {
  const QuestionAssets* assets = nullptr;  // nullptr: no pictures or sounds
  ls::Log* log = nullptr;                  // warnings of a successful load; nullptr: none
  // The round controller's number of answer buttons: warn when a question has more answers than
  // that (answers past the last button are never shown). Unset: no check.
  std::optional<int> answerObjects;
};

struct [[nodiscard]] QuestionFileResult {
  std::string error;         // empty on success; else "line 7, column 5: record 2 (...): ..."
  int line = 0, column = 0;  // 1-based place of the fault in the text (0: none)
  std::size_t records = 0;   // questions read from the text

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Read the whole text of a question file. On success the questions replace `questions`, or follow
// them with `append`; on any fault (malformed XML, a Bonus or Time that is not a whole number, a
// "correct" that is neither true nor false) `questions` is left as it was and the result says what
// was wrong and where.
QuestionFileResult readQuestionFile(std::string_view text, bool append, std::vector<Types::Question>& questions,
                                    const QuestionFileOptions& options = {});

// Write the question file for a list: LF line ends, two-space indents per level, texts and
// resource names with the XML markup characters escaped. Follow-up texts are not written.
// Characters that XML 1.0 cannot hold, not even as a reference (control characters other than tab
// and line ends, bytes that are not UTF-8, U+FFFE and U+FFFF), are left out: other readers would
// refuse the whole file. Each text that lost some is told in `dropped`, when given.
[[nodiscard]] std::string writeQuestionFile(const std::vector<Types::Question>& questions,
                                            std::vector<std::string>* dropped = nullptr);

// Append `text` with & < > " ' written as entities and what XML cannot hold left out. Returns the
// number of characters (or stray bytes) left out.
std::size_t appendEscapedXml(std::string& out, std::string_view text);

}  // namespace Puzzlebox
