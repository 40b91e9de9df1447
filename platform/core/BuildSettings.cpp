/*
 * Reads the content folder's settings file once, during construction, and logs what it cannot use
 * instead of throwing for bad JSON. A file that is unreadable, malformed or not an object is given
 * up as a whole, while a bad entry in a good file costs only that entry.
 */
#include "platform/core/BuildSettings.h"

#include "platform/core/FileText.h"

#include <nlohmann/json.hpp>


namespace ls {
namespace {

// "line L, column C" of a byte offset, for the parser's messages.
std::string lineAndColumn(const std::string& text, std::size_t byte) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

BuildSettings::BuildSettings(Engine& engine) : file_(engine.config().contentDir / "build-settings.json") {
  read(engine.log());
}

void BuildSettings::read(Log& log) {
  const std::string where = "build-settings: [" + file_.string() + "]";
  std::string text, error;
  if (!readFileText(file_, text, error)) {
    log.errorf("{} cannot be read: {}; using the default settings", where, error);
    return;
  }
  nlohmann::json doc;
  // parse_error derives from the library's general exception, so its handler has to come first or
  // the position would be lost.
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte counts the bytes read, the offending one included.
    std::string what = e.what();
    // Cuts the library's prefix with its own position, which the message already gives; if the
    // pattern is not found, the whole text is logged.
    auto pos = what.find(": ", what.find("parse error"));
    log.errorf("{} {}: malformed JSON: {}; using the default settings", where,
               lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0),
               pos == std::string::npos ? what : what.substr(pos + 2));
    return;
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double ("1e999") is the library's out_of_range.
    log.errorf("{} unreadable value: {}; using the default settings", where, e.what());
    return;
  }
  if (!doc.is_object()) {
    log.errorf("{} expected an object of settings at the top, got {}; using the default settings", where, doc.type_name());
    return;
  }
  // A bad value for a known setting takes this back below; an unknown key does not.
  ok_ = true;
  for (auto& [key, value] : doc.items()) {
    if (key == "storePageAddress") {
      if (value.is_string() && !value.get<std::string>().empty()) {
        storePageAddress_ = value.get<std::string>();
      } else {
        log.errorf("{} \"storePageAddress\": expected a non-empty text, got {}; using \"{}\"", where,
                   value.is_string() ? "an empty text" : value.type_name(), kDefaultStorePageAddress);
        ok_ = false;
      }
    } else {
      log.warningf("{} unknown setting \"{}\" ignored", where, key);
    }
  }
}

}  // namespace ls
