#pragma once
// Start the real lifesim executable, as a user does, and collect its exit code and output.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace ls::test {

struct ProcessResult {
  int exitCode;
  std::string out;  // standard output and standard error together
};

// Run a shell command line, its standard error folded into its output.
inline ProcessResult runCommandLine(const std::string& commandLine) {
  std::string cmd = commandLine + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, "could not start " + cmd};
  std::string out;
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

inline ProcessResult runLifesim(const std::string& args) { return runCommandLine(std::string(LIFESIM_BINARY) + " " + args); }

// Run lifesim as a player without special rights: under root (CI), as the user "nobody", since
// root opens files whatever their permissions say.
inline ProcessResult runLifesimAsPlayer(const std::string& args) {
  if (::geteuid() != 0) return runLifesim(args);
  return runCommandLine("setpriv --reuid=nobody --regid=nogroup --clear-groups " + std::string(LIFESIM_BINARY) + " " +
                        args);
}

}  // namespace ls::test
