// `lifesim check [--content DIR]`: reads every scene and the levels it includes, and prints what a
// level designer got wrong, one finding a line as "FILE: OBJECT/PATH: message". Exit 1 when there is
// an error; warnings alone leave it at 0. See docs/content-check.md.

#include "app/Commands.h"
#include "app/ContentCheck.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace ls::app {
namespace {

std::string plural(int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

int runCheck(const std::string& contentOption) {
  std::filesystem::path content = contentOption.empty() ? defaultContentDir() : contentOption;
  if (!std::filesystem::is_directory(content / "scenes")) {
    std::cout << content.string() << ": error: no scenes/ folder: is this a content folder?\n";
    return 2;
  }
  CheckReport report = checkContent(content);
  std::filesystem::path shown = contentOption.empty() ? std::filesystem::path(defaultContentDir()) : content;
  for (const Finding& f : report.findings) {
    Finding located = f;
    located.file = (shown / f.file).lexically_normal().string();
    std::cout << formatFinding(located) << '\n';
  }
  int errors = report.errorCount();
  std::cout << "check: " << plural(report.scenes, "scene") << " and " << plural(report.includedFiles, "included file")
            << " read, " << (errors == 0 ? "no errors" : plural(errors, "error")) << ", "
            << plural(report.warningCount(), "warning") << '\n';
  return errors == 0 ? 0 : 1;
}

CommandRegistration checkCommand{
    "check", "Check the scenes and levels for a level designer's mistakes", [](CLI::App& sub) -> std::function<int()> {
      auto content = std::make_shared<std::string>();
      sub.add_option("--content", *content, "Content folder (default: the project's content/)");
      return [content] { return runCheck(*content); };
    }};

}  // namespace
}  // namespace ls::app
