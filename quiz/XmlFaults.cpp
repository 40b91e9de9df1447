/*
 * Turns a parser error code and byte offset into a message and an editor position.
 * describeXmlFault picks the wording by code and hands invalid tokens to invalidToken, which
 * inspects the bytes around the offset. That step may move the offset back, so describe the fault
 * first and pass the adjusted offset to placeOfByte. readUtf8 is the decoder used here and by the
 * question file writer.
 */
#include "quiz/XmlFaults.h"

#include <fmt/format.h>

namespace Puzzlebox {
namespace {

// Bytes from 0x80 up all count, so names with non-ASCII letters pass without being decoded.
bool nameChar(unsigned char c) {
  return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':';
}

// Cuts the name off at 60 bytes to keep messages short. `at` may equal the text's size, which
// gives an empty name, but must not exceed it.
std::string_view nameAt(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && end - at < 60 && nameChar(static_cast<unsigned char>(text[end]))) ++end;
  return text.substr(at, end - at);
}

// Whether the byte at `at` lies inside a comment: the last "<!--" before it is not yet closed.
bool insideComment(std::string_view text, std::size_t at) {
  const std::size_t open = text.rfind("<!--", at);
  if (open == std::string_view::npos) return false;
  // Starts past the four opening bytes, so the opening's own hyphens cannot count as part of the
  // close.
  const std::size_t close = text.find("-->", open + 4);
  return close == std::string_view::npos || close >= at;
}

// The end of the text is ruled out first because later steps read text[at]. Looking back comes
// before judging the byte at `at`, which may be harmless when the parser stopped late.
std::string invalidToken(std::string_view text, std::size_t& at) {
  if (at >= text.size()) return "the text ends inside markup";
  // The parser stops just past an "&" that starts no reference, and past the "--" in a comment.
  if (at >= 1 && text[at - 1] == '&') {
    --at;
    return "a bare \"&\": write it as \"&amp;\"";
  }
  if (at >= 2 && text.substr(at - 2, 2) == "--" && insideComment(text, at - 2)) {
    at -= 2;
    return "\"--\" inside a comment (a comment may not hold two hyphens in a row)";
  }
  const auto c = static_cast<unsigned char>(text[at]);
  if (c == '&') return "a bare \"&\": write it as \"&amp;\"";
  if (c == '<') return "a \"<\" inside a value: write it as \"&lt;\"";
  const Utf8Char u = readUtf8(text, at);
  if (u.length == 0) return fmt::format("the byte 0x{:02X} is not UTF-8", c);
  if (!xmlCanHold(u.code)) return fmt::format("the character U+{:04X} is not allowed in XML", u.code);
  return "not well-formed (invalid token)";
}

}  // namespace

XmlPlace placeOfByte(std::string_view text, std::size_t byte) {
  const std::size_t end = std::min(byte, text.size());
  XmlPlace p;
  // Skipping the three bytes of the mark leaves the first real character at column 1.
  const std::size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  for (std::size_t i = start; i < end; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++p.line;
      p.column = 1;
    } else if ((c & 0xC0) != 0x80) {  // UTF-8 continuation bytes belong to the character before
      ++p.column;
    }
  }
  return p;
}

std::string describeXmlFault(std::string_view text, std::size_t& byte, XML_Error code) {
  switch (code) {
    case XML_ERROR_NO_ELEMENTS: return "no root element";
    case XML_ERROR_DUPLICATE_ATTRIBUTE: return fmt::format("the attribute \"{}\" is given twice", nameAt(text, byte));
    // `byte` is taken to stand on the "&", so the name starts one byte later.
    case XML_ERROR_UNDEFINED_ENTITY:
      return fmt::format("the entity \"&{};\" is not declared (XML knows &amp; &lt; &gt; &quot; &apos; and "
                         "numbered references such as &#160;)",
                         nameAt(text, byte + 1));
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
      // Only a "<" directly followed by a name character is told as a second element.
      if (byte < text.size() && text[byte] == '<' && byte + 1 < text.size() &&
          nameChar(static_cast<unsigned char>(text[byte + 1])))
        return "a second root element (the file holds one root element)";
      return "text after the root element";
    case XML_ERROR_INVALID_TOKEN: return invalidToken(text, byte);
    case XML_ERROR_SYNTAX:
      if (byte < text.size() && text[byte] != '<') return "text outside the root element";
      return XML_ErrorString(code);
    case XML_ERROR_BAD_CHAR_REF: return "a reference to a character that XML does not allow";
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
    case XML_ERROR_UNCLOSED_CDATA_SECTION: return "the text ends inside markup";
    default: return XML_ErrorString(code);
  }
}

// `at` must be inside the text, since the first byte is read unchecked. A sequence cut off by the
// end of the text gives length 0.
Utf8Char readUtf8(std::string_view text, std::size_t at) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const std::size_t left = text.size() - at;
  const unsigned char c = b(0);
  if (c < 0x80) return {c, 1};
  std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  // These bytes also match the three-byte test above, so they are put back to 0.
  if (c >= 0xF5) n = 0;
  if (n == 0 || left < n) return {};
  // Keeps the lead byte's payload bits. For C3 A9, n is 2 and the mask 0x1F leaves 3; adding the
  // six bits 0x29 gives 0xE9.
  std::uint32_t code = c & (0xFF >> (n + 1));
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return {};
    code = (code << 6) | (b(i) & 0x3F);
  }
  // Overlong forms, surrogates and code points past the last are no characters.
  if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10FFFF)) || (code >= 0xD800 && code <= 0xDFFF))
    return {};
  return {code, n};
}

}  // namespace Puzzlebox
