#pragma once
// The engine's log: info, warning and error lines, kept for the whole run so that the scenario
// runner and tests can check them, and echoed as they come when a sink is set (--verbose).
//
// Lines carry a module tag and name the resource: "settings: [path] ...", "scene: [file] ...".
// Every outside effect of a service writes exactly one line in a fixed form ("ads: show-rewarded 2").

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  // writing
  void info(std::string_view text) { write(LogLevel::Info, text); }        // Write an info line.
  void warning(std::string_view text) { write(LogLevel::Warning, text); }  // Write a warning line.
  void error(std::string_view text) { write(LogLevel::Error, text); }      // Write an error line.
  void write(LogLevel level, std::string_view text);

  template <class... A>
  void infof(fmt::format_string<A...> f, A&&... a) { info(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  void warningf(fmt::format_string<A...> f, A&&... a) { warning(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  void errorf(fmt::format_string<A...> f, A&&... a) { error(fmt::format(f, std::forward<A>(a)...)); }

  // reading
  [[nodiscard]] const std::vector<LogLine>& lines() const { return lines_; }  // Get every line so far.
  [[nodiscard]] bool contains(std::string_view substring) const;              // Check if any line holds it.
  void clear() { lines_.clear(); }                                            // Forget the lines so far.

  // Set a function that sees each line as it is written (nullptr: none).
  void setSink(std::function<void(const LogLine&)> sink) { sink_ = std::move(sink); }

  // tracing: what the engine does (routines started and ended), for the sink only; never kept,
  // so checks of the log do not see it
  void setTracing(bool on) { tracing_ = on; }
  [[nodiscard]] bool tracing() const { return tracing_ && sink_; }
  void trace(std::string_view text) {
    if (tracing()) sink_({LogLevel::Info, "trace: " + std::string(text)});
  }

  // Format a line for a terminal: "info: ...", "warning: ...", "error: ...".
  [[nodiscard]] static std::string format(const LogLine& line);

 private:
  std::vector<LogLine> lines_;
  std::function<void(const LogLine&)> sink_;
  bool tracing_ = false;
};

// Quote a text for a log line: quotes and backslashes escaped, line breaks as \n, so a line of the
// log stays one line whatever the text holds.
[[nodiscard]] std::string logQuoted(std::string_view s);

}  // namespace ls
