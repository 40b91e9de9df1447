// `lifesim prefs`: look at and change the player's saved settings (progress, quiz marks, volume)
// without starting the game.
//
//   lifesim prefs list                      KEY<TAB>int|float<TAB>VALUE, one line per key
//   lifesim prefs get KEY                   the value; exit 1 when the key is absent
//   lifesim prefs set KEY int|float VALUE   exit 2 when VALUE is not a number of that kind
//   lifesim prefs delete KEY                exit 1 when the key is absent
//
// Each takes --data-dir DIR (default: the player's data directory) and exits 1 when the store cannot
// be opened. A hidden `stress` command
// writes k0, k1, ... and reports each committed write, for the crash tests.

#include "app/Commands.h"
#include "app/OptionChecks.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/core/NumberText.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace ls::app {
namespace {

using Kind = SettingsStore::Entry::Kind;

struct PrefsOptions {
  std::string dataDir;
  std::string key;
  std::string type;
  std::string value;
  int count = 1000;
  int round = 0;
};

// The game's one way of writing numbers: shortest text that reads back to the same float.
std::string valueText(const SettingsStore::Entry& e) {
  return e.kind == Kind::Int ? formatNumber(e.intValue) : formatNumber(e.floatValue);
}

std::optional<SettingsStore::Entry> findEntry(const SettingsStore& store, const std::string& key) {
  auto all = store.entries();
  auto it = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.key == key; });
  if (it == all.end()) return std::nullopt;
  return *it;
}

int runPrefs(const PrefsOptions& opt, const std::string& action) {
  // Check the input before the store is touched, so that a typo changes nothing.
  std::optional<int> intValue;
  std::optional<float> floatValue;
  if (action == "set") {
    if (opt.type == "int") {
      intValue = parseInt(opt.value);
      if (!intValue) {
        std::cerr << "prefs: bad int value \"" << opt.value << "\" for key \"" << printableKey(opt.key)
                  << "\": expected a whole number from " << INT_MIN << " to " << INT_MAX << '\n';
        return 2;
      }
    } else if (opt.type == "float") {
      floatValue = parseFloat(opt.value);
      if (!floatValue) {
        std::cerr << "prefs: bad float value \"" << opt.value << "\" for key \"" << printableKey(opt.key)
                  << "\": expected a decimal number such as 0.5 or -3 within the float range\n";
        return 2;
      }
    } else {
      std::cerr << "prefs: bad type \"" << opt.type << "\": expected int or float\n";
      return 2;
    }
  }
  if (action == "stress" &&
      (opt.count < 0 || opt.round < 0 || std::int64_t{opt.round} * opt.count + opt.count - 1 > INT_MAX)) {
    std::cerr << "prefs: --round " << opt.round << " with --count " << opt.count
              << " gives values past the int range\n";
    return 2;
  }

  Log log;
  int errors = 0;
  log.setSink([&](const LogLine& line) {
    if (line.level == LogLevel::Info) return;
    std::cerr << Log::format(line) << '\n';
    if (line.level == LogLevel::Error) ++errors;
  });
  SettingsStore store(opt.dataDir.empty() ? defaultDataDir() : std::filesystem::path(opt.dataDir), log);
  // A store that had to be set aside on opening was reported; the command still works on the new one.
  // One that could not be opened at all (permissions, a folder in the way) holds nothing to show.
  if (!store.isOpen()) return 1;
  errors = 0;

  auto absent = [&] {
    std::cerr << "prefs: no key \"" << printableKey(opt.key) << "\" in " << store.file().string() << '\n';
    return 1;
  };

  if (action == "list") {
    for (const auto& e : store.entries())
      std::cout << printableKey(e.key) << '\t' << (e.kind == Kind::Int ? "int" : "float") << '\t'
                << valueText(e) << '\n';
    return 0;
  }
  if (action == "get") {
    auto entry = findEntry(store, opt.key);
    if (!entry) return absent();
    std::cout << valueText(*entry) << '\n';
    return 0;
  }
  if (action == "set") {
    if (intValue)
      store.setInt(opt.key, *intValue);
    else
      store.setFloat(opt.key, *floatValue);
    return errors == 0 ? 0 : 1;
  }
  if (action == "delete") {
    if (!store.hasKey(opt.key)) return absent();
    store.deleteKey(opt.key);
    return errors == 0 ? 0 : 1;
  }
  // stress: "done i" goes out only once write i is committed, so whoever kills us mid-way knows
  // which writes the store must still hold.
  for (int i = 0; i < opt.count; ++i) {
    store.setInt("k" + std::to_string(i), opt.round * opt.count + i);
    if (errors) return 1;
    std::cout << "done " << i << std::endl;
  }
  return 0;
}

CommandRegistration prefsCommand{
    "prefs", "Show or change the player's saved settings", [](CLI::App& sub) -> std::function<int()> {
      auto opt = std::make_shared<PrefsOptions>();
      sub.add_option("--data-dir", opt->dataDir, "Folder of the settings store (default: the player's data folder)")->check(folderName());
      // The action is checked here rather than by the parser, so that a typo is named.
      sub.require_subcommand(0, 1);
      sub.allow_extras();

      auto* list = sub.add_subcommand("list", "Print every key: KEY<TAB>int|float<TAB>VALUE");
      auto* get = sub.add_subcommand("get", "Print the value of KEY");
      get->add_option("KEY", opt->key, "The key")->required();
      auto* set = sub.add_subcommand("set", "Store VALUE under KEY as an int or a float");
      set->add_option("KEY", opt->key, "The key")->required();
      set->add_option("TYPE", opt->type, "int or float")->required();
      set->add_option("VALUE", opt->value, "The number")->required();
      auto* del = sub.add_subcommand("delete", "Remove KEY");
      del->add_option("KEY", opt->key, "The key")->required();
      auto* stress = sub.add_subcommand("stress", "Write k0, k1, ... and print \"done i\" after each");
      stress->group("");  // a test tool, kept out of the help
      stress->add_option("--count", opt->count, "Number of keys to write");
      stress->add_option("--round", opt->round, "Each key i gets round * count + i");

      std::vector<CLI::App*> actions{list, get, set, del, stress};
      // --data-dir may also come after the action's own arguments.
      for (auto* a : actions) a->fallthrough();
      return [opt, actions, &sub] {
        auto extras = sub.remaining(true);
        for (auto* a : actions) {
          if (!a->parsed()) continue;
          if (!extras.empty()) {
            std::cerr << "prefs " << a->get_name() << ": unexpected \"" << extras.front() << "\"\n";
            return 2;
          }
          return runPrefs(*opt, a->get_name());
        }
        if (extras.empty())
          std::cerr << "prefs: name an action: list, get, set or delete\n";
        else
          std::cerr << "prefs: unknown action \"" << extras.front() << "\" (expected list, get, set or delete)\n";
        return 2;
      };
    }};

}  // namespace
}  // namespace ls::app
