#pragma once
// The question file's XML, told in the author's terms: where a byte of the text is for an editor,
// what the parser's fault at a place means, and which characters XML 1.0 can hold at all.

#include <expat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Puzzlebox {

struct XmlPlace {
  int line = 1, column = 1;  // 1-based, in characters
};

// Get the line and column of a byte offset into the text (a byte order mark is not counted).
[[nodiscard]] XmlPlace placeOfByte(std::string_view text, std::size_t byte);

// Say what the parser's fault `code` at `byte` is, naming the attribute, entity or character
// involved and how to write it instead where that helps ("the attribute \"correct\" is given
// twice"). Moves `byte` back to where the fault starts when the parser stopped past it.
[[nodiscard]] std::string describeXmlFault(std::string_view text, std::size_t& byte, XML_Error code);

// Whether XML 1.0 can hold the character at all, even as a reference (tab, line feed and carriage
// return are the only control characters it allows).
[[nodiscard]] constexpr bool xmlCanHold(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Read one UTF-8 character at `at`: its code point and length, or length 0 for a byte that
// starts no well-formed character.
struct Utf8Char {
  std::uint32_t code = 0;
  std::size_t length = 0;
};
[[nodiscard]] Utf8Char readUtf8(std::string_view text, std::size_t at);

}  // namespace Puzzlebox
