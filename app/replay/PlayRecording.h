#pragma once
// `lifesim play --record FILE` and `lifesim play --replay FILE`, headless.

#include "app/replay/Recording.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace ls::app {
struct PlayOptions;
}

namespace ls::replay {

// Let the bot play (as `play --autoplay` does) while recording it to `file`; the bot's exit code,
// or 2 when the file cannot be written.
int recordAutoplay(const app::PlayOptions& options, const std::string& file, int hashEvery, std::ostream& out);

// Read a recording to replay against `contentDir` (empty: the project's), saying on `out` what
// stops it: an unreadable, damaged or cut-off file, other content (the last two unless `force`);
// nullopt then.
[[nodiscard]] std::optional<Recording> loadForReplay(const std::string& file, const std::filesystem::path& contentDir,
                                                     bool force, std::ostream& out);

// Replay `file` headless against the content folder: 0 when the state matched at every check, 1
// when it differed (the report names where), 2 when the file or the content does not allow it.
int replayFile(const std::string& file, const std::string& contentDir, bool force, std::ostream& out);

}  // namespace ls::replay
