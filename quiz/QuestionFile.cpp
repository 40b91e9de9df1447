#include "quiz/QuestionFile.h"

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/RecentLookUps.h"
#include "quiz/XmlFaults.h"

#include <expat.h>
#include <fmt/format.h>

#include <climits>

namespace Puzzlebox {
namespace {

using Types::Answer;
using Types::Question;

// Compared in line rather than with strcmp: a record asks several names of each element, and most
// differ at the first letter. Kept in line at every call: it runs several times an element.
[[gnu::always_inline]] inline bool sameName(const char* a, const char* b) {
  std::size_t i = 0;
  for (; b[i]; ++i)
    if (a[i] != b[i]) return false;
  return a[i] == 0;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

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

// A short quote of a text for messages: at most 40 bytes, cut on a character boundary.
std::string quoteText(std::string_view text) {
  constexpr std::size_t kMax = 40;
  if (text.size() <= kMax) return fmt::format("\"{}\"", text);
  std::size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return fmt::format("\"{}...\"", text.substr(0, cut));
}

// What an element of the document is to the reader.
enum class Role : unsigned char {
  Other,
  Record,
  Question, Followup, Image, Sound, Video, Bonus, Time,  // the fields: children of a record
  Answers,  // a record's answer list: each of its children is an answer slot
  Answer,   // an "Answer" element in a list
};

// Reads the document in one pass of the XML parser's events: records are numbered as their start
// tags come, fields are gathered while their text streams past. The parser checks the whole text
// is well-formed XML; the reader checks the values.
//
// The text of an element is that of all its descendants in document order (comments left out);
// a run of text between two pieces of markup that is only white space is dropped, as the file's
// authors' tools do, while CDATA sections count whole.
class Reader {
 public:
  Reader(std::string_view text, const QuestionFileOptions& options) : text_(text), options_(options) {}

  QuestionFileResult read(bool append, std::vector<Question>& questions) {
    if (text_.empty()) {
      fail(0, "the file is empty: no root element");
      return std::move(result_);
    }
    if (append) list_ = questions;
    first_ = list_.size();

    XML_Parser p = XML_ParserCreate("UTF-8");
    if (!p) {
      result_.error = "the XML parser could not be made (out of memory)";
      return std::move(result_);
    }
    parser_ = p;
    XML_SetUserData(p, this);
    XML_SetElementHandler(p, onStart, onEnd);
    XML_SetCdataSectionHandler(p, onCdataStart, onCdataEnd);
    XML_SetCommentHandler(p, onComment);
    XML_SetProcessingInstructionHandler(p, onPi);
    XML_SetSkippedEntityHandler(p, onSkippedEntity);

    bool parsed = true;
    // The parser takes lengths as int: a text past 2 GB goes in pieces.
    for (std::size_t at = 0; parsed && (at < text_.size() || at == 0);) {
      const std::size_t n = std::min<std::size_t>(text_.size() - at, INT_MAX / 2);
      const bool last = at + n == text_.size();
      parsed = XML_Parse(p, text_.data() + at, static_cast<int>(n), last) == XML_STATUS_OK;
      at += n;
      if (last) break;
    }
    if (!parsed && !xmlError_) {
      const XML_Error code = XML_GetErrorCode(p);
      auto byte = static_cast<std::size_t>(std::max<XML_Index>(0, XML_GetErrorByteIndex(p)));
      const std::string what = describeXmlFault(text_, byte, code);
      fail(byte, "malformed XML: " + what);
      xmlError_ = true;
    }
    XML_ParserFree(p);
    if (xmlError_) return std::move(result_);
    if (valueError_) {
      const Pending& e = *valueError_;
      fail(e.byte, recordName(e.record) + ", " + e.what);
      return std::move(result_);
    }

    result_.records = list_.size() - first_;
    if (options_.log) {
      for (const Pending& v : videos_)
        options_.log->warning(
            fmt::format("quiz: {}: videos are not supported on mobile platforms; the video {} is not played",
                        recordName(v.record), v.what));
      if (largestExtraAnswer_ >= 1)
        options_.log->warning(
            "Some of the questions in the Xml file have more answers than the maximum number of Answer Objects "
            "you have in the game. Increase the number of Answer Objects to " +
            ls::formatNumber(largestExtraAnswer_ + 1) +
            " to accomodate the extra answers. Read more about it in the documentation file.");
    }
    questions = std::move(list_);
    return std::move(result_);
  }

 private:
  struct Open {
    Role role;
    std::size_t record;  // the list index of the record this element belongs to (or is)
    int slot;            // Answer: its slot in the list
  };
  // A field gathering its text: Question, Followup and Answer straight into the question, the
  // others into a scratch buffer of their own.
  struct Gather {
    Role role;
    std::size_t record;
    int slot;
    std::size_t byte;     // where the field's start tag begins, for messages
    std::string scratch;  // reused from field to field
    std::size_t runStart = 0;
    bool runHasText = false;
  };
  struct Pending {
    std::size_t record;
    std::size_t byte;
    std::string what;
  };

  // ---- the parser's events ----

  static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** atts) {
    static_cast<Reader*>(self)->start(name, atts);
  }
  static void XMLCALL onEnd(void* self, const XML_Char*) { static_cast<Reader*>(self)->end(); }
  static void XMLCALL onText(void* self, const XML_Char* s, int len) {
    static_cast<Reader*>(self)->text(std::string_view(s, static_cast<std::size_t>(len)));
  }
  static void XMLCALL onCdataStart(void* self) {
    auto* r = static_cast<Reader*>(self);
    r->markup();
    r->inCdata_ = true;
    r->slotInAnswers();
  }
  static void XMLCALL onCdataEnd(void* self) {
    auto* r = static_cast<Reader*>(self);
    r->inCdata_ = false;
    for (std::size_t i = 0; i < r->depth_; ++i) r->gathering_[i].runStart = r->destination(r->gathering_[i]).size();
  }
  static void XMLCALL onComment(void* self, const XML_Char*) {
    auto* r = static_cast<Reader*>(self);
    r->markup();
    r->slotInAnswers();
  }
  static void XMLCALL onPi(void* self, const XML_Char*, const XML_Char*) {
    auto* r = static_cast<Reader*>(self);
    r->markup();
    r->slotInAnswers();
  }
  // An entity the document names but never declares (possible once it has a DOCTYPE that points
  // elsewhere): the text would show it literally, so it is refused like an undefined one.
  static void XMLCALL onSkippedEntity(void* self, const XML_Char* name, int isParameter) {
    auto* r = static_cast<Reader*>(self);
    const auto byte = static_cast<std::size_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(r->parser_)));
    r->fail(byte, fmt::format("malformed XML: the entity \"{}{};\" is not declared", isParameter ? "%" : "&", name));
    r->xmlError_ = true;
    XML_StopParser(r->parser_, XML_FALSE);
  }

  // ---- elements ----

  void start(const char* name, const char** atts) {
    markup();
    const Open* parent = open_.empty() ? nullptr : &open_.back();
    Open me{Role::Other, parent ? parent->record : 0, 0};

    if (parent && parent->role == Role::Answers) {
      me.slot = nextSlot(*parent);
      if (sameName(name, "Answer")) {
        me.role = Role::Answer;
        const std::size_t byte = currentByte();
        readAnswerAttributes(parent->record, me.slot, byte, atts);
        gather(Role::Answer, parent->record, me.slot, byte);
      }
    } else if (parent && parent->role == Role::Record) {
      me.role = fieldRole(name);
      if (me.role == Role::Answers) {
        std::vector<Answer>& answers = list_[parent->record].answers;
        answers.clear();
        answers.reserve(4);  // the usual list, in one allocation
      } else if (me.role != Role::Other) {
        gather(me.role, parent->record, 0, currentByte());
      }
    }
    // Records are found at any depth, in document order (a record inside a record counts too).
    if (name[0] == 'r' && sameName(name, "record")) {
      list_.emplace_back();
      me.role = Role::Record;
      me.record = list_.size() - 1;
      me.slot = 0;
    }
    open_.push_back(me);
    listenToText();
  }

  void end() {
    markup();
    const Open me = open_.back();
    open_.pop_back();
    if (me.role != Role::Other && me.role != Role::Record && me.role != Role::Answers) finish(gathering_[depth_ - 1]);
    listenToText();
  }

  // Text matters only inside a field or straight inside an answer list; elsewhere (the indents
  // between records and fields) the parser need not hand it over at all.
  void listenToText() {
    const bool wanted = depth_ > 0 || (!open_.empty() && open_.back().role == Role::Answers);
    if (wanted == listening_) return;
    listening_ = wanted;
    XML_SetCharacterDataHandler(parser_, wanted ? onText : nullptr);
  }

  static Role fieldRole(const char* name) {
    switch (name[0]) {
      case 'Q': return sameName(name, "Question") ? Role::Question : Role::Other;
      case 'F': return sameName(name, "Followup") ? Role::Followup : Role::Other;
      case 'I': return sameName(name, "Image") ? Role::Image : Role::Other;
      case 'S': return sameName(name, "Sound") ? Role::Sound : Role::Other;
      case 'V': return sameName(name, "Video") ? Role::Video : Role::Other;
      case 'B': return sameName(name, "Bonus") ? Role::Bonus : Role::Other;
      case 'T': return sameName(name, "Time") ? Role::Time : Role::Other;
      case 'A': return sameName(name, "Answers") ? Role::Answers : Role::Other;
      default: return Role::Other;
    }
  }

  // Each child of an answer list (element, comment, instruction, CDATA section, run of text) is
  // a slot; only "Answer" elements fill theirs.
  int nextSlot(const Open& answers) {
    std::vector<Answer>& list = list_[answers.record].answers;
    list.emplace_back();
    return static_cast<int>(list.size()) - 1;
  }
  void slotInAnswers() {
    if (!open_.empty() && open_.back().role == Role::Answers) nextSlot(open_.back());
  }

  void readAnswerAttributes(std::size_t record, int slot, std::size_t byte, const char** atts) {
    Answer& a = list_[record].answers[static_cast<std::size_t>(slot)];
    for (; atts[0]; atts += 2) {
      const char* name = atts[0];
      const char* value = atts[1];
      if (sameName(name, "correct")) {
        // The writer's own spelling first; any letter case and surrounding blanks are read too.
        std::optional<bool> v = sameName(value, "true")    ? std::optional<bool>(true)
                                : sameName(value, "false") ? std::optional<bool>(false)
                                                           : ls::parseBool(value);
        if (v)
          a.isCorrect = *v;
        else
          badValue(record, byte,
                   fmt::format("answer {}, attribute \"correct\": expected \"true\" or \"false\", got {}", slot + 1,
                               quoteText(value)));
      } else if (sameName(name, "image")) {
        a.image = sprite(value);
      } else if (sameName(name, "sound")) {
        a.sound = clip(value);
      }
    }
    if (options_.answerObjects && slot >= *options_.answerObjects && slot > largestExtraAnswer_)
      largestExtraAnswer_ = slot;
  }

  // ---- text ----

  void gather(Role role, std::size_t record, int slot, std::size_t byte) {
    if (gathering_.size() == depth_) gathering_.emplace_back();
    Gather& g = gathering_[depth_++];
    g.role = role;
    g.record = record;
    g.slot = slot;
    g.byte = byte;
    g.scratch.clear();
    std::string& d = destination(g);
    d.clear();
    g.runStart = 0;
    g.runHasText = false;
  }

  std::string& destination(Gather& g) {
    Question& q = list_[g.record];
    switch (g.role) {
      case Role::Question: return q.question;
      case Role::Followup: return q.followup;
      case Role::Answer: return q.answers[static_cast<std::size_t>(g.slot)].answer;
      default: return g.scratch;
    }
  }

  void text(std::string_view s) {
    // Text straight inside an answer list is a slot of its own once it is more than white space.
    if (!open_.empty() && open_.back().role == Role::Answers && !inCdata_ && !answersRunCounted_ &&
        hasText(s)) {
      answersRunCounted_ = true;
      nextSlot(open_.back());
    }
    for (std::size_t i = 0; i < depth_; ++i) {
      Gather& g = gathering_[i];
      destination(g).append(s);
      if (!inCdata_ && !g.runHasText) g.runHasText = hasText(s);
    }
  }

  // Whether a piece of text is more than white space as written: a character reference to a
  // space (&#32;) is text.
  bool hasText(std::string_view decoded) const {
    for (char c : decoded)
      if (!blank(c)) return true;
    const XML_Index at = XML_GetCurrentByteIndex(parser_);
    const int count = XML_GetCurrentByteCount(parser_);
    if (at < 0 || count <= 0) return false;
    // A reference is longer as written than as read, and so is a line end written as CR LF: a
    // piece read as long as it is written holds neither.
    if (static_cast<std::size_t>(count) == decoded.size()) return false;
    return text_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(count)).find('&') != std::string_view::npos;
  }

  // Markup ends a run of text: one that was only white space is dropped.
  void markup() {
    answersRunCounted_ = false;
    if (depth_ == 0) return;
    for (std::size_t i = 0; i < depth_; ++i) {
      Gather& g = gathering_[i];
      std::string& d = destination(g);
      if (!g.runHasText) d.resize(g.runStart);
      g.runStart = d.size();
      g.runHasText = false;
    }
  }

  void finish(Gather& g) {
    --depth_;
    Question& q = list_[g.record];
    switch (g.role) {
      case Role::Image: q.image = sprite(g.scratch); break;
      case Role::Sound: q.sound = clip(g.scratch); break;
      case Role::Video:
        if (!g.scratch.empty()) videos_.push_back({g.record, g.byte, quoteText(g.scratch)});
        break;
      case Role::Bonus:
      case Role::Time: {
        std::optional<float> v = parseWhole(g.scratch);
        if (!v) {
          badValue(g.record, g.byte,
                   fmt::format("element \"{}\": expected a whole number, got {}",
                               g.role == Role::Bonus ? "Bonus" : "Time", quoteText(g.scratch)));
        } else {
          (g.role == Role::Bonus ? q.bonus : q.time) = *v;
        }
        break;
      }
      default: break;
    }
  }

  // ---- resources and faults ----

  // A file names the same few pictures and sounds many times over, and the resources give the
  // same answer for a name all through a read: the answers for the names asked last are kept.
  template <class Ref, class LookUp>
  static Ref recalled(ls::RecentLookUps<Ref, 8>& kept, std::string_view name, LookUp lookUp) {
    if (const Ref* known = kept.find(name)) return *known;
    Ref ref = lookUp();
    kept.keep(name, ref);
    return ref;
  }

  ls::SpriteRef sprite(std::string_view name) {
    if (!options_.assets || !options_.assets->sprite) return nullptr;
    return recalled(sprites_, name, [&] {
      path_.assign("Images/").append(name);
      return options_.assets->sprite(path_);
    });
  }
  ls::AudioClipRef clip(std::string_view name) {
    if (!options_.assets || !options_.assets->clip) return nullptr;
    return recalled(clips_, name, [&] {
      path_.assign("Sounds/").append(name);
      return options_.assets->clip(path_);
    });
  }

  // The first bad value is told once the whole text is read: the question's text, which names the
  // record, may come after it, and a malformed text is told before any value.
  void badValue(std::size_t record, std::size_t byte, std::string what) {
    if (!valueError_) valueError_ = Pending{record, byte, std::move(what)};
  }

  // "record 2 ("Which animal says moo?")", numbered in this file.
  std::string recordName(std::size_t record) const {
    const std::size_t number = record - first_ + 1;
    const std::string& q = list_[record].question;
    return q.empty() ? fmt::format("record {}", number) : fmt::format("record {} ({})", number, quoteText(q));
  }

  void fail(std::size_t byte, const std::string& what) {
    const XmlPlace at = placeOfByte(text_, byte);
    result_.line = at.line;
    result_.column = at.column;
    result_.error = fmt::format("line {}, column {}: {}", at.line, at.column, what);
  }

  std::size_t currentByte() const {
    return static_cast<std::size_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(parser_)));
  }

  std::string_view text_;
  const QuestionFileOptions& options_;
  XML_Parser parser_ = nullptr;
  QuestionFileResult result_;
  std::vector<Question> list_;
  std::size_t first_ = 0;
  std::vector<Open> open_;
  // Fields open now, the first `depth_` of them (more than one only inside odd nestings); the rest
  // keep their buffers for the next field.
  std::vector<Gather> gathering_;
  std::size_t depth_ = 0;
  bool inCdata_ = false;
  bool listening_ = false;  // whether the parser hands text to `onText`
  bool answersRunCounted_ = false;
  bool xmlError_ = false;
  std::optional<Pending> valueError_;
  std::vector<Pending> videos_;
  int largestExtraAnswer_ = 0;
  std::string path_;  // resource path being looked up, reused
  ls::RecentLookUps<ls::SpriteRef, 8> sprites_;
  ls::RecentLookUps<ls::AudioClipRef, 8> clips_;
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

}  // namespace Puzzlebox
