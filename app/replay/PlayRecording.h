#pragma once
// `lifesim play --record FILE` and `lifesim play --replay FILE`, headless.

#include <cstdint>
#include <iosfwd>
#include <string>

namespace ls::app {
struct PlayOptions;
}

namespace ls::replay {

// Let the bot play (as `play --autoplay` does) while recording it to `file`; the bot's exit code,
// or 2 when the file cannot be written.
int recordAutoplay(const app::PlayOptions& options, const std::string& file, int hashEvery, std::ostream& out);

// Replay `file` headless against the content folder: 0 when the state matched at every check, 1
// when it differed (the report names where), 2 when the file or the content does not allow it.
int replayFile(const std::string& file, const std::string& contentDir, bool force, std::ostream& out);

}  // namespace ls::replay
