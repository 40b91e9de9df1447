/*
 * Stores each line before handing the stored copy to the sink, so searches see the same lines with
 * or without one.
 */
#include "platform/core/Log.h"

namespace ls {

void Log::write(LogLevel level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
  if (sink_) sink_(lines_.back());
}

bool Log::contains(std::string_view substring) const {
  for (const auto& l : lines_)
    if (l.text.find(substring) != std::string::npos) return true;
  return false;
}

std::string Log::format(const LogLine& line) {
  switch (line.level) {
    case LogLevel::Info: return "info: " + line.text;
    case LogLevel::Warning: return "warning: " + line.text;
    case LogLevel::Error: return "error: " + line.text;
  }
  return line.text;
}

std::string logQuoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    // Backslashes are escaped too, so a real line break stays distinct from a backslash followed
    // by n in the text.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace ls
