// The settings store as the player's machine sees it: through the real `lifesim` binary, and with
// the process killed in the middle of its writes.

#include "platform/services/SettingsStore.h"

#include "tests/platform/SettingsStoreTempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

extern char** environ;

namespace ls {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::SettingsStoreTempDir;

// A running `lifesim` with its stdout on a pipe (and stderr in a file, when one is given).
class Child {
 public:
  Child(std::vector<std::string> args, const fs::path& errFile, int* errPipe = nullptr) {
    args.insert(args.begin(), LIFESIM_BINARY);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2], err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || (errPipe && ::pipe2(err, O_CLOEXEC) != 0)) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (errPipe)
      posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    else
      posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (errPipe) {
      ::close(err[1]);
      *errPipe = err[0];
    }
    out_ = out[0];
    if (rc != 0) throw std::runtime_error("cannot start " + std::string(argv[0]));
  }
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      wait();
    }
    if (out_ >= 0) ::close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Read the next whole line of the child's output; false when the output ended first.
  bool readLine(std::string& line) {
    for (;;) {
      if (auto nl = pending_.find('\n'); nl != std::string::npos) {
        line = pending_.substr(0, nl);
        all_ += pending_.substr(0, nl + 1);
        pending_.erase(0, nl + 1);
        return true;
      }
      if (!readSome()) return false;
    }
  }
  // Read the child's output to its end (after it has exited or been killed).
  std::string readAll() {
    while (readSome()) {
    }
    all_ += pending_;
    pending_.clear();
    return all_;
  }
  void kill() { ::kill(pid_, SIGKILL); }
  int wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }
  [[nodiscard]] int outFd() const { return out_; }

 private:
  bool readSome() {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out_, buf, sizeof buf)) < 0 && errno == EINTR) {
    }
    if (n <= 0) return false;
    pending_.append(buf, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_, all_;
};

struct RunResult {
  int exitCode;
  std::string out, err;
};

RunResult runLifesim(const std::vector<std::string>& args) {
  int errFd = -1;
  Child child(args, {}, &errFd);
  // Read both streams together so that neither fills up while the other is drained.
  std::string out, err;
  pollfd fds[2] = {{child.outFd(), POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  ::close(errFd);
  int status = child.wait();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out, err};
}

class SettingsStorePrefsCommand : public ::testing::Test {
 protected:
  RunResult prefs(std::vector<std::string> args) {
    args.insert(args.begin(), "prefs");
    args.insert(args.end(), {"--data-dir", dir.path().string()});
    return runLifesim(args);
  }

  SettingsStoreTempDir dir;
};

TEST_F(SettingsStorePrefsCommand, SetGetListDeleteOnARealDataDirectory) {
  const std::string question = "Who said \"hi\"?\nline 2\tend";
  for (const auto& args : std::vector<std::vector<std::string>>{{"set", "openlevel", "int", "3"},
                                                               {"set", "low", "int", "-2147483648"},
                                                               {"set", "SoundVolume", "float", "0.5"},
                                                               {"set", question, "int", "1"},
                                                               {"set", "100", "float", "100"},
                                                               {"set", "third", "float", "0.1"},
                                                               {"set", "third", "float", "0.33"}}) {
    RunResult r = prefs(args);
    EXPECT_EQ(r.exitCode, 0) << args[1] << ": " << r.err;
    EXPECT_EQ(r.out + r.err, "");
  }
  EXPECT_EQ(prefs({"get", "openlevel"}).out, "3\n");
  EXPECT_EQ(prefs({"get", "SoundVolume"}).out, "0.5\n");
  EXPECT_EQ(prefs({"get", question}).out, "1\n");

  // The option may also come before the action.
  RunResult list = runLifesim({"prefs", "--data-dir", dir.path().string(), "list"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(list.out,
            "100\tfloat\t100\n"
            "SoundVolume\tfloat\t0.5\n"
            "Who said \"hi\"?\\nline 2\\tend\tint\t1\n"
            "low\tint\t-2147483648\n"
            "openlevel\tint\t3\n"
            "third\tfloat\t0.33\n");
  {
    // The game reads what the command wrote.
    Log log;
    SettingsStore store(dir.path(), log);
    EXPECT_EQ(store.getInt(question), 1);
    EXPECT_EQ(store.getFloat("third"), 0.33f);
    EXPECT_TRUE(log.lines().empty());
  }

  EXPECT_EQ(prefs({"delete", "openlevel"}).exitCode, 0);
  RunResult gone = prefs({"get", "openlevel"});
  EXPECT_EQ(gone.exitCode, 1);
  EXPECT_EQ(gone.out, "");
  EXPECT_EQ(gone.err, "prefs: no key \"openlevel\" in " + dir.file().string() + "\n");
  EXPECT_EQ(prefs({"delete", "openlevel"}).exitCode, 1);
  EXPECT_EQ(prefs({"list"}).out.find("openlevel"), std::string::npos);
}

TEST_F(SettingsStorePrefsCommand, BadValueIsRefusedAndChangesNothing) {
  ASSERT_EQ(prefs({"set", "openlevel", "int", "3"}).exitCode, 0);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"set", "openlevel", "int", "1.5"}, "bad int value \"1.5\" for key \"openlevel\""},
      {{"set", "openlevel", "int", "2147483648"}, "bad int value \"2147483648\""},
      {{"set", "openlevel", "int", "4x"}, "bad int value \"4x\""},
      {{"set", "openlevel", "int", ""}, "bad int value \"\""},
      {{"set", "openlevel", "float", "half"}, "bad float value \"half\""},
      {{"set", "openlevel", "float", "1e39"}, "bad float value \"1e39\""},
      {{"set", "openlevel", "double", "1"}, "bad type \"double\": expected int or float"},
  };
  for (const auto& c : cases) {
    RunResult r = prefs(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args[3];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(prefs({"get"}).exitCode, 2) << "a missing key is a usage error";
  EXPECT_EQ(prefs({"list"}).out, "openlevel\tint\t3\n");
}

// Runs the hidden stress command again and again, kills it with SIGKILL at a random moment, and
// checks that the store opens cleanly and holds every write the process had reported done. The
// same folder goes through many kills in a row, so each run also starts from a crashed store.
TEST(SettingsStoreCrash, EveryReportedWriteSurvivesAKill) {
  constexpr int kFolders = 6;
  constexpr int kKillsPerFolder = 50;
  constexpr int kCount = 100000;  // more than a run ever reaches: each one ends by the kill
  unsigned seed = std::random_device{}();
  if (const char* s = std::getenv("LIFESIM_CRASH_SEED")) seed = static_cast<unsigned>(std::strtoul(s, nullptr, 10));
  SCOPED_TRACE("LIFESIM_CRASH_SEED=" + std::to_string(seed));
  std::mt19937 rng(seed);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

  int afterWrites = 0, longest = -1;
  for (int folder = 0; folder < kFolders; ++folder) {
    SettingsStoreTempDir dir("-" + std::to_string(folder)), check("-check");
    fs::path errFile = dir.path().parent_path() / (dir.path().filename().string() + ".stderr");
    for (int round = 0; round < kKillsPerFolder; ++round) {
      SCOPED_TRACE("folder " + std::to_string(folder) + ", kill " + std::to_string(round));
      Child child({"prefs", "stress", "--data-dir", dir.path().string(), "--count", std::to_string(kCount),
                   "--round", std::to_string(round)},
                  errFile);
      // One kill in six lands anywhere from start-up on, the others after a chosen write.
      if (uniform(0, 5) == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(uniform(0, 4000)));
      } else {
        std::string wanted = "done " + std::to_string(uniform(0, 30)), line;
        while (child.readLine(line) && line != wanted) {
        }
        std::this_thread::sleep_for(std::chrono::microseconds(uniform(0, 300)));
      }
      child.kill();
      std::string output = child.readAll();
      int status = child.wait();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
          << "the stress run ended by itself: " << readBytes(errFile);

      int last = -1;
      for (size_t at = 0; at < output.size();) {
        size_t nl = output.find('\n', at);
        if (nl == std::string::npos) break;  // a line cut short by the kill was never reported
        ASSERT_EQ(output.substr(at, nl - at), "done " + std::to_string(last + 1)) << output;
        ++last;
        at = nl + 1;
      }
      if (last >= 0) ++afterWrites;
      longest = std::max(longest, last);

      // Check a copy, so that the next run starts from the store just as the kill left it.
      fs::remove_all(check.path());
      fs::create_directories(check.path());
      for (const char* name : {"settings.sqlite3", "settings.sqlite3-wal"})
        if (fs::exists(dir.path() / name)) fs::copy_file(dir.path() / name, check.path() / name);
      Log log;
      SettingsStore store(check.path(), log);
      for (const auto& l : log.lines()) ADD_FAILURE() << Log::format(l);
      for (int i = 0; i <= last; ++i)
        ASSERT_EQ(store.getInt("k" + std::to_string(i), -1), round * kCount + i) << "k" << i << " was reported done";
      // Nothing else is torn or made up: each key holds a whole value from some run, and only the
      // write after the last one reported may have landed unreported.
      for (const auto& e : store.entries()) {
        ASSERT_EQ(e.kind, SettingsStore::Entry::Kind::Int) << e.key;
        ASSERT_EQ("k" + std::to_string(e.intValue % kCount), e.key) << e.intValue;
        int from = e.intValue / kCount;
        ASSERT_LE(from, round) << e.key;
        if (e.intValue % kCount > last + 1) {
          ASSERT_LT(from, round) << e.key;
        }
      }
    }
    std::error_code ec;
    fs::remove(errFile, ec);
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_FALSE(e.path().filename().string().starts_with("settings.sqlite3.corrupt")) << e.path();
  }
  std::cout << kFolders * kKillsPerFolder << " kills, " << afterWrites
            << " after at least one reported write, up to write " << longest << "\n";
  EXPECT_GT(afterWrites, kFolders * kKillsPerFolder / 2) << "most kills should land among the writes";
}

}  // namespace
}  // namespace ls
