/*
 * Looks up Java constants in a small fixed table and turns intents into one log line. An intent
 * gathers its action, type and extras, describe joins the parts that are set, and startActivity
 * logs the result.
 */
#include "platform/services/AndroidBridge.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <array>

namespace ls {
namespace {

struct StaticField {
  std::string_view className, field, value;
};

// The constants the game reads, as Android defines them.
constexpr std::array kStaticFields{
    StaticField{"android.content.Intent", "ACTION_SEND", "android.intent.action.SEND"},
    StaticField{"android.content.Intent", "EXTRA_SUBJECT", "android.intent.extra.SUBJECT"},
    StaticField{"android.content.Intent", "EXTRA_TEXT", "android.intent.extra.TEXT"},
};

}  // namespace

std::string AndroidClass::getStatic(std::string_view field) const {
  for (const StaticField& f : kStaticFields)
    if (f.className == name_ && f.field == field) return std::string(f.value);
  // With no current engine the miss goes unlogged, and the caller still gets an empty string.
  if (Engine* e = Engine::current())
    e->log().errorf("intent: [{}] has no static field \"{}\"", name_, field);
  return {};
}

void AndroidIntent::putExtra(std::string key, std::string value) {
  // A linear search rather than a map keeps the order of insertion: putting A, B, then A again
  // leaves A first, with its new value.
  auto it = std::find_if(extras_.begin(), extras_.end(), [&](auto& e) { return e.first == key; });
  if (it != extras_.end())
    it->second = std::move(value);
  else
    extras_.emplace_back(std::move(key), std::move(value));
}

std::string AndroidIntent::describe() const {
  std::string out;
  // The space goes before each part but the first, so skipped parts leave no gaps.
  auto part = [&out](std::string p) {
    if (!out.empty()) out += ' ';
    out += p;
  };
  if (!action_.empty()) part("action=" + action_);
  if (!type_.empty()) part("type=" + type_);
  for (auto& [k, v] : extras_) part("extra[" + k + "]=" + logQuoted(v));
  return out;
}

void AndroidActivity::startActivity(const AndroidIntent& intent) {
  std::string what = intent.describe();
  engine_->log().info(what.empty() ? "intent: start" : "intent: start " + what);
}

}  // namespace ls
