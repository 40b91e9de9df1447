/*
 * Builds the whole file as one string, appended to from top to bottom. writeQuestionFile lays out
 * the markup itself and sends the question's texts and resource names through appendEscapedXml,
 * which decodes non-ASCII bytes with readUtf8 and asks xmlCanHold whether a character may stay.
 * The count it returns becomes one message in `dropped`, naming the record and the element, answer
 * or attribute that lost characters.
 */
#include "platform/core/Assets.h"
#include "platform/core/NumberText.h"
#include "quiz/QuestionFile.h"
#include "quiz/XmlFaults.h"

#include <fmt/format.h>

namespace Puzzlebox {

// Copies plain text in runs instead of byte by byte: bytes that need no change only advance `i`,
// and a run is flushed when an entity or a dropped character interrupts it.
std::size_t appendEscapedXml(std::string& out, std::string_view text) {
  std::size_t droppedCount = 0;
  std::size_t from = 0;  // start of the plain run not yet appended
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const char* entity = nullptr;
    std::size_t length = 1;
    bool drop = false;
    if (c >= 0x20 && c < 0x80) {
      switch (c) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        case '\'': entity = "&apos;"; break;
        default: ++i; continue;
      }
    } else if (c == '\r') {
      entity = "&#13;";  // written raw, a reader would turn it (and a CR LF) into a line feed
    } else if (c < 0x20) {
      // Tab and line feed stay in the plain run; the other control characters reaching this branch
      // are dropped.
      drop = c != '\t' && c != '\n';
      if (!drop) {
        ++i;
        continue;
      }
    } else {
      const Utf8Char u = readUtf8(text, i);
      drop = u.length == 0 || !xmlCanHold(u.code);
      // A malformed byte is skipped alone, so reading resumes at the very next one: 0xC3 followed
      // by "A" loses one byte and keeps the "A".
      length = u.length == 0 ? 1 : u.length;
      if (!drop) {
        i += length;
        continue;
      }
    }
    // For "a<b" this appends "a" at i = 1, then "&lt;", and moves `from` to 2; the "b" follows
    // after the loop.
    out.append(text.substr(from, i - from));
    if (entity) out += entity;
    if (drop) ++droppedCount;
    i += length;
    from = i;
  }
  out.append(text.substr(from));
  return droppedCount;
}

std::string writeQuestionFile(const std::vector<Types::Question>& questions, std::vector<std::string>* dropped) {
  using Types::Answer;
  using Types::Question;
  std::string out;
  out.reserve(128 + questions.size() * 256);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<data-set xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
  std::size_t record = 0;
  // `what` is a callable so that the place is formatted only when something was lost. The text is
  // appended whether or not `dropped` is given.
  auto escaped = [&](std::string_view text, auto&& what) {
    if (std::size_t n = appendEscapedXml(out, text); n > 0 && dropped)
      dropped->push_back(fmt::format("record {}, {}: {} character{} that XML cannot hold left out", record,
                                     what(), n, n == 1 ? "" : "s"));
  };
  auto element = [&](const char* indent, const char* name, std::string_view text) {
    out += indent;
    out += '<';
    out += name;
    out += '>';
    escaped(text, [name] { return fmt::format("element \"{}\"", name); });
    out += "</";
    out += name;
    out += ">\n";
  };
  for (const Question& q : questions) {
    // Counted before any text is written, since `escaped` reads it by reference: messages number
    // the records from 1.
    ++record;
    out += "  <record>\n";
    element("    ", "Question", q.question);
    // An unset picture or sound writes no element at all, rather than an empty one.
    if (q.image) element("    ", "Image", q.image->name);
    if (q.sound) element("    ", "Sound", q.sound->name);
    out += "    <Answers>\n";
    std::size_t number = 0;
    for (const Answer& a : q.answers) {
      ++number;
      out += "      <Answer";
      if (a.image) {
        out += " image=\"";
        escaped(a.image->name, [number] { return fmt::format("answer {}, attribute \"image\"", number); });
        out += '"';
      }
      if (a.sound) {
        out += " sound=\"";
        escaped(a.sound->name, [number] { return fmt::format("answer {}, attribute \"sound\"", number); });
        out += '"';
      }
      out += a.isCorrect ? " correct=\"true\">" : " correct=\"false\">";
      escaped(a.answer, [number] { return fmt::format("answer {}", number); });
      out += "</Answer>\n";
    }
    out += "    </Answers>\n";
    element("    ", "Bonus", ls::formatNumber(q.bonus));
    element("    ", "Time", ls::formatNumber(q.time));
    out += "  </record>\n";
  }
  out += "</data-set>\n";
  return out;
}

}  // namespace Puzzlebox
