/*
 * Commands add themselves to one shared list through CommandRegistration. runCommandLine turns
 * that list into CLI11 subcommands, parses the arguments and returns the exit code of the command
 * it runs. Entries have to be registered before that call, because it walks the list once, before
 * parsing.
 */
#include "app/Commands.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <memory>
#include <vector>

namespace ls::app {
namespace {

struct Entry {
  std::string name;
  std::string description;
  CommandSetup setup;
};

std::vector<Entry>& entries() {
  // Built on first use, so a registration made during static initialisation of another file finds
  // a live list.
  static std::vector<Entry> list;
  return list;
}

}  // namespace

CommandRegistration::CommandRegistration(std::string name, std::string description, CommandSetup setup) {
  entries().push_back({std::move(name), std::move(description), std::move(setup)});
}

std::string defaultContentDir() { return LIFESIM_DEFAULT_CONTENT_DIR; }

int runCommandLine(int argc, char** argv) {
  CLI::App app{"lifesim: a life-simulation game, headless runner and authoring tools"};
  app.require_subcommand(0, 1);
  std::map<CLI::App*, std::function<int()>> runners;
  std::function<int()> mainJob;
  for (auto& e : entries()) {
    if (e.name == "main") {
      // The main job takes no options of its own; it runs when no command is named.
      CLI::App scratch;
      mainJob = e.setup(scratch);
      continue;
    }
    CLI::App* sub = app.add_subcommand(e.name, e.description);
    runners[sub] = e.setup(*sub);
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& err) {
    // A help request exits with 0; a usage error becomes 2.
    int code = app.exit(err);
    return code == 0 ? 0 : 2;
  }
  for (auto& [sub, run] : runners)
    if (sub->parsed()) return run();
  if (mainJob) return mainJob();
  std::cout << app.help();
  return 0;
}

}  // namespace ls::app
