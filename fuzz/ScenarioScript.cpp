// Fuzzes scenario scripts as a test author writes them: any text is played as a script against the
// project's content. Besides running clean under ASan and UBSan:
//   - the counts stay sane: never negative, and an error stops the script;
//   - a script whose first line cannot be read or run says why on that line.
// Scripts that would play long are left out (more than 200 lines, or a `frames` or `seconds` past
// two seconds of game time): the runner refuses what it cannot play, and the rest is only slow.
// Seeds: tests/scenarios/**/*.scn (fuzz/seeds.sh); tokens: fuzz/ScenarioScript.dict.
#include "app/Scenario.h"
#include "platform/core/NumberText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

[[noreturn]] void fault(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "ScenarioScript fuzz: %s %s\n", what, detail.c_str());
  std::abort();
}

const std::filesystem::path& workDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("lifesim-fuzz-scenario-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "data");
    return d;
  }();
  return dir;
}

// Short enough to fuzz by the million.
bool quick(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    if (++lines > 200) return false;
    auto words = ls::splitScenarioLine(line);
    if (words.size() < 2) continue;
    if (words[0] == "frames") {
      auto n = ls::parseInt(words[1]);
      if (n && *n > 120) return false;
    } else if (words[0] == "seconds") {
      auto s = ls::parseFloat(words[1]);
      if (s && *s > 2) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!quick(text)) return 0;
  auto script = workDir() / "fuzz.scn";
  std::ofstream(script, std::ios::binary | std::ios::trunc) << text;
  ls::RunnerOptions options;
  options.dataDir = workDir() / "data";  // one folder for every run: a fresh one each time is slow
  std::ostringstream out;
  ls::ScenarioResult r = ls::runScenario(script, options, out);
  if (r.passed < 0 || r.failed < 0) fault("a negative count");
  if (r.error && out.str().find(": error: ") == std::string::npos && out.str().find("cannot read") == std::string::npos)
    fault("an error without its message", out.str());
  return 0;
}
