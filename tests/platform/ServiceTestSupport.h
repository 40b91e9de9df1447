#pragma once
// Small helpers for the tests of the platform services: the log lines of one module ("fade: ",
// "ads: "), in order, and runner options for a given frame time.

#include "app/Runner.h"
#include "platform/core/Log.h"

#include <string>
#include <string_view>
#include <vector>

namespace ls::test {

inline std::vector<std::string> linesStartingWith(const Log& log, std::string_view prefix) {
  std::vector<std::string> out;
  for (auto& l : log.lines())
    if (l.text.starts_with(prefix)) out.push_back(l.text);
  return out;
}

inline RunnerOptions framesOf(float seconds) {
  RunnerOptions o;
  o.frameTime = seconds;
  return o;
}

}  // namespace ls::test
