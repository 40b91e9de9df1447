/*
 * Checks fetching over http and from local files, including how each kind of failure is worded.
 * The fixture starts a loopback server with a fixed set of routes and makes a folder for files,
 * both new for each test, so no outside network is needed. Most tests go through fetch(), which
 * starts a request and waits for it. Tests about cancelling, or about failing at once, call
 * WebRequest::get() themselves, because there it matters what can be seen before any wait.
 */
#include "platform/services/WebRequest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

#include <unistd.h>

#include "tests/platform/TestHttpServer.h"

namespace ls {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using test::TestHttpServer;

const std::string kQuestions =
    R"(<?xml version="1.0"?><questions><record><Question>2+2?</Question></record></questions>)";
// Its 2000 bytes are what the size limits in the tests are set against: 100, 1999 and exactly
// 2000.
const std::string kBig(2000, 'x');

// Poll `condition` for up to `seconds`; the fetches under test run on their own threads.
bool eventually(const std::function<bool()>& condition, double seconds = 10) {
  // The steady clock does not jump when the system time is changed. The condition is tried before
  // the deadline is looked at, so it is checked at least once.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Start a request and block until it has finished, so the caller can read its results straight
// away.
std::shared_ptr<WebRequest> fetch(const std::string& url, WebRequest::Options options = {}) {
  auto request = WebRequest::get(url, options);
  request->wait();
  return request;
}

class WebRequestTest : public ::testing::Test {
 protected:
  // Each route stands for one kind of answer: plain, failing, large with and without a length,
  // silent, and redirected. Paths not listed here get the server's own 404.
  WebRequestTest() {
    server.route("/questions.xml", {.body = kQuestions});
    server.route("/broken", {.status = "500 Internal Server Error", .body = "oops"});
    server.route("/missing-big", {.status = "404 Not Found", .body = kBig});
    server.route("/big", {.body = kBig});
    server.route("/big-stream", {.body = kBig, .sendLength = false});
    server.route("/silent", {.neverAnswer = true});
    server.route("/moved", {.status = "302 Found", .headers = {"Location: /questions.xml"}});
    server.route("/loop", {.status = "301 Moved Permanently", .headers = {"Location: /loop"}});
    // The "invalid" top-level domain is reserved and never names a real host, so this redirect
    // leads nowhere on any machine.
    server.route("/to-invalid", {.status = "302 Found", .headers = {"Location: http://quiz.invalid/q.xml"}});
    // A web answer must not be able to turn a fetch into a read of a local file.
    server.route("/to-file",
                 {.status = "307 Temporary Redirect", .headers = {"Location: file:///etc/passwd"}});
    std::filesystem::create_directories(dir);
  }
  ~WebRequestTest() override { std::filesystem::remove_all(dir); }

  std::string writeFile(const std::string& name, const std::string& content) {
    auto path = dir / name;
    // Binary mode keeps the bytes as given, so sizes and contents compare exactly.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  TestHttpServer server;
  // The process id and the test's name keep tests that run side by side out of each other's
  // folder, which the destructor removes.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("lifesim-webrequest-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// -- http ----------------------------------------------------------------------------------------

TEST_F(WebRequestTest, FetchesTheBodyOverHttp) {
  auto r = fetch(server.url("/questions.xml"));
  EXPECT_TRUE(r->isDone());
  EXPECT_THAT(r->error(), IsEmpty());
  EXPECT_EQ(r->text(), kQuestions);
  EXPECT_EQ(r->status(), 200);
}

TEST_F(WebRequestTest, FollowsARedirectToTheFinalBody) {
  auto r = fetch(server.url("/moved"));
  EXPECT_THAT(r->error(), IsEmpty());
  EXPECT_EQ(r->text(), kQuestions);
  EXPECT_EQ(r->status(), 200);
}

TEST_F(WebRequestTest, ManyFetchesAtOnceEachGetTheirBody) {
  // All eight are started before the first wait, so they overlap. The odd ones take the way
  // through the redirect.
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (int i = 0; i < 8; ++i)
    requests.push_back(WebRequest::get(server.url(i % 2 ? "/moved" : "/questions.xml")));
  for (auto& r : requests) {
    r->wait();
    EXPECT_THAT(r->error(), IsEmpty());
    EXPECT_EQ(r->text(), kQuestions);
  }
}

TEST_F(WebRequestTest, AnErrorAnswerGivesItsStatusLineAndAddress) {
  struct Case {
    const char* path;
    std::size_t maxBytes;
    const char* statusLine;
    long status;
  };
  // An error page larger than the limit still reports the status, not the size.
  for (const Case& c : {Case{"/nothing-here", 1 << 20, "HTTP/1.1 404 Not Found", 404},
                        Case{"/missing-big", 100, "HTTP/1.1 404 Not Found", 404},
                        Case{"/broken", 1 << 20, "HTTP/1.1 500 Internal Server Error", 500}}) {
    SCOPED_TRACE(c.path);
    // For "/missing-big" the page has 2000 bytes against a limit of 100, yet the error must name
    // the 404. The other two stay far below their limit.
    auto r = fetch(server.url(c.path), {.maxBytes = c.maxBytes});
    EXPECT_THAT(r->error(), AllOf(HasSubstr(c.statusLine), HasSubstr(server.url(c.path))));
    EXPECT_EQ(r->status(), c.status);
    // The server did send a body, such as "oops", but an error page must not pass for content.
    EXPECT_THAT(r->text(), IsEmpty());
  }
}

TEST_F(WebRequestTest, BadRedirectsFail) {
  struct Case {
    const char* path;
    const char* marker;
    const char* says;
  };
  // "/loop" points at itself and is stopped by the limit on redirects. The other two fail on where
  // they lead, so their messages name the target's host or scheme, not the address first asked
  // for.
  for (const Case& c : {Case{"/loop", "Failed", "Too many redirects"},
                        Case{"/to-invalid", "Host Not Found", "quiz.invalid"},
                        Case{"/to-file", "Failed", "Unsupported scheme 'file'"}}) {
    SCOPED_TRACE(c.path);
    auto r = fetch(server.url(c.path));
    EXPECT_THAT(r->error(), AllOf(HasSubstr(c.marker), HasSubstr(c.says)));
    EXPECT_THAT(r->text(), IsEmpty());
  }
}

TEST_F(WebRequestTest, AnAnswerOverTheSizeLimitFails) {
  // With a length the answer is refused up front; without one it is cut off on the way.
  for (const char* path : {"/big", "/big-stream"}) {
    SCOPED_TRACE(path);
    // One byte too few must fail, and the exact size further down must pass: the limit itself is
    // still allowed.
    auto r = fetch(server.url(path), {.maxBytes = kBig.size() - 1});
    EXPECT_THAT(r->error(), AllOf(HasSubstr("Failed"), HasSubstr(server.url(path)),
                                  HasSubstr("limit of 1999 bytes")));
    EXPECT_THAT(r->text(), IsEmpty());

    auto exact = fetch(server.url(path), {.maxBytes = kBig.size()});
    EXPECT_THAT(exact->error(), IsEmpty());
    EXPECT_EQ(exact->text(), kBig);
  }
}

TEST_F(WebRequestTest, ASilentServerTimesOut) {
  // No status line ever arrives, so the status stays 0. The message must also not blame the host
  // name, since the server was reached.
  auto r = fetch(server.url("/silent"), {.timeoutSeconds = 0.3});
  EXPECT_THAT(r->error(), AllOf(HasSubstr("Failed"), HasSubstr("No answer from " + server.url("/silent")),
                                Not(HasSubstr("Host Not Found"))));
  EXPECT_EQ(r->status(), 0);
}

TEST_F(WebRequestTest, DestroyingARunningFetchCancelsIt) {
  // With a time-out of ten minutes, only the cancelling can end this fetch while the test runs.
  auto r = WebRequest::get(server.url("/silent"), {.timeoutSeconds = 600});
  // Waiting for the server's count makes sure the request is really under way. Without it the
  // fetch might be dropped before it had connected.
  ASSERT_TRUE(eventually([&] { return server.silentConnections() == 1; }));
  // Polling a running fetch is safe and shows nothing yet.
  EXPECT_FALSE(r->isDone());
  EXPECT_THAT(r->text(), IsEmpty());
  EXPECT_THAT(r->error(), IsEmpty());
  EXPECT_EQ(r->status(), 0);

  const auto before = std::chrono::steady_clock::now();
  // This is the last reference, so the request is destroyed here.
  r.reset();
  // A guard against hanging until the time-out, not a speed target.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  // The server lowers its count when it sees the client's end close, which shows that the
  // connection went away along with the object.
  EXPECT_TRUE(eventually([&] { return server.silentConnections() == 0; })) << "the connection stayed open";
}

TEST_F(WebRequestTest, ARefusedConnectionNamesHostAndPort) {
  // It holds its port until the end of the test, so no other program can start listening there in
  // the meantime.
  test::RefusingPort closed;
  auto r = fetch("http://127.0.0.1:" + std::to_string(closed.port()) + "/questions.xml");
  const std::string port = std::to_string(closed.port());
  EXPECT_THAT(r->error(), HasSubstr("Cannot connect to 127.0.0.1:" + port + ": Failed"));
  EXPECT_EQ(r->status(), 0);
  EXPECT_THAT(r->text(), IsEmpty());
}

TEST_F(WebRequestTest, InvalidNamesAreUnknownHostsAtOnce) {
  // The name counts as invalid as a last label in any letter case, with a trailing dot, or alone.
  for (const char* url :
       {"http://quiz.invalid/questions.xml", "https://Deep.Sub.INVALID./q.xml", "http://invalid/"}) {
    SCOPED_TRACE(url);
    // Called without wait(), so the check below really sees the state in which get() returned.
    auto r = WebRequest::get(url);
    ASSERT_TRUE(r->isDone()) << "answered without a lookup, before get() returns";
    EXPECT_THAT(r->error(), AllOf(HasSubstr("Host Not Found"), HasSubstr(url), Not(HasSubstr("Failed"))));
    EXPECT_EQ(r->status(), 0);
  }
}

// -- addresses and options refused before anything is sent ---------------------------------------

TEST_F(WebRequestTest, UnusableAddressesAndOptionsFailAtOnce) {
  struct Case {
    std::string url;
    double timeout;
    const char* says;
  };
  const std::string good = server.url("/questions.xml");
  // Each row has one thing wrong: the scheme, the address or the time-out. Port 99999 is above the
  // highest possible, 65535. NaN needs a row of its own because every ordering comparison with it
  // is false, so a bare check for "zero or less" would let it through.
  const Case cases[] = {
      {"ftp://127.0.0.1/questions.xml", 10, "Unsupported scheme 'ftp' in ftp://127.0.0.1/questions.xml"},
      {"gopher://127.0.0.1/", 10, "Unsupported scheme 'gopher'"},
      {"", 10, "Bad address ''"},
      {"127.0.0.1/questions.xml", 10, "Bad address '127.0.0.1/questions.xml'"},
      {"http://127.0.0.1:99999/", 10, "Bad address 'http://127.0.0.1:99999/'"},
      {"javascript:alert(1)", 10, "Bad address 'javascript:alert(1)'"},
      {good, 0, "Bad time-out 0 s"},
      {good, -1, "Bad time-out -1 s"},
      {good, std::nan(""), "Bad time-out"},
      {good, std::numeric_limits<double>::infinity(), "Bad time-out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + " / " + std::to_string(c.timeout));
    // There is no wait here either: these must have failed by the time get() returns.
    auto r = WebRequest::get(c.url, {.timeoutSeconds = c.timeout});
    ASSERT_TRUE(r->isDone());
    EXPECT_THAT(r->error(), AllOf(HasSubstr(c.says), HasSubstr("Failed")));
    EXPECT_THAT(r->text(), IsEmpty());
  }
}

// -- file ----------------------------------------------------------------------------------------

TEST_F(WebRequestTest, ReadsALocalFile) {
  const std::string path = writeFile("questions.xml", kQuestions);
  const std::string spaced = writeFile("my questions.xml", kQuestions);
  // "file:///" + an absolute path is how a local question file is addressed: four slashes.
  for (const std::string& url : {"file://" + path, "file:///" + path, "file://" + spaced}) {
    SCOPED_TRACE(url);
    auto r = fetch(url);
    EXPECT_THAT(r->error(), IsEmpty());
    EXPECT_EQ(r->text(), kQuestions);
    // A file has no HTTP status, so 0 goes with success here, and only error() tells whether the
    // read worked.
    EXPECT_EQ(r->status(), 0);
  }
}

TEST_F(WebRequestTest, UnreadableLocalFilesFail) {
  const std::string missing = (dir / "missing.xml").string();
  const std::string big = writeFile("big.xml", kBig);
  struct Case {
    std::string url;
    std::size_t maxBytes;
    std::string says;
  };
  // The first two have a limit of 1 MiB, so size is not what stops them. The last file has 2000
  // bytes against a limit of 100.
  const Case cases[] = {
      {"file://" + missing, 1 << 20, "Cannot read file " + missing + " (no such file)"},
      {"file://" + dir.string(), 1 << 20, "Cannot read file " + dir.string() + " (it is a folder)"},
      {"file://" + big, 100, "larger than the limit of 100 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = fetch(c.url, {.maxBytes = c.maxBytes});
    EXPECT_THAT(r->error(), AllOf(HasSubstr(c.says), HasSubstr("Failed")));
    EXPECT_THAT(r->text(), IsEmpty());
  }
}

}  // namespace
}  // namespace ls
