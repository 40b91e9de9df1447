/*
 * Drives an engine through a recorded run and stops where the two part. begin() puts the settings
 * and first scene in place; each step then feeds one frame's input, runs the engine with that
 * frame's time step and moves two cursors, one over the frames and one over the checks. A check
 * compares the whole-state hash and brings the table of recorded entry hashes up to date; a
 * mismatch fills the outcome and ends the run. The recorded changes build on each other, so
 * begin() comes first and the checks are met in order.
 */
#include "app/replay/Replayer.h"

#include "app/replay/Recorder.h"
#include "platform/core/Engine.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <ostream>

namespace ls::replay {

std::vector<ContentMismatch> checkContent(const Recording& rec, const std::filesystem::path& contentDir) {
  std::vector<ContentMismatch> out;
  std::map<std::string, bool> checked;
  for (const ContentFile& f : rec.content) {
    if (checked.count(f.path)) continue;  // the first text read is the one the run started with
    checked[f.path] = true;
    std::filesystem::path file = f.path;
    // An absolute path is opened as it stands; "scenes/1.json" is looked for under the content
    // folder.
    if (file.is_relative()) file = contentDir / file;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      out.push_back({f.path, true});
      continue;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (hash64(text) != f.hash) out.push_back({f.path, false});
  }
  return out;
}

// Engine and recording are held by reference and must outlive the replayer.
Replayer::Replayer(Engine& engine, const Recording& recording, ReplayOptions options)
    : engine_(engine), rec_(recording), options_(options) {}

// An empty result means that the scene loaded, not that the state agreed: a mismatch at the check
// for frame 0 also returns empty, with done_ set and the outcome filled in.
std::string Replayer::begin() {
  SettingsStore& store = engine_.settings();
  // A key left from before would appear as an extra "prefs:" entry in the snapshot, so the store
  // is emptied first. Settings go in ahead of the scene so that anything read during the load sees
  // the recorded values.
  for (auto& e : store.entries()) store.deleteKey(e.key);
  for (auto& e : rec_.settings) {
    if (e.kind == SettingsStore::Entry::Kind::Int)
      store.setInt(e.key, e.intValue);
    else
      store.setFloat(e.key, e.floatValue);
  }
  LoadResult r = engine_.loadSceneNow(rec_.startScene);
  if (!r.ok()) {
    std::string s = "the recording starts in \"" + rec_.startScene + "\", which does not load:";
    for (auto& e : r.errors) s += "\n  " + e;
    return s;
  }
  if (!rec_.checks.empty() && rec_.checks[0].frame == 0) {
    if (!checkAt(rec_.checks[0])) return {};
    nextCheck_ = 1;
  }
  return {};
}

float Replayer::nextDt() const { return nextFrame_ < rec_.frames.size() ? rec_.frames[nextFrame_].dt : 0; }

// Leaves the cursor where it is, so a second call before afterFrame() would feed the same events
// again.
void Replayer::feedNext() {
  if (nextFrame_ >= rec_.frames.size()) return;
  for (const InputEvent& e : rec_.frames[nextFrame_].events) engine_.input().feed(e);
}

void Replayer::afterFrame() {
  ++nextFrame_;
  outcome_.framesPlayed = nextFrame_;
  // nextFrame_ now counts the frames that have run, as a check's frame does: a check at 60 is met
  // once index 59 has run. On a mismatch the early return skips finishRun(), so matched stays
  // false.
  while (nextCheck_ < rec_.checks.size() && rec_.checks[nextCheck_].frame == nextFrame_) {
    if (!checkAt(rec_.checks[nextCheck_++])) return;
  }
  if (nextFrame_ >= rec_.frames.size()) finishRun();
}

void Replayer::finishRun() {
  done_ = true;
  // A check that was not reached leaves nextCheck_ short of the end, and matched is then false.
  outcome_.matched = nextCheck_ == rec_.checks.size();
  if (options_.out)
    *options_.out << fmt::format("replay: {} frames played; the state matched the recording at all {} checks{}\n",
                                 nextFrame_, outcome_.checksPassed,
                                 rec_.finished ? "" : " (the recording was cut off there)");
}

bool Replayer::step() {
  if (done_) return false;
  // Met when the recording has no frames; otherwise afterFrame() ends the run together with the
  // last frame.
  if (nextFrame_ >= rec_.frames.size()) {
    finishRun();
    return false;
  }
  feedNext();
  engine_.frame(rec_.frames[nextFrame_].dt);
  afterFrame();
  return !done_;
}

ReplayOutcome Replayer::run() {
  std::string err = begin();
  if (!err.empty()) {
    if (options_.out) *options_.out << "replay: " << err << "\n";
    done_ = true;
    return outcome_;
  }
  while (!done_ && step()) {
  }
  return outcome_;
}

bool Replayer::checkAt(const HashPoint& p) {
  StateSnapshot now = snapshot(engine_, recorded_.size());
  // Applied whether or not the hashes agree: later changes build on it, and report() needs the
  // recorded entries as they stood at this check.
  recorded_.apply(p.delta);
  uint64_t h = now.hash();
  outcome_.finalHash = h;
  if (h == p.hash) {
    ++outcome_.checksPassed;
    lastGoodFrame_ = p.frame;
    if (options_.out && options_.printEvery > 0 && p.frame % static_cast<uint64_t>(options_.printEvery) == 0)
      *options_.out << fmt::format("frame {}: state {:016x} as recorded\n", p.frame, h);
    return true;
  }
  report(p, now);
  done_ = true;
  return false;
}

void Replayer::report(const HashPoint& p, const StateSnapshot& now) {
  outcome_.firstDifferentFrame = p.frame;
  outcome_.differences = differences(recorded_, now);
  if (!options_.out) return;
  std::ostream& o = *options_.out;
  o << fmt::format("replay: the state differs from the recording at frame {} (recorded {:016x}, now {:016x})", p.frame,
                   p.hash, now.hash());
  if (p.frame > lastGoodFrame_ + 1)
    o << fmt::format("; it last agreed at frame {}", lastGoodFrame_);
  o << "\n";
  // The input of the frames since the state last agreed: one of them is where it went another way.
  std::size_t from = static_cast<std::size_t>(lastGoodFrame_);
  // Agreed at 60 and different at 120 gives indices 60 to 119, printed as frames 61 to 120.
  std::size_t to = std::min<std::size_t>(static_cast<std::size_t>(p.frame), rec_.frames.size());
  int shown = 0;
  for (std::size_t i = from; i < to && shown < options_.maxDifferences; ++i)
    for (const InputEvent& e : rec_.frames[i].events) {
      // The limit counts events across all these frames together, not per frame.
      if (shown++ >= options_.maxDifferences) break;
      o << "  input of frame " << i + 1 << ": " << describe(e) << "\n";
    }
  int n = 0;
  for (const EntryDifference& d : outcome_.differences) {
    // With 25 differences and a limit of 20, twenty are named and the closing line says 5 more.
    if (n++ >= options_.maxDifferences) {
      o << "  ... and " << outcome_.differences.size() - static_cast<std::size_t>(options_.maxDifferences)
        << " more\n";
      break;
    }
    // The recording holds hashes of values, not their text, so only the present value can be
    // shown.
    if (!d.recorded)
      o << "  " << d.key << ": not in the recording; now \"" << d.now << "\"\n";
    else if (!d.replayed)
      o << "  " << d.key << ": in the recording, gone now\n";
    else
      o << "  " << d.key << ": differs; now \"" << d.now << "\"\n";
  }
}

}  // namespace ls::replay
