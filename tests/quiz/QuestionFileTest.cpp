// The question file: reading every element, the failures that keep the list, the warnings, and
// the writer's exact form with escaping.
#include "quiz/QuestionFile.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using Puzzlebox::QuestionAssets;
using Puzzlebox::QuestionFileOptions;
using Puzzlebox::readQuestionFile;
using Puzzlebox::writeQuestionFile;
using Puzzlebox::Types::Answer;
using Puzzlebox::Types::Question;

// Pictures and sounds that exist, by resource path; the rest are missing.
struct FakeAssets {
  // Both maps hold the resources by full path, and the tests compare the pointers they get back
  // with these entries.
  std::map<std::string, ls::SpriteRef> sprites;
  std::map<std::string, ls::AudioClipRef> clips;
  QuestionAssets assets;

  FakeAssets() {
    // The sprite's name is the part after the last slash, so "Images/animals/dog" is named "dog".
    // The writer uses that name and not the path, which is why the two are kept apart.
    for (const char* p : {"Images/cat", "Images/a&b's", "Images/animals/dog"}) {
      std::string path = p;
      sprites[path] = std::make_shared<ls::Sprite>(ls::Sprite{path.substr(path.rfind('/') + 1), path, 8, 8});
    }
    for (const char* p : {"Sounds/bell", "Sounds/\"moo\" <1>"}) {
      std::string path = p;
      clips[path] = std::make_shared<ls::AudioClip>(ls::AudioClip{path.substr(path.find('/') + 1), path, 1});
    }
    // Both look-ups capture `this`, so a FakeAssets must stay where it was built: a copy's
    // functions would still search the first object's maps. Using find instead of [] keeps a
    // missing path from being added as an empty entry.
    assets.sprite = [this](const std::string& p) {
      auto it = sprites.find(p);
      return it == sprites.end() ? nullptr : it->second;
    };
    assets.clip = [this](const std::string& p) {
      auto it = clips.find(p);
      return it == clips.end() ? nullptr : it->second;
    };
  }
};

std::string wrap(const std::string& records) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data-set>\n" + records + "</data-set>\n";
}

// Reads into a new list without appending. A failure is recorded but does not stop the caller,
// because a gtest fatal check cannot be used in a function that returns a value; tests therefore
// check the size before indexing.
std::vector<Question> load(const std::string& text, const QuestionFileOptions& options = {}) {
  std::vector<Question> list;
  auto r = readQuestionFile(text, false, list, options);
  EXPECT_TRUE(r.ok()) << r.error;
  return list;
}

TEST(QuestionFileRead, ReadsEveryElementAndAttribute) {
  FakeAssets fake;
  const std::string text = wrap(R"(
  <record>
    <Question>Which animal is <b>this</b>?</Question>
    <Followup>It is a <![CDATA[<cat>]]> &amp; it purrs.</Followup>
    <Image>cat</Image>
    <Sound>bell</Sound>
    <Unknown>ignored</Unknown>
    <Answers>
      <Answer correct="true" image="cat" sound="bell">A cat</Answer>
      <Answer correct="false" image="nothing" sound="none">A dog</Answer>
      <Answer>A cow</Answer>
      <Answer correct=" TRUE ">A <i>big</i> cat</Answer>
    </Answers>
    <Bonus> 7 </Bonus>
    <Time>-3</Time>
  </record>
  <group><deeper>
    <record><Answers><Answer correct="False">x</Answer></Answers><Bonus>+200</Bonus></record>
  </deeper></group>
)");
  // The options are the assets, the log and the number of answer buttons. Without a log or a
  // button count, only the parsed list is under test here.
  auto list = load(text, {&fake.assets, nullptr, std::nullopt});
  // The second record sits inside two unknown elements, so the reader must search the whole tree
  // and not just the root's children.
  ASSERT_EQ(list.size(), 2u);

  const Question& q = list[0];
  // Tags inside a text are dropped and their contents joined: "Which animal is ", "this" and "?"
  // become one string.
  EXPECT_EQ(q.question, "Which animal is this?");
  // The CDATA part is taken literally, so its <cat> is text and not a tag, while &amp; outside it
  // is decoded.
  EXPECT_EQ(q.followup, "It is a <cat> & it purrs.");
  EXPECT_EQ(q.image, fake.sprites["Images/cat"]);
  EXPECT_EQ(q.sound, fake.clips["Sounds/bell"]);
  // White space around a number is ignored, and a minus sign is accepted, as a plus sign is in the
  // second record's "+200".
  EXPECT_EQ(q.bonus, 7.0f);
  EXPECT_EQ(q.time, -3.0f);
  ASSERT_EQ(q.answers.size(), 4u);
  EXPECT_EQ(q.answers[0].answer, "A cat");
  EXPECT_TRUE(q.answers[0].isCorrect);
  EXPECT_EQ(q.answers[0].image, fake.sprites["Images/cat"]);
  EXPECT_EQ(q.answers[0].sound, fake.clips["Sounds/bell"]);
  EXPECT_FALSE(q.answers[1].isCorrect);
  EXPECT_EQ(q.answers[1].image, nullptr) << "a name with no resource leaves the picture empty";
  EXPECT_EQ(q.answers[1].sound, nullptr);
  EXPECT_FALSE(q.answers[2].isCorrect) << "no \"correct\" attribute: a wrong answer";
  EXPECT_EQ(q.answers[3].answer, "A big cat");
  // The attribute was written " TRUE ", so case and surrounding white space do not matter.
  EXPECT_TRUE(q.answers[3].isCorrect);

  // A record found deep in the document, without a Question: empty text.
  EXPECT_EQ(list[1].question, "");
  EXPECT_EQ(list[1].bonus, 200.0f);
  ASSERT_EQ(list[1].answers.size(), 1u);
  EXPECT_FALSE(list[1].answers[0].isCorrect);
}

TEST(QuestionFileRead, EveryChildOfAnswersIsASlot) {
  auto list = load(wrap(R"(<record><Answers>
      <Answer correct="true">one</Answer>
      <!-- a note for the author -->
      <Answer>two</Answer>
      <?author-tool keep?>
      stray text
      <Answer>three</Answer>
    </Answers></record>)"));
  ASSERT_EQ(list.size(), 1u);
  const auto& a = list[0].answers;
  // Three answers, a comment, a processing instruction and a stray text make six slots. The white
  // space between them takes none, and the non-answers become empty wrong answers.
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0].answer, "one");
  EXPECT_EQ(a[1].answer, "");  // the comment's slot
  EXPECT_FALSE(a[1].isCorrect);
  EXPECT_EQ(a[2].answer, "two");
  EXPECT_EQ(a[3].answer, "");  // the processing instruction's
  EXPECT_EQ(a[4].answer, "");  // the stray text's
  EXPECT_EQ(a[5].answer, "three");
}

// A run of white space between two pieces of markup is dropped, in a field and between answers,
// whatever its line ends; a space written as a character reference is text.
TEST(QuestionFileRead, BlankRunsAreDroppedUnlessWrittenAsReferences) {
  // Each run is tried in two places, as the whole text of a question and between two answers.
  // Three slots mean that the run counted as text and took a place of its own, two that it was
  // dropped. A reference keeps the blanks beside it too, with line ends turned into line feeds:
  // "\r\n&#32;" reads as "\n ".
  struct Case {
    const char* run;
    const char* question;  // the run as a question's whole text reads
    std::size_t slots;     // the answer list with the run between its two answers
  } cases[] = {
      {"   ", "", 2},          {"\r\n  \r\n", "", 2}, {"\r", "", 2},       {"\t\n", "", 2},
      {"&#32;", " ", 3},     {"\r\n&#32;", "\n ", 3}, {"&#x9;\n", "\t\n", 3}, {"  &#10;  ", "  \n  ", 3},
  };
  for (const Case& c : cases) {
    // PrintToString shows the control characters as escapes, so a failing case can be recognised
    // in the output.
    SCOPED_TRACE(testing::PrintToString(std::string(c.run)));
    auto list = load(wrap(std::string("<record><Question>") + c.run + "</Question><Answers><Answer>a</Answer>" +
                          c.run + "<Answer>b</Answer></Answers></record>"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].question, c.question);
    ASSERT_EQ(list[0].answers.size(), c.slots);
    // The last answer is "b" in both outcomes, since a kept run lands between the two answers.
    EXPECT_EQ(list[0].answers.back().answer, "b");
  }
}

// A file names a few pictures many times over: each question still gets its own, with more names
// than the reader keeps answers for, and a name repeated back to back is looked up once.
TEST(QuestionFileRead, RepeatedPictureNamesGetTheirOwnPictures) {
  std::map<std::string, ls::SpriteRef> made;
  std::map<std::string, int> asked;
  QuestionAssets assets;
  // Every call is counted, also those that find nothing. "Images/p7" yields null each time, so the
  // reader has to cope with a missing picture that is named repeatedly.
  assets.sprite = [&](const std::string& path) {
    ++asked[path];
    auto& s = made[path];
    if (!s && path != "Images/p7") s = std::make_shared<ls::Sprite>(ls::Sprite{path, path, 8, 8});
    return s;
  };
  std::string records;
  std::vector<std::string> names;
  // Every third name is p0 and the others spread over p0 to p12: i = 1 gives 7 % 13 = 7, i = 2
  // gives 14 % 13 = 1, i = 4 gives 28 % 13 = 2. So p0 keeps coming back while twelve other names
  // pass between.
  for (int i = 0; i < 60; ++i) names.push_back("p" + std::to_string(i % 3 == 0 ? 0 : (i * 7) % 13));
  for (const std::string& n : names)
    records += "<record><Image>" + n + "</Image><Answers><Answer image=\"" + n + "\">x</Answer></Answers></record>";
  auto list = load(wrap(records), {&assets, nullptr, std::nullopt});
  ASSERT_EQ(list.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    // made.at throws if a name was never looked up, so a picture that the reader skipped cannot
    // pass as an empty one.
    const ls::SpriteRef want = names[i] == "p7" ? nullptr : made.at("Images/" + names[i]);
    EXPECT_EQ(list[i].image, want);
    EXPECT_EQ(list[i].answers[0].image, want);
  }
  // Each record names its picture twice in a row: the second is never a new look-up.
  int lookUps = 0;
  // The file holds 120 names, two for each of the 60 records, so at most 60 look-ups means that
  // the answer's name reused the result of its record's picture.
  for (const auto& [path, n] : asked) lookUps += n;
  EXPECT_LE(lookUps, static_cast<int>(names.size()));
  EXPECT_EQ(asked.at("Images/p0"), 1) << "a name asked every third record stays kept";
}

TEST(QuestionFileRead, AppendKeepsTheCurrentQuestionsFirst) {
  const std::string text = wrap("<record><Question>A</Question></record><record><Question>B</Question></record>");
  // The list starts with one question of its own, which must stay in front through both reads.
  std::vector<Question> list(1);
  list[0].question = "kept";

  auto r = readQuestionFile(text, true, list);
  ASSERT_TRUE(r.ok()) << r.error;
  // `records` counts what this read added, 2, and not the list's new length of 3.
  EXPECT_EQ(r.records, 2u);
  r = readQuestionFile(text, true, list);
  ASSERT_TRUE(r.ok()) << r.error;
  std::vector<std::string> got;
  for (auto& q : list) got.push_back(q.question);
  EXPECT_EQ(got, (std::vector<std::string>{"kept", "A", "B", "A", "B"}));

  // Without append the list is replaced, also by an empty one.
  r = readQuestionFile(wrap(""), false, list);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(list.empty());
}

// Each bad file leaves the list as it was and says what was wrong and where.
TEST(QuestionFileRead, FaultsKeepTheListAndSayWhere) {
  struct Case {
    const char* name;
    std::string text;
    // Lines and columns count from 1. For a wrong value this is the start of the element holding
    // it: the second "Answer" in "correct is yes" begins at column 51. For broken markup it is the
    // spot itself, so the repeated attribute is reported at 41, where its second name begins.
    int line, column;
    // A part of the expected message, so a case can leave out the parser's own wording or a long
    // value, as the one with 41 digits does.
    std::string says;
  };
  // Where a file has several faults the first is reported, as "word as time" shows with its two
  // bad records. "empty bonus" has its Question after the bad element and is still named "R", so
  // the record's title must be found before the message is made.
  const std::vector<Case> cases = {
      {"mismatched tag", "<data-set>\n  <record>\n    <Question>Q</Answer>\n", 3, 18, "malformed XML"},
      {"empty text", "", 1, 1, "the file is empty: no root element"},
      {"white space only", "\n  \n", 3, 1, "malformed XML: no root element"},
      {"text outside any element", "just words", 1, 1, "malformed XML: text outside the root element"},
      // Not well-formed, though a lenient reader would take it: each would change what is asked.
      {"duplicated attribute", wrap("<record><Answers><Answer correct=\"true\" correct=\"false\">a</Answer>"),
       3, 41, "malformed XML: the attribute \"correct\" is given twice"},
      {"undeclared entity", wrap("<record><Question>Caf&nbsp;?</Question></record>"), 3, 22,
       "malformed XML: the entity \"&nbsp;\" is not declared"},
      {"undeclared entity beside an outside DTD",
       "<!DOCTYPE data-set SYSTEM \"q.dtd\">\n<data-set><record><Question>&nbsp;</Question></record></data-set>", 2,
       29, "malformed XML: the entity \"&nbsp;\" is not declared"},
      {"bare ampersand", wrap("<record><Question>Salt & pepper</Question></record>"), 3, 24,
       "malformed XML: a bare \"&\": write it as \"&amp;\""},
      {"two root elements", "<data-set></data-set>\n<data-set></data-set>", 2, 1,
       "malformed XML: a second root element"},
      {"double hyphen in a comment", wrap("<!-- old -- new -->"), 3, 10, "malformed XML: \"--\" inside a comment"},
      {"control character", wrap("<record><Question>A\x01" "B</Question></record>"), 3, 20,
       "malformed XML: the character U+0001 is not allowed in XML"},
      {"control character as a reference", wrap("<record><Question>A&#1;B</Question></record>"), 3, 20,
       "malformed XML: a reference to a character that XML does not allow"},
      {"less-than in an attribute", wrap("<record><Answers><Answer correct=\"<true\"/></Answers></record>"), 3, 35,
       "malformed XML: a \"<\" inside a value"},
      {"text after the root element", "<data-set></data-set>\nmore", 2, 1, "malformed XML: text after the root element"},
      {"byte that is no UTF-8", wrap("<record><Question>caf\xE9</Question></record>"), 3, 22,
       "malformed XML: the byte 0xE9 is not UTF-8"},
      {"cut short", "<data-set><record><Question>Q", 1, 30, "malformed XML"},
      {"decimal bonus", wrap("<record>\n<Question>Two and a half</Question>\n<Bonus>2.5</Bonus></record>"), 5, 1,
       "record 1 (\"Two and a half\"), element \"Bonus\": expected a whole number, got \"2.5\""},
      {"word as time", wrap("<record><Time>ten</Time></record>\n<record><Time>x</Time></record>"), 3, 9,
       "record 1, element \"Time\": expected a whole number, got \"ten\""},
      {"empty bonus", wrap("<record><Question>Q</Question></record><record><Bonus/><Question>R</Question></record>"),
       3, 48, "record 2 (\"R\"), element \"Bonus\": expected a whole number, got \"\""},
      {"bonus past the float range", wrap("<record><Bonus>1" + std::string(40, '0') + "</Bonus></record>"), 3, 9,
       "expected a whole number, got \"100000000"},
      {"exponent", wrap("<record><Time>1e3</Time></record>"), 3, 9, "got \"1e3\""},
      {"sign only", wrap("<record><Time> - </Time></record>"), 3, 9, "got \" - \""},
      {"correct is yes", wrap("<record><Answers><Answer correct=\"true\">a</Answer><Answer correct=\"yes\">b</Answer>"
                              "</Answers></record>"),
       3, 51, "record 1, answer 2, attribute \"correct\": expected \"true\" or \"false\", got \"yes\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The read does not append, so a reader that cleared the list before parsing would fail here.
    // Two questions, the second with a text, show that neither the length nor the contents change.
    std::vector<Question> list(2);
    list[1].question = "before";
    ls::Log log;
    // A log and a button count are given so that warnings could be written; a failed read must
    // leave the log empty all the same.
    auto r = readQuestionFile(c.text, false, list, {nullptr, &log, 4});
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_EQ(r.line, c.line) << r.error;
    EXPECT_EQ(r.column, c.column) << r.error;
    if (c.line > 0) {
      // rfind with position 0 can match only at the very start, so the message has to begin with
      // its place.
      EXPECT_EQ(r.error.rfind("line " + std::to_string(c.line) + ", column ", 0), 0u) << r.error;
    }
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].question, "before");
    EXPECT_TRUE(log.lines().empty());
  }
}

TEST(QuestionFileRead, ColumnsCountCharactersNotBytes) {
  std::vector<Question> list;
  auto r = readQuestionFile("<data-set>\n<record><Question>Ça va ÷</Question><Bonus>½</Bonus></record></data-set>",
                            false, list);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.line, 2);
  // "<record><Question>" takes 18 columns, the text 7 and "</Question>" 11, so Bonus begins at 37.
  // Counting bytes would give 39, as Ç and ÷ take two each in UTF-8.
  EXPECT_EQ(r.column, 37) << r.error;

  // A byte order mark is read and not counted.
  r = readQuestionFile("\xEF\xBB\xBF<data-set><record><Bonus>x</Bonus></record></data-set>", false, list);
  EXPECT_FALSE(r.ok());
  // "<data-set>" and "<record>" take 18 columns, so Bonus is at 19; the mark's three bytes add
  // nothing.
  EXPECT_EQ(r.column, 19) << r.error;
  r = readQuestionFile("\xEF\xBB\xBF<data-set><record/></data-set>", false, list);
  EXPECT_TRUE(r.ok()) << r.error;
  // A record without any content still counts as a question.
  EXPECT_EQ(list.size(), 1u);
}

TEST(QuestionFileRead, VideoWarningNamesTheQuestion) {
  ls::Log log;
  // Only the log matters here. The empty Video element gives no warning, and the first record's
  // title is named although its Question comes after the Video.
  load(wrap("<record><Video>intro</Video><Question>Who sings?</Question></record>"
            "<record><Question>Silent</Question><Video></Video></record>"),
       {nullptr, &log, std::nullopt});
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, ls::LogLevel::Warning);
  EXPECT_NE(log.lines()[0].text.find("videos are not supported on mobile platforms"), std::string::npos);
  EXPECT_NE(log.lines()[0].text.find("\"Who sings?\""), std::string::npos) << log.lines()[0].text;
}

// Builds one record with n equal answers and no question text, since only the number of answers
// matters to the warning.
std::string answers(int n) {
  std::string s = "<record><Answers>";
  for (int i = 0; i < n; ++i) s += "<Answer>a</Answer>";
  return s + "</Answers></record>";
}

TEST(QuestionFileRead, WarnsWhenAQuestionHasMoreAnswersThanButtons) {
  const std::string warning =
      "Some of the questions in the Xml file have more answers than the maximum number of Answer Objects you have "
      "in the game. Increase the number of Answer Objects to 6 to accomodate the extra answers. Read more about it "
      "in the documentation file.";
  struct Case {
    const char* name;
    std::string records;
    std::optional<int> buttons;
    // Any part of the message will do: most cases check just the number in it, the first one the
    // whole text.
    std::string expected;  // empty: no warning
  };
  // The warning needs strictly more answers than buttons, so four for four is fine. The number it
  // names is the largest in the file: records with 3, 6 and 5 answers give 6. Without a button
  // count there is nothing to compare with.
  const std::vector<Case> cases = {
      {"six answers, four buttons", answers(3) + answers(6) + answers(5), 4, warning},
      {"four answers, four buttons", answers(4) + answers(2), 4, ""},
      {"five answers, four buttons", answers(5), 4, "to 5 to"},
      {"no button count", answers(9), std::nullopt, ""},
      {"two answers, one button", answers(2), 1, "to 2 to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ls::Log log;
    load(wrap(c.records), {nullptr, &log, c.buttons});
    if (c.expected.empty()) {
      EXPECT_TRUE(log.lines().empty());
    } else {
      // One line for the whole file, even when two of its records, with 6 and 5 answers, exceed
      // the four buttons.
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.lines()[0].level, ls::LogLevel::Warning);
      EXPECT_NE(log.lines()[0].text.find(c.expected), std::string::npos) << log.lines()[0].text;
    }
  }
}

TEST(QuestionFileWrite, WritesTheExactForm) {
  FakeAssets fake;
  std::vector<Question> list(2);
  list[0].question = "Which animal is this?";
  // The sprite lies in a subfolder, but the file gets only its name, "dog".
  list[0].image = fake.sprites["Images/animals/dog"];
  list[0].sound = fake.clips["Sounds/bell"];
  list[0].followup = "not written";
  list[0].bonus = 100;
  list[0].time = 12.5f;
  // The second answer has no picture or sound, so those attributes are left out rather than
  // written empty; `correct` is written for both.
  list[0].answers = {Answer{"A dog", fake.sprites["Images/cat"], fake.clips["Sounds/bell"], true},
                     Answer{"A cat", nullptr, nullptr, false}};
  list[1].question = "Empty";
  // This question has no answers and an unset time. Its Answers element is still written, with
  // nothing inside, and the time appears as 0.
  list[1].bonus = -20;

  EXPECT_EQ(writeQuestionFile(list),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<data-set xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "  <record>\n"
            "    <Question>Which animal is this?</Question>\n"
            "    <Image>dog</Image>\n"
            "    <Sound>bell</Sound>\n"
            "    <Answers>\n"
            "      <Answer image=\"cat\" sound=\"bell\" correct=\"true\">A dog</Answer>\n"
            "      <Answer correct=\"false\">A cat</Answer>\n"
            "    </Answers>\n"
            "    <Bonus>100</Bonus>\n"
            "    <Time>12.5</Time>\n"
            "  </record>\n"
            "  <record>\n"
            "    <Question>Empty</Question>\n"
            "    <Answers>\n"
            "    </Answers>\n"
            "    <Bonus>-20</Bonus>\n"
            "    <Time>0</Time>\n"
            "  </record>\n"
            "</data-set>\n");
  // An empty list still gives a complete document with its root element, which the reader accepts
  // as a file without records.
  EXPECT_EQ(writeQuestionFile({}),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<data-set xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "</data-set>\n");
}

TEST(QuestionFileWrite, EscapesMarkupInTextsAndNames) {
  FakeAssets fake;
  std::vector<Question> list(1);
  list[0].question = "Is 3 < 5 & 5 > 3?";
  list[0].image = fake.sprites["Images/a&b's"];
  list[0].answers = {Answer{"\"Tom\" & 'Jerry'", fake.sprites["Images/a&b's"], fake.clips["Sounds/\"moo\" <1>"], true}};
  // The five characters & < > " and ' are escaped in the same way in element texts and in
  // attributes. The ampersand must not be escaped twice: "a&b's" becomes "a&amp;b&apos;s", with
  // each entity's own & left alone.
  std::string text = writeQuestionFile(list);
  EXPECT_NE(text.find("<Question>Is 3 &lt; 5 &amp; 5 &gt; 3?</Question>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Image>a&amp;b&apos;s</Image>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Answer image=\"a&amp;b&apos;s\" sound=\"&quot;moo&quot; &lt;1&gt;\" correct=\"true\">"
                      "&quot;Tom&quot; &amp; &apos;Jerry&apos;</Answer>"),
            std::string::npos)
      << text;
}

// Saving and loading again restores every field but the follow-up, markup characters included; a
// picture in a subfolder is written by its name and so comes back only from directly under Images/.
// What XML 1.0 cannot hold, not even as a reference, is left out and told; what it can (tab, line
// feed, any character of Unicode but U+FFFE and U+FFFF) is written as it is, and the file loads.
TEST(QuestionFileWrite, LeavesOutWhatXmlCannotHold) {
  std::vector<Question> list(2);
  // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
  // the "b" of "bell" is one. Of the four control characters, the tab and the line feed are
  // allowed in XML; the other two are dropped.
  list[0].question = "Ring\x07 the \x01" "bell\ttwice\nnow";
  // The first answer ends in U+FFFF, which is valid UTF-8 but forbidden in XML. The second holds a
  // two-byte and a four-byte character, which must pass unchanged.
  list[0].answers = {Answer{"yes\xEF\xBF\xBF", nullptr, nullptr, true}, Answer{"caf\xC3\xA9 \xF0\x9F\x90\xB1", nullptr, nullptr, false}};
  list[1].question = "Stray \xE9 byte";
  std::vector<std::string> dropped;
  const std::string text = writeQuestionFile(list, &dropped);
  EXPECT_NE(text.find("<Question>Ring the bell\ttwice\nnow</Question>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Answer correct=\"true\">yes</Answer>"), std::string::npos) << text;
  EXPECT_NE(text.find("caf\xC3\xA9 \xF0\x9F\x90\xB1</Answer>"), std::string::npos) << text;
  // There is one entry for each text that lost something, with records and answers counted from 1.
  // The second answer lost nothing and is not listed.
  EXPECT_EQ(dropped, (std::vector<std::string>{
                         "record 1, element \"Question\": 2 characters that XML cannot hold left out",
                         "record 1, answer 1: 1 character that XML cannot hold left out",
                         "record 2, element \"Question\": 1 character that XML cannot hold left out",
                     }));
  std::vector<Question> back;
  auto r = readQuestionFile(text, false, back);
  ASSERT_TRUE(r.ok()) << r.error;
  // Only the stray byte goes, so the spaces on both sides of it remain and stand together.
  EXPECT_EQ(back[1].question, "Stray  byte");
}

TEST(QuestionFileWrite, RoundTripKeepsEveryField) {
  FakeAssets fake;
  std::vector<Question> list(4);
  // The follow-up stays empty in all four questions, since the writer does not save it.
  list[0] = Question{"Tom & Jerry: who is <the cat>?", fake.sprites["Images/a&b's"], fake.clips["Sounds/\"moo\" <1>"],
                     {Answer{"Tom 'the cat'", fake.sprites["Images/cat"], fake.clips["Sounds/bell"], true},
                      Answer{"\"Jerry\"", nullptr, fake.clips["Sounds/bell"], false},
                      Answer{"", fake.sprites["Images/a&b's"], nullptr, true}},
                     "", 300, 15};
  // Whole numbers past 32 bits are written in full and read back.
  list[1] = Question{"÷ × ½ ünïcödé", nullptr, nullptr, {}, "", -7, 2147483647.0f};
  // The sprite's name leads back to "Images/dog", which FakeAssets does not hold, so this picture
  // is expected to be lost.
  list[2] = Question{"dog", fake.sprites["Images/animals/dog"], nullptr, {Answer{"a", nullptr, nullptr, false}}, "", 1,
                     2};
  // Line ends as a text from another system holds them: each carriage return comes back as it was.
  list[3] = Question{"one\r\ntwo\rthree\n", nullptr, nullptr, {Answer{"\r\n", nullptr, nullptr, true}}, "", 1, 2};

  std::vector<Question> back;
  // Reading uses the same FakeAssets that supplied the pictures and sounds, so a restored one is
  // the very same object and comparing pointers is enough.
  auto r = readQuestionFile(writeQuestionFile(list), false, back, {&fake.assets, nullptr, std::nullopt});
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(back.size(), list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    // A reader turns a plain carriage return into a line feed, so the last question's
    // "one\r\ntwo\rthree\n" survives only if the writer puts its carriage returns down as
    // references.
    EXPECT_EQ(back[i].question, list[i].question);
    // The third question's picture is the one that gets lost and is checked after the loop; the
    // fourth has none.
    if (i < 2) {
      EXPECT_EQ(back[i].image, list[i].image);
    }
    EXPECT_EQ(back[i].sound, list[i].sound);
    EXPECT_EQ(back[i].bonus, list[i].bonus);
    // As a float, 2147483647 is rounded to 2147483648, one past the largest signed 32-bit number.
    // It has to be written digit by digit, because the reader refuses a form with an exponent.
    EXPECT_EQ(back[i].time, list[i].time);
    ASSERT_EQ(back[i].answers.size(), list[i].answers.size());
    for (std::size_t j = 0; j < list[i].answers.size(); ++j) {
      // The last question's only answer is "\r\n". Written plainly it would be a blank run, which
      // the reader drops, leaving an empty text.
      EXPECT_EQ(back[i].answers[j].answer, list[i].answers[j].answer);
      EXPECT_EQ(back[i].answers[j].image, list[i].answers[j].image);
      EXPECT_EQ(back[i].answers[j].sound, list[i].answers[j].sound);
      EXPECT_EQ(back[i].answers[j].isCorrect, list[i].answers[j].isCorrect);
    }
  }
  EXPECT_EQ(back[2].image, nullptr) << "Images/animals/dog is written as \"dog\", looked up as Images/dog";
}

}  // namespace
