#pragma once
// Reading a whole file as text for the readers of outside input (scenes, includes, build settings,
// scripts). A folder, a missing file or a read that fails is told in words, never thrown: the
// standard streams throw from deep inside when asked to read a folder.

#include <filesystem>
#include <string>

namespace ls {

// Read `file` into `text`; false with `error` set ("no such file", "is a folder, not a file",
// "permission denied", ...) when it cannot be read.
[[nodiscard]] bool readFileText(const std::filesystem::path& file, std::string& text, std::string& error);

}  // namespace ls
