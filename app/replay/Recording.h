#pragma once
// A recording of a game: everything a run of frames received from outside, so that a replay
// reaches the same state bit for bit. What it holds:
//   the seed of the random source, the scene the run started in, the settings store's starting
//   values, the identity of every scene and level file read (path and hash), and per frame its
//   time step and every input event fed before it; every `hashEvery` frames (and at the end) the
//   state's hash and the changes of its entries' hashes since the previous check.
//
// The file is binary and versioned: "LSREPLAY", a 16-bit version, then records, each a tag byte.
// Numbers are little-endian LEB128 varints, floats their 32-bit pattern; texts (event names,
// widget paths, state keys) are given once and then named by their index. A quiet frame (no
// input, the previous time step) costs a fraction of a byte: runs of them are one record, and so
// are runs of frames that repeat the previous frame's input (a stick held still). The end
// record holds the frame count and a checksum of every byte before it, so a damaged or cut-off
// file is told apart from a finished one.

#include "app/replay/StateHash.h"
#include "platform/core/Input.h"
#include "platform/services/SettingsStore.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace ls::replay {

inline constexpr uint16_t kRecordingVersion = 1;

struct RecordedFrame {
  float dt = 0;
  std::vector<InputEvent> events;  // fed before the frame, in feed order
};

struct ContentFile {
  std::string path;  // relative to the content folder ("scenes/1.json", "levels/level2.json")
  uint64_t hash = 0;
};

struct HashPoint {
  uint64_t frame = 0;  // the check follows this many frames (0: the start, before the first frame)
  uint64_t hash = 0;
  EntryDelta delta;    // entry hashes changed since the previous check
};

struct Recording {
  uint64_t seed = 1;
  std::string startScene;
  int hashEvery = 60;
  std::vector<SettingsStore::Entry> settings;  // the store's values when the run began
  std::vector<ContentFile> content;            // every scene and level file read, once each
  std::vector<RecordedFrame> frames;
  std::vector<HashPoint> checks;
  bool finished = false;  // the end record was read: the file is whole
};

// Writes a recording as the run goes, flushing at every check so that a crash loses little.
class RecordingWriter {
 public:
  explicit RecordingWriter(std::ostream& out);
  void header(uint64_t seed, const std::string& startScene, int hashEvery,
              const std::vector<SettingsStore::Entry>& settings);
  void content(const ContentFile& file);
  void frame(const RecordedFrame& frame);
  void check(const HashPoint& point);
  void finish(uint64_t frames);

 private:
  void put(uint8_t b);
  void varint(uint64_t v);
  void u32(uint32_t v);
  void u64(uint64_t v);
  void f32(float v);
  void text(const std::string& s);  // raw
  void name(const std::string& s);  // interned
  void event(const InputEvent& e);
  void flushQuiet();
  void emit();

  std::ostream& out_;
  std::string buf_;
  uint64_t checksum_;
  std::unordered_map<std::string, uint64_t> names_;
  std::optional<float> lastDt_;
  uint64_t quiet_ = 0;    // frames not yet written: no input, the previous time step
  uint64_t repeats_ = 0;  // frames not yet written: the previous time step and input again
  std::vector<InputEvent> lastEvents_;
};

// Write a whole recording at once (a tool's or a test's edit of one read back), finished.
void writeRecording(const Recording& rec, std::ostream& out);

// Read a whole recording; nullopt with `error` naming the file, the byte and what was wrong.
// A file cut off before its end record is read as far as it is whole, with `finished` false.
[[nodiscard]] std::optional<Recording> readRecording(const std::string& bytes, const std::string& fileName,
                                                     std::string& error);

}  // namespace ls::replay
