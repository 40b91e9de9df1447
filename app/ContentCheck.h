#pragma once
// The content checker behind `lifesim check`: reads every scene of a content folder, with the
// levels it includes, as the scene reader builds them, and lists what a level designer got wrong.
// Nothing is played: every check looks at the objects and field values as written.
//
// Errors: what the scene reader refuses (missing objects, unknown types and fields, bindings to
// operations that do not exist), objectives that nothing in their level reports, checkpoints that
// report a name their level does not list, checkpoint chains that do not start with exactly their
// first child active, ObjectiveTask and Dialogue checkpoints without the child their action uses,
// tags that a component looks up and its scene does not hold, and level buttons without a level
// root in the game scene. Warnings point at content that works but is likely unfinished.

#include <filesystem>
#include <string>
#include <vector>

namespace ls::app {

struct Finding {
  enum class Severity { error, warning };
  Severity severity = Severity::error;
  std::string file;     // relative to the content folder: "scenes/1.json", "levels/level2.json"
  std::string path;     // object path from the scene root ("Levels/Level2/Checkpoints/Toy"); for
                        // a file that cannot be parsed, "line L, column C"; empty for the file itself
  std::string message;  // plain, naming what was expected

  [[nodiscard]] bool isError() const { return severity == Severity::error; }
};

struct CheckReport {
  std::vector<Finding> findings;  // in the order found: by scene file name, then by check
  int scenes = 0;                 // scene files read
  int includedFiles = 0;          // level files (and other includes) read through the scenes

  [[nodiscard]] int errorCount() const;
  [[nodiscard]] int warningCount() const;
};

// Check every content/scenes/*.json of `contentDir` and every file those scenes include.
[[nodiscard]] CheckReport checkContent(const std::filesystem::path& contentDir);

// Show a finding as one line: "FILE: OBJECT/PATH: message" (warnings say so after the path).
[[nodiscard]] std::string formatFinding(const Finding& f);

}  // namespace ls::app
