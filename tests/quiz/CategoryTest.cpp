// The Category component's question file operations against the engine's resources, a question
// list stored in a scene, and TwoArrays.
#include "quiz/Category.h"
#include "quiz/TwoArrays.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Puzzlebox::Types::Category;

// A content folder with one picture and one sound.
class CategoryComponent : public ::testing::Test {
 protected:
  // Static because it runs in the constructor's initializer list, before any member exists. The
  // process id in the name keeps test processes running side by side out of each other's folder.
  static fs::path makeContent() {
    fs::path dir = fs::temp_directory_path() / ("lifesim-quiz-" + std::to_string(::getpid()));
    fs::create_directories(dir / "resources/Images");
    fs::create_directories(dir / "resources/Sounds");
    std::ofstream(dir / "resources/Images/cat.png", std::ios::binary) << "\x89PNG";
    // A PCM WAV header with one second of 8-bit mono at 8000 Hz.
    std::ofstream wav(dir / "resources/Sounds/bell.wav", std::ios::binary);
    // WAV numbers are little-endian, lowest byte first: 8000 is 0x1F40 and is written as 40 1F 00
    // 00.
    auto u32 = [&wav](uint32_t v) { for (int i = 0; i < 4; ++i) wav.put(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&wav](uint16_t v) { wav.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8)); };
    wav << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of the 44-byte header remain, plus
    // 8000 samples of one byte.
    u32(36 + 8000);
    wav << "WAVEfmt ";
    // The format chunk has 16 bytes: PCM, one channel, 8000 samples a second, 8000 bytes a second,
    // 1 byte a frame, 8 bits a sample. The byte rate must change with any of the others.
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    wav << "data";
    u32(8000);
    // 8-bit WAV samples are unsigned, so 0x80 is the middle value, silence.
    wav << std::string(8000, '\x80');
    return dir;
  }

  CategoryComponent() : dir_(makeContent()), engine_(ls::EngineConfig{dir_, dir_, 1}) {
    category_ = engine_.createObject("Quiz")->addComponent<Category>();
    category_->categoryName = "Animals";
  }
  ~CategoryComponent() override { fs::remove_all(dir_); }

  // Must stay declared before engine_, whose configuration reads it during construction.
  fs::path dir_;
  ls::Engine engine_;
  Category* category_;
};

// The file gives bare names for picture and sound. "cat" and "bell" exist in the content folder,
// "missing" doesn't.
const std::string kFile = R"(<data-set><record>
  <Question>Which animal?</Question><Image>cat</Image><Sound>bell</Sound>
  <Answers><Answer image="cat" sound="missing" correct="true">Cat</Answer></Answers>
  <Bonus>200</Bonus><Time>9</Time>
</record></data-set>)";

TEST_F(CategoryComponent, LoadsByNameWithTheEngineResourcesAndSavesBack) {
  // The second argument says whether to append; false replaces the list.
  std::vector<ls::Value> args{ls::Value(kFile), ls::Value(false)};
  auto r = engine_.invoke(*category_, "LoadXml", args);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(category_->questions.size(), 1u);
  const auto& q = category_->questions[0];
  ASSERT_NE(q.image, nullptr);
  EXPECT_EQ(q.image->path, "Images/cat");
  ASSERT_NE(q.sound, nullptr);
  EXPECT_EQ(q.sound->path, "Sounds/bell");
  ASSERT_EQ(q.answers.size(), 1u);
  EXPECT_NE(q.answers[0].image, nullptr);
  // A name without a resource gives a null pointer and doesn't fail the load.
  EXPECT_EQ(q.answers[0].sound, nullptr);

  // Append from a by-name call with text arguments, as a scenario script gives them.
  std::vector<ls::Value> textArgs{ls::Value(kFile), ls::Value("true")};
  ASSERT_TRUE(engine_.invoke(*category_, "LoadXml", textArgs).ok);
  EXPECT_EQ(category_->questions.size(), 2u);

  auto saved = engine_.invoke(*category_, "SaveXml", {});
  ASSERT_TRUE(saved.ok) << saved.error;
  ASSERT_NE(saved.result.as<std::string>(), nullptr);
  // Saving writes the bare name again, not the resource path "Images/cat", so the saved text can
  // be loaded back.
  EXPECT_NE(saved.result.as<std::string>()->find("    <Image>cat</Image>\n    <Sound>bell</Sound>\n"),
            std::string::npos);
  EXPECT_TRUE(engine_.log().lines().empty());
}

// The bad file is loaded with append off and still leaves the earlier question in place. The
// reported column counts from 1: the two opening tags take 10 + 8 characters, so the Bonus element
// starts at 19.
TEST_F(CategoryComponent, BadFileIsLoggedAndKeepsTheList) {
  ASSERT_TRUE(category_->LoadXml(kFile, false).ok());
  auto r = category_->LoadXml("<data-set><record><Bonus>lots</Bonus></record></data-set>", false);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(category_->questions.size(), 1u);
  EXPECT_TRUE(engine_.log().contains("quiz: [Quiz] Category \"Animals\": question file not loaded: line 1, column 19: "
                                     "record 1, element \"Bonus\": expected a whole number, got \"lots\""));
}

TEST_F(CategoryComponent, QuestionListStoredInAScene) {
  const std::string scene = R"({"objects": [{"name": "Quiz", "components": [{
      "type": "Category", "categoryName": "Animals", "categoryIcon": "Images/cat",
      "categoryColor": [0, 0, 1, 1],
      "questions": [{"question": "Which animal?", "image": "Images/cat", "bonus": 100, "time": 5,
                     "answers": [{"answer": "Cat", "isCorrect": true}, {"answer": "Dog"}]}]}]}]})";
  auto r = engine_.loadSceneText("quiz", scene, dir_ / "quiz.json");
  ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
  // Looked up by path because category_ points at the fixture's own component, not at the one from
  // the scene.
  auto* c = engine_.findPath("Quiz")->getComponent<Category>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->categoryIcon->path, "Images/cat");
  ASSERT_EQ(c->questions.size(), 1u);
  EXPECT_EQ(c->questions[0].bonus, 100.0f);
  ASSERT_EQ(c->questions[0].answers.size(), 2u);
  EXPECT_TRUE(c->questions[0].answers[0].isCorrect);
  // The scene text leaves isCorrect out for this answer, which reads as false.
  EXPECT_FALSE(c->questions[0].answers[1].isCorrect);
}

// The second list sets the length and stays as it is. A longer one makes the first list repeat its
// last entry, a shorter one cuts it: two entries against four give a, b, b, b.
TEST(TwoArraysAlign, FirstListFollowsTheSecondsLength) {
  struct Case {
    std::vector<std::string> array1;
    std::size_t length2;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{"a", "b"}, 4, {"a", "b", "b", "b"}},
      {{"a", "b"}, 1, {"a"}},
      {{"a", "b"}, 2, {"a", "b"}},
      {{"a", "b"}, 0, {}},
      {{}, 3, {"", "", ""}},  // nothing to repeat: empty texts
  };
  for (const Case& c : cases) {
    TwoArrays t;
    t.array1 = c.array1;
    t.array2.assign(c.length2, "x");
    t.OnValidate();
    EXPECT_EQ(t.array1, c.expected);
    EXPECT_EQ(t.array2.size(), c.length2);
  }
}

}  // namespace
