/*
 * Builds CLI11 validators that parse an option's text with from_chars and return an error message,
 * or an empty string to accept it. The whole text must be consumed, so "5s" is not a number.
 */
#include "app/OptionChecks.h"

#include "platform/core/NumberText.h"

#include <charconv>
#include <cmath>

namespace ls::app {

CLI::Validator numberFromTo(double lo, double hi, const std::string& unit) {
  std::string range = "from " + formatNumber(static_cast<float>(lo)) + " to " + formatNumber(static_cast<float>(hi)) +
                      (unit.empty() ? "" : " " + unit);
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        double v = 0;
        auto res = std::from_chars(text.data(), text.data() + text.size(), v);
        if (text.empty() || res.ec == std::errc::invalid_argument || res.ptr != text.data() + text.size())
          return "\"" + text + "\" is not a number";
        // A value too large for a double, such as 1e999, still parses to its end, so it is
        // reported as out of range; inf and nan are refused here too.
        if (res.ec != std::errc() || !std::isfinite(v) || v < lo || v > hi)
          return "expected a number " + range + ", got " + text;
        return {};
      },
      "NUMBER " + range);
}

CLI::Validator wholeNumberFromTo(long long lo, long long hi) {
  std::string range = "from " + std::to_string(lo) + " to " + std::to_string(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        long long v = 0;
        auto res = std::from_chars(text.data(), text.data() + text.size(), v);
        if (text.empty() || res.ec == std::errc::invalid_argument || res.ptr != text.data() + text.size()) {
          // Parsing 2.5 as an integer stops at the point; reading it again as a double tells a
          // fraction from plain text and picks the fitting message.
          double d = 0;
          auto asNumber = std::from_chars(text.data(), text.data() + text.size(), d);
          if (!text.empty() && asNumber.ec == std::errc() && asNumber.ptr == text.data() + text.size())
            return "expected a whole number " + range + ", got " + text;
          return "\"" + text + "\" is not a number";
        }
        if (res.ec != std::errc() || v < lo || v > hi) return "expected a whole number " + range + ", got " + text;
        return {};
      },
      "INT " + range);
}

CLI::Validator folderName() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // Only emptiness is tested; whether the folder exists is not looked at.
        return text.empty() ? "an empty folder name; leave the option out to use the usual folder" : "";
      },
      "DIR");
}

}  // namespace ls::app
