// The dynamic question source against a real HTTP server on 127.0.0.1 and a local file: the round
// takes the fetched list, keeps it for later rounds of the run, and shows fetch errors on its panel.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "quiz/PZBDynamicXML.h"
#include "tests/platform/TestHttpServer.h"
#include "tests/quiz/QuizTestSupport.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <thread>

#include <unistd.h>

namespace quiz::test {
namespace {

using Puzzlebox::PZBGameController;
using Puzzlebox::Types::PZBDynamicXML;

// The records stand in the opposite order of their bonuses. A list sorted by bonus opens with "Net
// A", one left in file order has "Net B" first, so the tests can tell the two apart.
constexpr const char* kFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<data-set>
  <record><Question>Net B</Question><Answers><Answer correct="true">yes</Answer><Answer>no</Answer></Answers><Bonus>200</Bonus><Time>10</Time></record>
  <record><Question>Net A</Question><Answers><Answer correct="true">yes</Answer><Answer>no</Answer></Answers><Bonus>100</Bonus><Time>10</Time></record>
</data-set>
)";

class Dynamic : public Round {
 protected:
  // The kept list is static and outlives a Runner, so without clearing it one test's questions
  // would reach the next.
  void SetUp() override { PZBDynamicXML::questionsFromAddress.clear(); }
  void TearDown() override { PZBDynamicXML::questionsFromAddress.clear(); }

  // Load the screen with a dynamic source for `address` and an error panel that already says
  // something.
  void loadWith(const std::string& address, std::function<void(PZBDynamicXML&)> more = {}) {
    load([&](PZBGameController& q) {
      q.dontRepeatQuestions = false;
      ls::Engine& e = run.engine();
      ls::GameObject* panel = e.createObject("ErrorPanel");
      e.createObject("Text", panel)->addComponent<ls::Text>()->text = "Error: ";
      // The panel starts hidden, so finding it active means that something reported an error. Its
      // text already holds "Error: " to show that the message is appended and doesn't replace it.
      panel->setActive(false);
      source = e.createObject("Source")->addComponent<PZBDynamicXML>();
      source->xmlAddress = address;
      source->xmlLoadErrorCanvas = panel;
      // Runs last, so a test can override what was set above.
      if (more) more(*source);
    });
  }

  // Run frames (letting real time pass for the fetch) until `done` holds; false after 5 s.
  bool until(const std::function<bool()>& done) {
    // The condition is checked before the first frame, so one that already holds costs no frame,
    // and once more after the last.
    for (int i = 0; i < 500; ++i) {
      if (done()) return true;
      run.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }

  // Run `s` seconds of frames at a pace a local fetch keeps up with (5 ms of real time a frame).
  void paced(double s) {
    // For 1.1 seconds this is 66 frames and about a third of a second of real time. Frames run
    // without a pause could be over before the server has answered.
    for (int f = 0; f < static_cast<int>(s * 60); ++f) {
      run.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  [[nodiscard]] bool panelShown() const { return run.find("ErrorPanel")->activeInHierarchy(); }

  ls::test::TestHttpServer server;
  PZBDynamicXML* source = nullptr;
};

TEST_F(Dynamic, FetchedListIsOrderedAndKeptForTheNextRound) {
  server.route("/q.xml", {.body = kFile});
  loadWith(server.url("/q.xml"));
  EXPECT_EQ(shown(), "");  // the round waits for the fetch
  paced(1.1);
  EXPECT_EQ(shown(), "Net A");  // sorted by bonus like any list
  ASSERT_EQ(PZBDynamicXML::questionsFromAddress.size(), 2u);
  EXPECT_FALSE(panelShown());

  // A restarted scene in the same run takes the kept list at once, without fetching.
  server.route("/q.xml", {.status = "404 Not Found"});
  ls::Runner again;
  ASSERT_TRUE(again.loadScene(fixture("round.json")).ok());
  auto* kept = again.engine().createObject("Source")->addComponent<PZBDynamicXML>();
  kept->xmlAddress = server.url("/q.xml");
  again.frames(2);
  // The scene's own list has six questions, so two means it was replaced.
  EXPECT_EQ(again.get<PZBGameController>("Screen/Quiz")->questions.size(), 2u);
  again.seconds(1.1);
  EXPECT_EQ(again.get<ls::Text>("Screen/Quiz/Question/Text")->text, "Net A");
}

TEST_F(Dynamic, EmptyAddressKeepsTheScenesList) {
  loadWith("");
  run.seconds(1.1);
  EXPECT_EQ(shown(), "Q0");
}

// The address is a function because the server, and with it the URL, exists only once the test's
// fixture is built. The panel text is what follows "Error: ".
struct FetchError {
  const char* name;
  std::function<std::string(ls::test::TestHttpServer&)> address;
  const char* panel;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
  // otherwise dump the bytes of the struct.
  friend void PrintTo(const FetchError& e, std::ostream* os) { *os << e.name; }
};

class DynamicErrors : public Dynamic, public ::testing::WithParamInterface<FetchError> {};

TEST_P(DynamicErrors, RoundGoesOnWithItsOwnListAndThePanelSaysWhy) {
  ls::test::RefusingPort refusing;
  server.route("/silent.xml", {.neverAnswer = true});
  std::string address = GetParam().address(server);
  // "refused" is a marker and not an address: the refusing port belongs to this test body, and the
  // case's function is only given the server.
  if (address == "refused") address = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/q.xml";
  // Keeps the silent server's case well inside the 5 seconds that until() waits.
  loadWith(address, [](PZBDynamicXML& s) { s.requestTimeout = 0.5f; });
  run.seconds(1.1);
  // The round opens with the scene's own question whether or not the error has arrived yet, so the
  // panel is waited for separately.
  EXPECT_EQ(shown(), "Q0");
  ASSERT_TRUE(until([&] { return panelShown(); }));
  EXPECT_EQ(text("ErrorPanel/Text"), std::string("Error: ") + GetParam().panel);
  EXPECT_TRUE(PZBDynamicXML::questionsFromAddress.empty());
  EXPECT_EQ(quiz->questions.size(), 6u);
}

// The .invalid domain is reserved and never resolves, so the unknown host case doesn't depend on
// the network. The case names become part of the test names, so they may hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DynamicErrors,
    ::testing::Values(
        FetchError{"NotFound", [](ls::test::TestHttpServer& s) { return s.url("/missing.xml"); },
                   "Question list can't be found (404)"},
        FetchError{"UnknownHost", [](ls::test::TestHttpServer&) { return std::string("http://quiz.invalid/q.xml"); },
                   "Internet connection problem"},
        FetchError{"NeverAnswers", [](ls::test::TestHttpServer& s) { return s.url("/silent.xml"); },
                   "Question list can't be found"},
        FetchError{"Refused", [](ls::test::TestHttpServer&) { return std::string("refused"); },
                   "Question list can't be found"}),
    [](const ::testing::TestParamInfo<FetchError>& i) { return std::string(i.param.name); });

// Here the fetch succeeds and reading the answer fails. That goes to the log and not to the panel,
// which shows fetch errors only.
TEST_F(Dynamic, AnswerThatIsNoQuestionFileKeepsBothLists) {
  server.route("/page.html", {.body = "<html><body>Welcome</body>"});
  loadWith(server.url("/page.html"));
  // Waiting for the log line first makes sure the answer has arrived; "Q0" would also be on screen
  // before that.
  ASSERT_TRUE(until([&] { return run.engine().log().contains("question file not loaded"); }));
  run.seconds(1.1);
  EXPECT_EQ(shown(), "Q0");
  EXPECT_FALSE(panelShown());
  EXPECT_TRUE(PZBDynamicXML::questionsFromAddress.empty());
}

TEST_F(Dynamic, LocalAddressGetsTheFilePrefix) {
  const auto dir = std::filesystem::temp_directory_path() / ("lifesim-quiz-local-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "questions.xml";
  std::ofstream(file) << kFile;
  loadWith(file.string(), [](PZBDynamicXML& s) { s.addressType = PZBDynamicXML::AddressType::Local; });
  // The prefix is put before the path unchanged, so an absolute path, with its own leading slash,
  // gives four slashes in a row.
  EXPECT_EQ(source->fetchAddress("Local"), "file:///" + file.string());
  paced(1.1);
  EXPECT_EQ(shown(), "Net A");
  std::filesystem::remove_all(dir);
}

TEST_F(Dynamic, LateFetchReplacesTheListFromTheNextQuestionOn) {
  loadWith("");
  run.seconds(1.1);
  ASSERT_EQ(shown(), "Q0");
  server.route("/q.xml", {.body = kFile});
  source->xmlAddress = server.url("/q.xml");
  // The fetch is started by message name, with the address type as text, after the round has
  // already opened its first question.
  source->gameObject().sendMessage("GetXMLFromAddress", std::string("Online"));
  ASSERT_TRUE(until([] { return !PZBDynamicXML::questionsFromAddress.empty(); }));
  EXPECT_EQ(shown(), "Q0");  // the open question stays
  right();
  // currentQuestion keeps its place: entry 1 of the file, in file order, unsorted.
  EXPECT_EQ(shown(), "Net A");
  // Entry 0 is still the file's first record, so a list that arrives during a round isn't sorted,
  // unlike one that arrives before it.
  EXPECT_EQ(quiz->questions[0].question, "Net B");
}

// The first two texts both contain "Not Found", yet an unresolved host must not be reported as a
// 404. A text that fits none of the known kinds, such as the 500 answer, is passed on unchanged.
TEST(DynamicMessages, ErrorTextsMapToThePanelsWords) {
  EXPECT_EQ(PZBDynamicXML::errorMessage("HTTP/1.1 404 Not Found from http://h/q.xml"), "Question list can't be found (404)");
  EXPECT_EQ(PZBDynamicXML::errorMessage("Cannot resolve host q.invalid: Host Not Found"), "Internet connection problem");
  EXPECT_EQ(PZBDynamicXML::errorMessage("Cannot connect to 127.0.0.1:1: Failed"), "Question list can't be found");
  EXPECT_EQ(PZBDynamicXML::errorMessage("HTTP/1.1 500 Internal Server Error"), "HTTP/1.1 500 Internal Server Error");
}

}  // namespace
}  // namespace quiz::test
