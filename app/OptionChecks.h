#pragma once
// Checks of numeric command-line options that say plainly what is wrong: "not a number" for text,
// and the real range (never a 309-digit bound) for a number outside it.

#include <CLI/CLI.hpp>

#include <string>

namespace ls::app {

// Accept a finite number from `lo` to `hi` (both included); `unit` follows the bounds ("seconds").
[[nodiscard]] CLI::Validator numberFromTo(double lo, double hi, const std::string& unit = "");
// Accept a whole number from `lo` to `hi` (both included).
[[nodiscard]] CLI::Validator wholeNumberFromTo(long long lo, long long hi);

// Refuse an empty folder name: `--data-dir ""` would quietly fall back to the player's real store.
[[nodiscard]] CLI::Validator folderName();

}  // namespace ls::app
