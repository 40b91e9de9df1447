/*
 * Runs the game without a window, either to record a bot's play to a file or to play such a file
 * back and compare states. Recording builds a Runner, attaches a Recorder to its engine, lets the
 * bot play and closes the file. Replaying first passes the file through loadForReplay, which
 * parses it and compares its content list with the folder, then hands the result to a Replayer. In
 * both directions 2 means the run could not be made or saved, while 0 and 1 give its result.
 */
#include "app/replay/PlayRecording.h"

#include "app/Autoplay.h"
#include "app/Commands.h"
#include "app/replay/Recorder.h"
#include "app/replay/Replayer.h"
#include "platform/services/SettingsStore.h"

#include <fmt/format.h>

#include <fstream>
#include <ostream>

namespace ls::replay {

int recordAutoplay(const app::PlayOptions& o, const std::string& file, int hashEvery, std::ostream& out) {
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f) {
    out << "lifesim play: cannot write the recording \"" << file << "\"\n";
    return 2;
  }
  RunnerOptions ro;
  ro.contentDir = o.content.empty() ? app::defaultContentDir() : o.content;
  if (!o.newGame) ro.dataDir = o.dataDir.empty() ? defaultDataDir() : std::filesystem::path(o.dataDir);
  ro.seed = o.seed;
  ro.verbose = o.verbose;
  Runner run(ro);
  // Declared after run and f, so it is destroyed before both: on an early return its destructor
  // still has an engine to detach from.
  Recorder rec(run.engine(), f, {hashEvery});
  LoadResult r = rec.start("Menu");
  if (!r.ok()) {
    for (auto& e : r.errors) out << e << "\n";
    return 2;
  }
  Autoplay bot(run, out);
  std::optional<int> level;
  if (o.level > 0) level = o.level;
  AutoplayReport report = bot.play(level);
  rec.finish();
  // Closing writes out what the stream still buffers, so a full disk may show only in the test
  // below. finish() has to come first, because it writes the end record.
  f.close();
  if (!f) {
    out << "lifesim play: the recording \"" << file << "\" could not be written in full\n";
    return 2;
  }
  out << fmt::format("lifesim play: recorded {} frames to {} (final state {:016x})\n", rec.frames(), file,
                     rec.lastHash());
  return report.allComplete() ? 0 : 1;
}

std::optional<Recording> loadForReplay(const std::string& file, const std::filesystem::path& content, bool force,
                                       std::ostream& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    out << "lifesim play: cannot read the recording \"" << file << "\"\n";
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  std::optional<Recording> rec = readRecording(bytes, file, error);
  if (!rec) {
    out << "lifesim play: " << error << "\n";
    return std::nullopt;
  }
  // For a file that was cut off, readRecording returns the frames it could read and also fills
  // error, so both are used here. Damage gives no recording at all, and force does not help there.
  if (!rec->finished) {
    out << "lifesim play: " << error << (force ? "; replaying the frames it holds" : "; --force replays the frames it holds")
        << "\n";
    if (!force) return std::nullopt;
  }
  auto mismatches = checkContent(*rec, content);
  if (!mismatches.empty()) {
    out << "lifesim play: the recording was made with other content than " << content.string() << ":\n";
    for (auto& m : mismatches)
      out << "  " << m.path << (m.missing ? ": missing now\n" : ": changed since the recording\n");
    if (!force) {
      out << "It would not play the same; --force replays it anyway.\n";
      return std::nullopt;
    }
  }
  return rec;
}

int replayFile(const std::string& file, const std::string& contentDir, bool force, std::ostream& out) {
  std::filesystem::path content = contentDir.empty() ? app::defaultContentDir() : contentDir;
  std::optional<Recording> rec = loadForReplay(file, content, force, out);
  if (!rec) return 2;
  // A replay never touches the player's progress: it runs on a folder of its own.
  RunnerOptions ro;
  ro.contentDir = content;
  // The seed comes from the recording, since a run started from another seed could go a different
  // way with the same input.
  ro.seed = rec->seed;
  Runner run(ro);
  out << fmt::format("lifesim play: replaying {} ({} frames, seed {}, from \"{}\")\n", file, rec->frames.size(),
                     rec->seed, rec->startScene);
  ReplayOptions opts;
  opts.out = &out;
  opts.printEvery = rec->hashEvery;
  Replayer player(run.engine(), *rec, opts);
  ReplayOutcome outcome = player.run();
  return outcome.matched ? 0 : 1;
}

}  // namespace ls::replay
