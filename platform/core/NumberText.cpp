/*
 * Writes ints and floats as text and reads ints, floats and booleans back. Each parser trims white
 * space first and then accepts the text only if all of the rest fits, so "12a" gives nullopt
 * rather than 12.
 */
#include "platform/core/NumberText.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <cmath>
#include <system_error>

namespace ls {

std::string formatNumber(int value) { return std::to_string(value); }

std::string formatNumber(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0.0f) return "0";  // also for -0
  // Fixed notation of a float fits: the largest has 39 digits before the point, and 1e-45 takes 47
  // characters.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

std::string_view trim(std::string_view text) {
  size_t b = 0;
  while (b < text.size() && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  // For all-blank text b is already at the end, so the e > b test stops at once and the result is
  // empty.
  size_t e = text.size();
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

std::optional<int> parseInt(std::string_view text) {
  text = trim(text);
  // from_chars takes a leading minus but refuses a plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<float> parseFloat(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // Read as a double so that a value a float holds only roughly ("1e-50", which rounds to 0) is
  // taken, while "nan", "inf" and values past a float's range are refused.
  double v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  // Checked before the cast, as converting a double beyond the float range is undefined: "1e39"
  // stops here.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(v);
}

std::optional<bool> parseBool(std::string_view text) {
  text = trim(text);
  // Only text is lowered, so w must be lower case.
  auto eq = [&](std::string_view w) {
    if (text.size() != w.size()) return false;
    for (size_t i = 0; i < w.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != w[i]) return false;
    return true;
  };
  if (eq("true")) return true;
  if (eq("false")) return false;
  return std::nullopt;
}

}  // namespace ls
