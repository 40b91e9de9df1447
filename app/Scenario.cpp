/*
 * Plays a text script against a fresh Runner, one command per line. Each line is split into words,
 * offered to the built-in commands and, if none takes it, looked up in a table that other code
 * fills through ScenarioCommandRegistration. Two kinds of failure are kept apart: a check that
 * does not hold is counted and printed and the script goes on, while a command that returns a
 * non-empty text is an error and ends the script. Commands share the engine's state and the log
 * cursor in the context, so the order of lines matters.
 */
#include "app/Scenario.h"

#include "platform/ui/Button.h"
#include "platform/core/FileText.h"
#include "platform/core/Reflection.h"
#include "platform/services/SettingsStore.h"
#include "platform/core/NumberText.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace ls {
namespace {

// The map is built on first use, so a registration object constructed during the static
// initialisation of another file finds it ready whatever the order of the files.
std::map<std::string, ScenarioCommand>& extraCommands() {
  static std::map<std::string, ScenarioCommand> m;
  return m;
}

// Blanks and commas only separate, while each bracket is a token of its own. So "(1, 2.00001)"
// matches "(1,2)": four tokens each, and the last numbers differ by 0.00001. "1 2" does not match
// "(1 2)", as the counts differ.
bool numbersClose(const std::string& a, const std::string& b) {
  // Compare every number of two texts within 1e-4; the rest must match exactly.
  auto tokens = [](const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
      if (c == ' ' || c == ',' || c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}') {
        if (!cur.empty()) out.push_back(cur);
        cur.clear();
        if (c != ' ' && c != ',') out.push_back(std::string(1, c));
      } else {
        cur += c;
      }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
  };
  auto ta = tokens(a), tb = tokens(b);
  if (ta.size() != tb.size()) return false;
  for (std::size_t i = 0; i < ta.size(); ++i) {
    if (ta[i] == tb[i]) continue;
    auto fa = parseFloat(ta[i]), fb = parseFloat(tb[i]);
    if (!fa || !fb || std::fabs(*fa - *fb) > 1e-4f) return false;
  }
  return true;
}

// The text shown by the text widget of an object: the first component with a "text" field.
std::optional<std::string> textOf(GameObject& g) {
  // Comparing the type makes the cast valid: a "text" field of another type is passed over and the
  // search goes on to the next component.
  for (auto& c : g.components())
    if (const FieldInfo* f = c->type().field("text"); f && f->type == &typeOf<std::string>())
      return *static_cast<std::string*>(f->address(c.get()));
  return std::nullopt;
}

}  // namespace

std::string quote(const std::string& text) { return "\"" + text + "\""; }

std::string joinWords(const std::vector<std::string>& words) {
  std::string s;
  for (std::size_t i = 0; i < words.size(); ++i) s += (i ? " " : "") + words[i];
  return s;
}

// A second registration under the same name replaces the first. A name of the form "expect WHAT"
// adds a check, any other a command; built-in names are tried first and cannot be replaced.
ScenarioCommandRegistration::ScenarioCommandRegistration(std::string name, ScenarioCommand command) {
  extraCommands()[std::move(name)] = std::move(command);
}

// A failed check only counts and prints; it does not stop the script. The printed place comes from
// `line`, which runScenario sets before each command.
void ScenarioContext::check(bool ok, const std::string& what, const std::string& seen) {
  if (ok) {
    ++result.passed;
    return;
  }
  ++result.failed;
  out_ << script_.string() << ":" << line << ": " << what << ": saw " << seen << "\n";
}

// Quotes may open and close inside a word, so a"b c"d is the single word ab cd. When a quote is
// left open, *error is set if given, and the words read so far are still returned, so the caller
// must look at the error first.
std::vector<std::string> splitScenarioLine(const std::string& line, std::string* error) {
  std::vector<std::string> words;
  std::string cur;
  bool inWord = false, inQuotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inQuotes) {
      // Escapes count only inside quotes. A doubled backslash is taken as a pair, so \\n gives a
      // backslash and an n, not a line break; a backslash before any other character stays as
      // written.
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        cur += line[++i];
      } else if (c == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
        cur += '\n';
        ++i;
      } else if (c == '"') {
        inQuotes = false;
      } else {
        cur += c;
      }
      continue;
    }
    // Only a # at the start of a word opens a comment: a#b stays one word.
    if (c == '#' && !inWord) break;
    // Treating \r as a blank lets scripts with Windows line ends split the same way.
    if (c == ' ' || c == '\t' || c == '\r') {
      if (inWord) words.push_back(cur);
      cur.clear();
      inWord = false;
      continue;
    }
    // Set before the quote is looked at, so "" yields an empty word. That is how a script can
    // expect an empty text.
    inWord = true;
    if (c == '"')
      inQuotes = true;
    else
      cur += c;
  }
  if (inQuotes && error) *error = "unterminated double quote";
  if (inWord) words.push_back(cur);
  return words;
}

namespace {

using Args = std::vector<std::string>;

// The count n includes the command word itself: "frames 10" has 2. An empty result means the count
// is right.
std::string need(const Args& a, std::size_t n, const char* usage) {
  if (a.size() != n) return std::string("usage: ") + usage;
  return {};
}

std::optional<bool> boolArg(const std::string& s) { return parseBool(s); }

Component* componentAt(ScenarioContext& ctx, const std::string& path, const std::string& type, std::string& err) {
  GameObject* g = ctx.runner().find(path);
  if (!g) {
    err = "no object at " + quote(path);
    return nullptr;
  }
  Component* c = g->getComponent(type);
  if (!c) err = quote(path) + " has no " + type + " component";
  return c;
}

// Returns an empty string when the command ran, even if its check failed, and an error text when
// the script cannot go on. `known` turns false only when no built-in name matched, which sends the
// caller to the registered commands. `a` must hold at least one word.
std::string runBuiltin(ScenarioContext& ctx, const Args& a, bool& known) {
  known = true;
  Runner& run = ctx.runner();
  Engine& eng = ctx.engine();
  const std::string& cmd = a[0];
  if (cmd == "scene") {
    if (auto e = need(a, 2, "scene NAME|FILE.json"); !e.empty()) return e;
    std::string target = a[1];
    if (target.ends_with(".json")) {
      std::filesystem::path p = target;
      // A relative scene file is found from the script's own folder, so the script works from any
      // current directory.
      if (p.is_relative()) p = ctx.script().parent_path() / p;
      target = p.string();
    }
    eng.log().infof("scene: load {}", std::filesystem::path(target).stem().string());
    LoadResult r = run.loadScene(target);
    if (!r.ok()) {
      std::string all;
      for (auto& e : r.errors) all += "\n  " + e;
      return "the scene could not be loaded:" + all;
    }
    return {};
  }
  if (cmd == "frames") {
    if (auto e = need(a, 2, "frames N"); !e.empty()) return e;
    auto n = parseInt(a[1]);
    if (!n || *n < 0) return "frames needs a whole number, got " + quote(a[1]);
    run.frames(*n);
    return {};
  }
  if (cmd == "seconds") {
    if (auto e = need(a, 2, "seconds S"); !e.empty()) return e;
    auto s = parseFloat(a[1]);
    if (!s || *s < 0) return "seconds needs a number, got " + quote(a[1]);
    // Asked first because Runner::seconds does nothing for a duration it cannot play, and the line
    // would seem to have succeeded.
    if (auto why = run.secondsProblem(*s); !why.empty()) return "seconds " + a[1] + ": " + why;
    run.seconds(*s);
    return {};
  }
  if (cmd == "press") {
    if (auto e = need(a, 2, "press PATH"); !e.empty()) return e;
    std::string why;
    if (!run.press(a[1], &why)) return "a person could not press " + quote(a[1]) + ": " + why;
    return {};
  }
  if (cmd == "call") {
    if (a.size() != 4 && a.size() != 5) return "usage: call PATH COMPONENT OPERATION [ARG]";
    std::string err;
    Component* c = componentAt(ctx, a[1], a[2], err);
    if (!c) return err;
    if (!c->type().op(a[3])) return a[2] + " has no operation " + quote(a[3]);
    // Held as a Ref and tested again inside the queued call, because the object may be gone by the
    // time the frame gets to it.
    Ref<Component> target(c);
    std::string op = a[3];
    std::vector<Value> args;
    if (a.size() == 5) args.emplace_back(a[4]);
    std::string callError;
    // By-name calls run inside a frame, as the game's own calls do.
    eng.queueInput([&eng, target, op, args, &callError] {
      if (!target) {
        callError = "the target was removed before the call";
        return;
      }
      InvokeResult r = eng.invoke(*target, op, args);
      if (!r.ok) callError = r.error;
    });
    // The queued call writes to the local callError by reference, so the frame has to run before
    // this function returns.
    eng.frame();
    return callError;
  }
  if (cmd == "set") {
    if (a.size() != 5) return "usage: set PATH COMPONENT FIELD VALUE";
    std::string err;
    Component* c = componentAt(ctx, a[1], a[2], err);
    if (!c) return err;
    const FieldInfo* f = c->type().field(a[3]);
    if (!f) return a[2] + " has no field " + quote(a[3]);
    // The value is parsed straight into the component's memory through its reflected field. No
    // frame runs here, unlike in "call".
    if (!f->type->parse(f->address(c), a[4], eng, err)) return "field " + a[3] + ": " + err;
    return {};
  }
  if (cmd == "move" || cmd == "rotate") {
    if (a.size() != 5) return "usage: " + cmd + " PATH X Y Z";
    GameObject* g = run.find(a[1]);
    if (!g) return "no object at " + quote(a[1]);
    auto x = parseFloat(a[2]), y = parseFloat(a[3]), z = parseFloat(a[4]);
    // All three numbers are tested before the object is touched, so a bad one leaves it where it
    // was.
    if (!x || !y || !z) return cmd + " needs three numbers";
    if (cmd == "move")
      g->setPosition({*x, *y, *z});
    else
      g->setRotation(Quat::euler(*x, *y, *z));
    return {};
  }
  if (cmd == "activate" || cmd == "deactivate") {
    if (auto e = need(a, 2, "activate|deactivate PATH"); !e.empty()) return e;
    GameObject* g = run.find(a[1]);
    if (!g) return "no object at " + quote(a[1]);
    // Runner::find also returns inactive objects, which is what lets "activate" reach its target.
    g->setActive(cmd == "activate");
    return {};
  }
  // Like "axis" and "touch" below, this only sets input state and runs no frame; a later line such
  // as "frames 1" has to play the game on.
  if (cmd == "key") {
    if (a.size() != 3 || (a[1] != "down" && a[1] != "up")) return "usage: key down|up KEY";
    eng.input().setKey(a[2], a[1] == "down");
    return {};
  }
  if (cmd == "axis") {
    if (auto e = need(a, 3, "axis NAME VALUE"); !e.empty()) return e;
    auto v = parseFloat(a[2]);
    if (!v) return "axis needs a number, got " + quote(a[2]);
    eng.input().setAxis(a[1], *v);
    return {};
  }
  if (cmd == "touch") {
    if (auto e = need(a, 2, "touch COUNT"); !e.empty()) return e;
    auto v = parseInt(a[1]);
    if (!v || *v < 0) return "touch needs a whole number, got " + quote(a[1]);
    eng.input().setTouchCount(*v);
    return {};
  }
  if (cmd == "prefs") {
    if (a.size() == 5 && a[1] == "set") {
      if (a[3] == "int") {
        auto v = parseInt(a[4]);
        if (!v) return "prefs set: not a whole number: " + quote(a[4]);
        eng.settings().setInt(a[2], *v);
      } else if (a[3] == "float") {
        auto v = parseFloat(a[4]);
        if (!v) return "prefs set: not a number: " + quote(a[4]);
        eng.settings().setFloat(a[2], *v);
      } else {
        return "usage: prefs set KEY int|float VALUE";
      }
      return {};
    }
    if (a.size() == 3 && a[1] == "delete") {
      eng.settings().deleteKey(a[2]);
      return {};
    }
    return "usage: prefs set KEY int|float VALUE / prefs delete KEY";
  }
  if (cmd == "expect") {
    if (a.size() < 2) return "usage: expect WHAT ...";
    const std::string& what = a[1];
    std::string line;
    // The words are joined again to name the check in a failure message; the quotes of the script
    // are gone by now.
    for (std::size_t i = 0; i < a.size(); ++i) line += (i ? " " : "") + a[i];
    if (what == "active") {
      if (a.size() != 4) return "usage: expect active PATH true|false";
      auto want = boolArg(a[3]);
      if (!want) return "expect active needs true or false";
      GameObject* g = run.find(a[2]);
      // A missing object is an error that ends the script, not a failed check, so a mistyped path
      // cannot pass as "inactive".
      if (!g) return "no object at " + quote(a[2]);
      ctx.check(g->activeInHierarchy() == *want, line, g->activeInHierarchy() ? "active" : "inactive");
      return {};
    }
    if (what == "enabled") {
      if (a.size() != 5) return "usage: expect enabled PATH COMPONENT true|false";
      auto want = boolArg(a[4]);
      if (!want) return "expect enabled needs true or false";
      std::string err;
      Component* c = componentAt(ctx, a[2], a[3], err);
      if (!c) return err;
      ctx.check(c->enabled() == *want, line, c->enabled() ? "enabled" : "disabled");
      return {};
    }
    if (what == "pressable") {
      if (a.size() != 4) return "usage: expect pressable PATH true|false";
      auto want = boolArg(a[3]);
      if (!want) return "expect pressable needs true or false";
      std::string why;
      // Here a missing object or one without a Button simply counts as not pressable, with the
      // reason kept for the message, whereas "active" and "enabled" end the script on a missing
      // object.
      bool can = run.canPress(a[2], &why);
      ctx.check(can == *want, line, can ? "pressable" : "not pressable (" + why + ")");
      return {};
    }
    if (what == "text") {
      if (a.size() != 4) return "usage: expect text PATH \"TEXT\"";
      GameObject* g = run.find(a[2]);
      if (!g) return "no object at " + quote(a[2]);
      auto t = textOf(*g);
      if (!t) return quote(a[2]) + " has no text widget";
      ctx.check(*t == a[3], line, quote(*t));
      return {};
    }
    if (what == "field") {
      if (a.size() != 6) return "usage: expect field PATH COMPONENT FIELD VALUE";
      std::string err;
      Component* c = componentAt(ctx, a[2], a[3], err);
      if (!c) return err;
      const FieldInfo* f = c->type().field(a[4]);
      if (!f) return a[3] + " has no field " + quote(a[4]);
      std::string shown = f->type->show(f->address(c));
      // The field is compared as text first and then number by number, so a shown 0.50001 meets an
      // expected 0.5.
      ctx.check(shown == a[5] || numbersClose(shown, a[5]), line, quote(shown));
      return {};
    }
    if (what == "pref") {
      if (a.size() != 4) return "usage: expect pref KEY VALUE|absent";
      SettingsStore& s = eng.settings();
      // Stays "absent" unless an entry has the key, so one word serves both as the expected value
      // and as what was seen.
      std::string seen = "absent";
      for (auto& e : s.entries())
        if (e.key == a[2])
          seen = e.kind == SettingsStore::Entry::Kind::Int ? formatNumber(e.intValue) : formatNumber(e.floatValue);
      ctx.check(seen == a[3] || (a[3] != "absent" && seen != "absent" && numbersClose(seen, a[3])), line, seen);
      return {};
    }
    if (what == "scene") {
      if (a.size() != 3) return "usage: expect scene NAME";
      ctx.check(eng.activeSceneName() == a[2], line, quote(eng.activeSceneName()));
      return {};
    }
    if (what == "log" || what == "no-log") {
      if (a.size() != 3) return "usage: expect " + what + " \"SUBSTRING\"";
      auto& lines = eng.log().lines();
      // The cursor marks the first log line not yet matched. With lines A, B, A and the cursor at
      // 0, "expect log A" moves it to 1 and a second one to 3; "expect log B" then fails, as B
      // lies behind the cursor. A failed "log" leaves the cursor alone, and so does "no-log",
      // which looks from the cursor to the end.
      std::size_t& cursor = ctx.logCursor();
      std::size_t found = lines.size();
      for (std::size_t i = cursor; i < lines.size(); ++i)
        if (lines[i].text.find(a[2]) != std::string::npos) {
          found = i;
          break;
        }
      if (what == "log") {
        std::string seen = "no such line";
        if (cursor < lines.size()) seen += " (last line: " + quote(lines.back().text) + ")";
        ctx.check(found < lines.size(), line, seen);
        if (found < lines.size()) cursor = found + 1;
      } else {
        ctx.check(found == lines.size(), line, found < lines.size() ? quote(lines[found].text) : "");
      }
      return {};
    }
    // Checks added by other files register as "expect WHAT".
    if (auto it = extraCommands().find("expect " + what); it != extraCommands().end()) return it->second(ctx, a);
    // `known` is still true here, so a misspelt check is reported as a check and not as an unknown
    // command.
    return "unknown check " + quote(what);
  }
  known = false;
  return {};
}

}  // namespace

ScenarioResult runScenario(const std::filesystem::path& script, const RunnerOptions& options, std::ostream& out) {
  std::string body, why;
  if (!readFileText(script, body, why)) {
    // An unreadable script gives a result marked as an error with no checks run, so callers must
    // look at `error` as well as at the counts.
    out << script.string() << ": cannot read the script: " << why << "\n";
    ScenarioResult r;
    r.error = true;
    return r;
  }
  std::istringstream in(body);
  // One Runner serves the whole script and must be declared before the context that refers to it,
  // so that it is destroyed after it.
  Runner runner(options);
  ScenarioContext ctx(runner, script, out);
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    ctx.line = lineNo;
    std::string splitError;
    auto words = splitScenarioLine(text, &splitError);
    // Tested before the words are used: a line with an open quote runs nothing and ends the
    // script.
    if (!splitError.empty()) {
      out << script.string() << ":" << lineNo << ": error: " << splitError << "\n";
      ctx.result.error = true;
      break;
    }
    // Blank lines and lines with only a comment give no words; skipping them keeps words[0] valid
    // below.
    if (words.empty()) continue;
    bool known = false;
    std::string err = runBuiltin(ctx, words, known);
    if (!known) {
      auto it = extraCommands().find(words[0]);
      if (it == extraCommands().end())
        err = "unknown command " + quote(words[0]);
      else
        err = it->second(ctx, words);
    }
    if (!err.empty()) {
      out << script.string() << ":" << lineNo << ": error: " << err << "\n";
      // Stops at the first error, since later lines would run against a state the script never
      // reached. The checks counted so far stay in the result.
      ctx.result.error = true;
      break;
    }
  }
  return ctx.result;
}

}  // namespace ls
