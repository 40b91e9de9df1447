// `lifesim questions generate` and `check`, run as the author runs them, and the question file we
// ship.
#include "quiz/QuestionFile.h"

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Runs the real `lifesim` program in a shell and judges it by its exit code and printed text, then
// reads the shipped question file directly through the library. The command tests go through one
// helper, which returns both results in this struct; an exit code of -1 means there was no normal
// exit. Generated text is fed back into the question reader, while `check` is given small broken
// files written to a temporary folder. The last test shares one log between the reader and the
// resources, so a complaint from either shows up there.
struct Ran {
  int exitCode = -1;
  std::string out;  // stdout and stderr
};

// The arguments reach the shell unquoted, so a path with a space would split in two.
Ran lifesim(const std::string& args) {
  Ran r;
  FILE* p = ::popen((std::string(LIFESIM_BINARY) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // Reading to the end first lets the child finish writing; pclose then waits for it and yields
  // its status. A child ended by a signal has no exit code and stays at -1.
  int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

const fs::path kContent = LIFESIM_DEFAULT_CONTENT_DIR;

TEST(QuestionsCommand, GenerateWritesALoadableFileFromTheSettings) {
  Ran a = lifesim("questions generate --totalLevels 2 --questionsPerLevel 3 --answersPerQuestion 2 --seed 9");
  ASSERT_EQ(a.exitCode, 0) << a.out;
  std::vector<Puzzlebox::Types::Question> list;
  // Stderr is merged into this text, so a stray message would be handed to the reader along with
  // the XML.
  auto r = Puzzlebox::readQuestionFile(a.out, false, list);
  ASSERT_TRUE(r.ok()) << r.error << "\n" << a.out;
  ASSERT_EQ(list.size(), 6u);
  // 2 levels of 3 questions make 6, so index 5 is the last question of level 2.
  EXPECT_EQ(list[5].bonus, 200.0f);
  EXPECT_EQ(list[5].time, 7.0f);
  EXPECT_EQ(list[5].answers.size(), 2u);

  // The same seed must give the same bytes, and a different seed different ones.
  EXPECT_EQ(lifesim("questions generate --totalLevels 2 --questionsPerLevel 3 --answersPerQuestion 2 --seed 9").out,
            a.out);
  EXPECT_NE(lifesim("questions generate --totalLevels 2 --questionsPerLevel 3 --answersPerQuestion 2 --seed 8").out,
            a.out);
}

TEST(QuestionsCommand, GenerateRefusesSettingsThatMakeNoList) {
  // Addition starts at level 4 and subtraction at level 2, which leaves level 1, and so question
  // 1, with no operation.
  Ran r = lifesim("questions generate --useAdditionAtLevel 4 --useSubtractionAtLevel 2");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("no questions made: question 1 has no operation: useAdditionAtLevel 4, "
                       "useSubtractionAtLevel 2"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("<record>"), std::string::npos);
}

TEST(QuestionsCommand, CheckCountsOrReportsEachFile) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("lifesim-questions-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The unnamed stream closes at the end of the statement, so the file is complete before the
  // command reads it.
  std::ofstream(dir / "bad.xml") << "<data-set>\n<record><Answers><Answer correct=\"maybe\">x</Answer></Answers>"
                                    "</record></data-set>";
  std::ofstream(dir / "pictures.xml") << "<data-set><record><Image>quiz_star</Image><Image>no_such_picture</Image>"
                                         "<Answers><Answer/><Answer/></Answers></record></data-set>";
  const std::string general = (kContent / "questions/general.xml").string();

  Ran ok = lifesim("questions check " + general + " " + (dir / "pictures.xml").string());
  EXPECT_EQ(ok.exitCode, 0) << ok.out;
  // These are exact counts of the shipped file: adding or removing a question or answer there
  // means changing them here.
  EXPECT_NE(ok.out.find(general + ": 46 questions, 181 answers"), std::string::npos) << ok.out;
  EXPECT_NE(ok.out.find("pictures.xml: 1 questions, 2 answers"), std::string::npos) << ok.out;
  // A missing picture is only a warning, so the exit code above is still 0.
  EXPECT_NE(ok.out.find("pictures.xml: warning: no resource \"Images/no_such_picture\""), std::string::npos) << ok.out;
  EXPECT_EQ(ok.out.find("Images/quiz_star\""), std::string::npos) << ok.out;

  // One answer object is too few for the two answers in pictures.xml. The later files must still
  // be reported after an earlier one fails.
  Ran bad = lifesim("questions check --answer-objects 1 " + (dir / "pictures.xml").string() + " " +
                    (dir / "bad.xml").string() + " " + (dir / "missing.xml").string());
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.out.find("Increase the number of Answer Objects to 2"), std::string::npos) << bad.out;
  EXPECT_NE(bad.out.find("bad.xml: error: line 2, column 18: record 1, answer 1, attribute \"correct\": expected "
                         "\"true\" or \"false\", got \"maybe\""),
            std::string::npos)
      << bad.out;
  EXPECT_NE(bad.out.find("missing.xml: error: no such file"), std::string::npos) << bad.out;

  // Text that is no well-formed XML is told as the game's reader tells it, and so is an empty file.
  std::ofstream(dir / "twice.xml") << "<data-set>\n<record><Answers><Answer correct=\"true\" correct=\"false\">x"
                                      "</Answer></Answers></record></data-set>";
  std::ofstream(dir / "empty.xml");
  Ran strict = lifesim("questions check " + (dir / "twice.xml").string() + " " + (dir / "empty.xml").string());
  EXPECT_EQ(strict.exitCode, 1);
  // The position is that of the second `correct`: the tag starts at column 18, the first attribute
  // at 26, and its 14 characters and a space lead to 41.
  EXPECT_NE(strict.out.find("twice.xml: error: line 2, column 41: malformed XML: the attribute \"correct\" is given "
                            "twice"),
            std::string::npos)
      << strict.out;
  EXPECT_NE(strict.out.find("empty.xml: error: line 1, column 1: the file is empty: no root element"),
            std::string::npos)
      << strict.out;
  fs::remove_all(dir);
}

// The file we ship: general knowledge in three bonus groups, every question answerable, and the
// pictures it names present.
TEST(ShippedQuestions, GeneralKnowledgeFileIsWhole) {
  std::ifstream in(kContent / "questions/general.xml", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  ls::Log log;
  ls::Resources resources(kContent / "resources", log);
  int named = 0, found = 0;
  // Counts each picture asked for and each one found, and passes the result on unchanged.
  Puzzlebox::QuestionAssets assets{[&](const std::string& path) {
                                     ++named;
                                     auto s = resources.sprite(path);
                                     found += s ? 1 : 0;
                                     return s;
                                   },
                                   nullptr};
  std::vector<Puzzlebox::Types::Question> list;
  auto r = Puzzlebox::readQuestionFile(text.str(), false, list, {&assets, &log, 4});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(log.lines().empty());
  EXPECT_GE(list.size(), 40u);
  std::set<float> bonuses;
  std::set<std::string> texts;
  for (const auto& q : list) {
    SCOPED_TRACE(q.question);
    bonuses.insert(q.bonus);
    EXPECT_GT(q.time, 0.0f);
    bool correct = false;
    for (const auto& a : q.answers) correct = correct || a.isCorrect;
    EXPECT_TRUE(correct);
    // The text is the key under which the round marks a question as asked.
    EXPECT_TRUE(texts.insert(q.question).second) << "two questions with one text";
  }
  EXPECT_EQ(bonuses, (std::set<float>{100, 200, 300}));
  // Without this minimum, a file naming no pictures would pass the next check as 0 equals 0.
  EXPECT_GE(named, 5);
  EXPECT_EQ(found, named);
}

}  // namespace
