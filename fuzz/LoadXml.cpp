// Fuzzes the question file reader with any text. Besides running clean under ASan and UBSan:
//   - a failed load leaves the list exactly as it was and says where;
//   - a successful load appends after the questions already there;
//   - what the writer makes of a loaded list loads again to the same list, but for the texts the
//     XML reader itself normalises (line ends, white-space-only texts) and the follow-up.
// Seeds: content/questions/*.xml; tokens: fuzz/LoadXml.dict.
#include "platform/core/Log.h"
#include "quiz/QuestionFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

using Puzzlebox::Types::Question;

[[noreturn]] void fault(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "LoadXml fuzz: %s %s\n", what, detail.c_str());
  std::abort();
}

// Every picture and sound whose name is made of letters, digits and markup characters exists; its
// name is the whole name, so the writer puts it back as it was read.
struct Assets {
  std::map<std::string, ls::SpriteRef> sprites;
  std::map<std::string, ls::AudioClipRef> clips;
  Puzzlebox::QuestionAssets lookup;

  static bool plain(const std::string& name) {
    for (unsigned char c : name)
      if (!(std::isalnum(c) || c == '_' || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'')) return false;
    return !name.empty();
  }
  Assets() {
    lookup.sprite = [this](const std::string& path) -> ls::SpriteRef {
      std::string name = path.substr(7);  // past "Images/"
      if (!plain(name)) return nullptr;
      auto& s = sprites[path];
      if (!s) s = std::make_shared<ls::Sprite>(ls::Sprite{name, path, 1, 1});
      return s;
    };
    lookup.clip = [this](const std::string& path) -> ls::AudioClipRef {
      std::string name = path.substr(7);  // past "Sounds/"
      if (!plain(name)) return nullptr;
      auto& c = clips[path];
      if (!c) c = std::make_shared<ls::AudioClip>(ls::AudioClip{name, path, 1});
      return c;
    };
  }
};

// A text as the reader gives it back after writing: line ends as LF, white space alone dropped.
std::string normalised(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  if (out.find_first_not_of(" \t\n") == std::string::npos) out.clear();
  return out;
}

void sameList(const std::vector<Question>& a, const std::vector<Question>& b) {
  if (a.size() != b.size()) fault("round trip: question count");
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Question& x = a[i];
    const Question& y = b[i];
    if (normalised(x.question) != y.question) fault("round trip: question text", x.question + " / " + y.question);
    if (x.image != y.image || x.sound != y.sound) fault("round trip: question picture or sound", x.question);
    if (x.bonus != y.bonus || x.time != y.time) fault("round trip: bonus or time", x.question);
    if (x.answers.size() != y.answers.size()) fault("round trip: answer count", x.question);
    for (std::size_t j = 0; j < x.answers.size(); ++j) {
      const auto& p = x.answers[j];
      const auto& q = y.answers[j];
      if (normalised(p.answer) != q.answer) fault("round trip: answer text", p.answer + " / " + q.answer);
      if (p.isCorrect != q.isCorrect || p.image != q.image || p.sound != q.sound) fault("round trip: answer", p.answer);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static Assets assets;
  ls::Log log;

  std::vector<Question> list(1);
  list[0].question = "kept";
  Puzzlebox::QuestionFileResult r = Puzzlebox::readQuestionFile(text, true, list, {&assets.lookup, &log, 4});
  if (!r.ok()) {
    if (list.size() != 1 || list[0].question != "kept") fault("a failed load changed the list");
    if (!log.lines().empty()) fault("a failed load logged");
    if (r.error.empty() || r.line < 1 || r.column < 1) fault("a fault without a place", r.error);
    return 0;
  }
  if (list.size() != 1 + r.records || list[0].question != "kept") fault("append lost the current questions");
  list.erase(list.begin());

  std::vector<Question> back;
  Puzzlebox::QuestionFileResult again =
      Puzzlebox::readQuestionFile(Puzzlebox::writeQuestionFile(list), false, back, {&assets.lookup, nullptr, {}});
  if (!again.ok()) fault("the written file does not load", again.error);
  sameList(list, back);
  return 0;
}
