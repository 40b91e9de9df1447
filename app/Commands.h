#pragma once
// The `lifesim` command line: each subcommand lives in its own file and registers itself here,
// so adding one touches nothing else.

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace ls::app {

// Adds a command's options to its subcommand and returns the function that runs it (exit code).
using CommandSetup = std::function<std::function<int()>(CLI::App& sub)>;

struct CommandRegistration {
  CommandRegistration(std::string name, std::string description, CommandSetup setup);
};

// Parse the command line and run the chosen command; with none, run the game's main job
// (the command registered under "main").
int runCommandLine(int argc, char** argv);

// The content folder: --content when given, else the project's content/ folder.
std::string defaultContentDir();

}  // namespace ls::app
