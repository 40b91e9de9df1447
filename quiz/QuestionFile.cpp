#include "quiz/QuestionFile.h"

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <cstring>

namespace Puzzlebox {
namespace {

using Types::Answer;
using Types::Question;

// Comments and processing instructions are kept: each child node of "Answers" is an answer slot.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

// Compared in line rather than with strcmp: a record asks several names of each node, and most
// differ at the first letter.
bool sameName(const char* a, const char* b) {
  std::size_t i = 0;
  for (; b[i]; ++i)
    if (a[i] != b[i]) return false;
  return a[i] == 0;
}
bool named(const pugi::xml_node& n, const char* name) { return sameName(n.name(), name); }

// The concatenated text of an element and all its descendants, in document order. Walked without
// recursion: a file may nest elements as deep as it likes.
std::string textOf(const pugi::xml_node& element) {
  pugi::xml_node n = element.first_child();
  if (!n) return {};
  pugi::xml_node_type type = n.type();
  pugi::xml_node next = n.next_sibling();
  const bool isText = type == pugi::node_pcdata || type == pugi::node_cdata;
  if (!next && isText) return n.value();  // the usual case: one piece of text
  std::string out;
  for (;;) {
    type = n.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata) out += n.value();
    if (type == pugi::node_element) {
      if (pugi::xml_node child = n.first_child()) {
        n = child;
        continue;
      }
    }
    for (;;) {
      if ((next = n.next_sibling())) break;
      n = n.parent();
      if (n == element) return out;
    }
    n = next;
  }
}

// A whole number (optional sign, surrounding white space allowed) as the nearest float. Numbers
// past 32 bits are read too: every whole float the writer puts out must read back.
std::optional<float> parseWhole(std::string_view text) {
  std::string_view t = ls::trim(text);
  std::size_t i = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  for (std::size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return std::nullopt;
  if (t.size() - i < 10) {  // the usual case, exact in an int
    std::optional<int> v = ls::parseInt(t);
    return v ? std::optional<float>(static_cast<float>(*v)) : std::nullopt;
  }
  return ls::parseFloat(t);
}

struct Place {
  int line = 0, column = 0;
};

// Line and column (1-based, in characters) of a byte offset into the text.
Place placeOf(std::string_view text, std::ptrdiff_t offset) {
  if (offset < 0) return {};
  std::size_t end = std::min(static_cast<std::size_t>(offset), text.size());
  Place p{1, 1};
  // A byte order mark is no character an editor shows.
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

// A short quote of a text for messages: at most 40 bytes, cut on a character boundary.
std::string quoteText(std::string_view text) {
  constexpr std::size_t kMax = 40;
  if (text.size() <= kMax) return fmt::format("\"{}\"", text);
  std::size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return fmt::format("\"{}...\"", text.substr(0, cut));
}

class Reader {
  // pugixml's own walk visits every node in document order without a call per step.
  class RecordWalker : public pugi::xml_tree_walker {
   public:
    RecordWalker(Reader& reader, std::vector<Question>& list, std::size_t first)
        : reader_(reader), list_(list), first_(first) {}
    bool for_each(pugi::xml_node& n) override {
      if (n.type() != pugi::node_element || !named(n, "record")) return true;
      list_.emplace_back();
      return reader_.readRecord(n, list_.size() - first_, list_.back());
    }

   private:
    Reader& reader_;
    std::vector<Question>& list_;
    std::size_t first_;
  };

 public:
  Reader(std::string_view text, const QuestionFileOptions& options) : text_(text), options_(options) {}

  QuestionFileResult read(bool append, std::vector<Question>& questions) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text_.data(), text_.size(), kParseFlags, pugi::encoding_utf8);
    if (!parsed) {
      Place at = placeOf(text_, parsed.offset);
      fail(at, fmt::format("malformed XML: {}", parsed.description()));
      return std::move(result_);
    }

    std::vector<Question> list;
    if (append) list = questions;
    std::size_t first = list.size();

    // Records are found at any depth, in document order (a record inside a record counts too).
    RecordWalker walker(*this, list, first);
    if (!doc.traverse(walker)) return std::move(result_);

    result_.records = list.size() - first;
    questions = std::move(list);
    if (options_.log) {
      for (const std::string& w : warnings_) options_.log->warning(w);
      if (largestExtraAnswer_ >= 1)
        options_.log->warning(
            "Some of the questions in the Xml file have more answers than the maximum number of Answer Objects "
            "you have in the game. Increase the number of Answer Objects to " +
            ls::formatNumber(largestExtraAnswer_ + 1) +
            " to accomodate the extra answers. Read more about it in the documentation file.");
    }
    return std::move(result_);
  }

 private:
  void fail(Place at, const std::string& what) {
    result_.line = at.line;
    result_.column = at.column;
    result_.error = at.line > 0 ? fmt::format("line {}, column {}: {}", at.line, at.column, what) : what;
  }

  // "record 2 ("Which animal says moo?")": the question text may come after the fault.
  static std::string recordName(const pugi::xml_node& record, std::size_t number) {
    pugi::xml_node q = record.child("Question");
    return q ? fmt::format("record {} ({})", number, quoteText(textOf(q))) : fmt::format("record {}", number);
  }

  bool badValue(const pugi::xml_node& at, const pugi::xml_node& record, std::size_t number, const std::string& what) {
    // The element's offset is that of its name; the place shown is its '<'.
    std::ptrdiff_t offset = at.offset_debug();
    fail(placeOf(text_, offset > 0 ? offset - 1 : offset), recordName(record, number) + ", " + what);
    return false;
  }

  bool readWhole(const pugi::xml_node& e, const pugi::xml_node& record, std::size_t number, float& out) {
    std::string t = textOf(e);
    std::optional<float> v = parseWhole(t);
    if (!v)
      return badValue(e, record, number,
                      fmt::format("element \"{}\": expected a whole number, got {}", e.name(), quoteText(t)));
    out = *v;
    return true;
  }

  ls::SpriteRef sprite(std::string_view name) {
    if (!options_.assets || !options_.assets->sprite) return nullptr;
    path_.assign("Images/").append(name);
    return options_.assets->sprite(path_);
  }
  ls::AudioClipRef clip(std::string_view name) {
    if (!options_.assets || !options_.assets->clip) return nullptr;
    path_.assign("Sounds/").append(name);
    return options_.assets->clip(path_);
  }

  bool readRecord(const pugi::xml_node& record, std::size_t number, Question& q) {
    for (pugi::xml_node c = record.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      if (named(c, "Question")) {
        q.question = textOf(c);
      } else if (named(c, "Followup")) {
        q.followup = textOf(c);
      } else if (named(c, "Image")) {
        q.image = sprite(textOf(c));
      } else if (named(c, "Sound")) {
        q.sound = clip(textOf(c));
      } else if (named(c, "Video")) {
        if (std::string video = textOf(c); !video.empty())
          warnings_.push_back(fmt::format(
              "quiz: {}: videos are not supported on mobile platforms; the video {} is not played",
              recordName(record, number), quoteText(video)));
      } else if (named(c, "Bonus")) {
        if (!readWhole(c, record, number, q.bonus)) return false;
      } else if (named(c, "Time")) {
        if (!readWhole(c, record, number, q.time)) return false;
      } else if (named(c, "Answers")) {
        if (!readAnswers(c, record, number, q)) return false;
      }
    }
    return true;
  }

  bool readAnswers(const pugi::xml_node& answers, const pugi::xml_node& record, std::size_t number, Question& q) {
    std::size_t slots = 0;
    for (pugi::xml_node c = answers.first_child(); c; c = c.next_sibling()) ++slots;
    q.answers.assign(slots, Answer{});
    int i = 0;
    for (pugi::xml_node c = answers.first_child(); c; c = c.next_sibling(), ++i) {
      if (c.type() != pugi::node_element || !named(c, "Answer")) continue;
      Answer& a = q.answers[static_cast<std::size_t>(i)];
      a.answer = textOf(c);
      for (pugi::xml_attribute attr = c.first_attribute(); attr; attr = attr.next_attribute()) {
        const char* name = attr.name();
        if (sameName(name, "correct")) {
          const char* value = attr.value();
          // The writer's own spelling first; any letter case and surrounding blanks are read too.
          std::optional<bool> v = sameName(value, "true")    ? std::optional<bool>(true)
                                  : sameName(value, "false") ? std::optional<bool>(false)
                                                             : ls::parseBool(value);
          if (!v)
            return badValue(c, record, number,
                            fmt::format("answer {}, attribute \"correct\": expected \"true\" or \"false\", got {}",
                                        i + 1, quoteText(attr.value())));
          a.isCorrect = *v;
        } else if (sameName(name, "image")) {
          a.image = sprite(attr.value());
        } else if (sameName(name, "sound")) {
          a.sound = clip(attr.value());
        }
      }
      if (options_.answerObjects && i >= *options_.answerObjects && i > largestExtraAnswer_) largestExtraAnswer_ = i;
    }
    return true;
  }

  std::string_view text_;
  const QuestionFileOptions& options_;
  QuestionFileResult result_;
  std::vector<std::string> warnings_;
  int largestExtraAnswer_ = 0;
  std::string path_;  // resource path being looked up, reused
};

}  // namespace

QuestionAssets QuestionAssets::from(ls::Resources& resources) {
  return {[&resources](const std::string& path) { return resources.sprite(path); },
          [&resources](const std::string& path) { return resources.clip(path); }};
}

QuestionFileResult readQuestionFile(std::string_view text, bool append, std::vector<Types::Question>& questions,
                                    const QuestionFileOptions& options) {
  return Reader(text, options).read(append, questions);
}

void appendEscapedXml(std::string& out, std::string_view text) {
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find_first_of("&<>\"'", from);
    out.append(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return;
    switch (text[at]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += "&apos;"; break;
    }
    from = at + 1;
  }
}

std::string writeQuestionFile(const std::vector<Types::Question>& questions) {
  std::string out;
  out.reserve(128 + questions.size() * 256);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<data-set xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
  auto element = [&out](const char* indent, const char* name, std::string_view text) {
    out += indent;
    out += '<';
    out += name;
    out += '>';
    appendEscapedXml(out, text);
    out += "</";
    out += name;
    out += ">\n";
  };
  for (const Question& q : questions) {
    out += "  <record>\n";
    element("    ", "Question", q.question);
    if (q.image) element("    ", "Image", q.image->name);
    if (q.sound) element("    ", "Sound", q.sound->name);
    out += "    <Answers>\n";
    for (const Answer& a : q.answers) {
      out += "      <Answer";
      if (a.image) {
        out += " image=\"";
        appendEscapedXml(out, a.image->name);
        out += '"';
      }
      if (a.sound) {
        out += " sound=\"";
        appendEscapedXml(out, a.sound->name);
        out += '"';
      }
      out += a.isCorrect ? " correct=\"true\">" : " correct=\"false\">";
      appendEscapedXml(out, a.answer);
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
