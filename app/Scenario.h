#pragma once
// Scenario scripts (docs/scenario-format.md): one command a line, played headlessly through the
// Runner. Checks count as passed or failed; a command that cannot be carried out stops the script.

#include "app/Runner.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace ls {

struct ScenarioResult {
  int passed = 0;
  int failed = 0;
  bool error = false;  // the script could not be read, or a command could not be carried out
};

// What a command sees while it runs.
class ScenarioContext {
 public:
  ScenarioContext(Runner& runner, std::filesystem::path script, std::ostream& out)
      : runner_(runner), script_(std::move(script)), out_(out) {}
  [[nodiscard]] Runner& runner() { return runner_; }
  [[nodiscard]] Engine& engine() { return runner_.engine(); }
  [[nodiscard]] const std::filesystem::path& script() const { return script_; }
  // Count a check; a failed one prints "script:line: what was checked: what was seen".
  void check(bool ok, const std::string& what, const std::string& seen);
  [[nodiscard]] std::size_t& logCursor() { return logCursor_; }
  int line = 0;
  ScenarioResult result;

 private:
  Runner& runner_;
  std::filesystem::path script_;
  std::ostream& out_;
  std::size_t logCursor_ = 0;
};

// A command: returns an empty string when carried out, else what stopped it.
using ScenarioCommand = std::function<std::string(ScenarioContext&, const std::vector<std::string>& args)>;

// Commands added by other files (the ad service's "ads" command, ...). A check registers as
// "expect WHAT" and receives the whole line ("expect", "WHAT", arguments...).
struct ScenarioCommandRegistration {
  ScenarioCommandRegistration(std::string name, ScenarioCommand command);
};

// Split a line as a shell splits words: double quotes keep spaces, \" and \\ inside them.
std::vector<std::string> splitScenarioLine(const std::string& line, std::string* error = nullptr);

// For commands' messages: a text in double quotes, and words joined by single spaces.
std::string quote(const std::string& text);
std::string joinWords(const std::vector<std::string>& words);

ScenarioResult runScenario(const std::filesystem::path& script, const RunnerOptions& options, std::ostream& out);

}  // namespace ls
