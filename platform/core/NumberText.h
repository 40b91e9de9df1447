#pragma once
// Numbers as text, the one way the game writes them: whole numbers plain (5, -2); 32-bit floats in
// their shortest decimal form that reads back to the same float (0.5, 12.25, 100, 0.33), never
// with a trailing ".0" and never in exponent notation.

#include <optional>
#include <string>
#include <string_view>

namespace ls {

std::string formatNumber(int value);
std::string formatNumber(float value);
std::string formatNumber(double value) = delete;  // Game numbers are 32-bit: cast explicitly.

// Parse a whole number (optional sign, surrounding white space allowed).
std::optional<int> parseInt(std::string_view text);
// Parse a decimal number (surrounding white space allowed).
std::optional<float> parseFloat(std::string_view text);
// Parse "true" or "false" in any letter case (surrounding white space allowed).
std::optional<bool> parseBool(std::string_view text);

std::string_view trim(std::string_view text);

}  // namespace ls
