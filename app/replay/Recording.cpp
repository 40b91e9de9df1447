/*
 * Turns a run into a compact byte stream and back. RecordingWriter gathers records in buf_, folds
 * runs of similar frames into counts, and updates a running checksum each time the buffer goes
 * out. readRecording walks the same records through Reader and rebuilds the frames, checks and
 * content list. Both sides must keep the same state in step: the table of numbered names, the last
 * time step and the last written input. A change to one side's field order or state needs the same
 * change on the other, and files already written depend on it.
 */
#include "app/replay/Recording.h"

#include <bit>
#include <cmath>

namespace ls::replay {
namespace {

constexpr char kMagic[] = "LSREPLAY";
// Leaves out the terminating zero that the literal in kMagic carries.
constexpr std::size_t kMagicSize = 8;

// These letters are the first byte of each record in the file, so changing one makes existing
// recordings unreadable. The input a kRepeat refers to is that of the last kFrameNewDt or
// kFrameSameDt record; quiet frames in between do not replace it.
enum Tag : uint8_t {
  kHeader = 'H',
  kContent = 'C',
  kFrameNewDt = 'F',   // a frame with its own time step and its events
  kFrameSameDt = 'E',  // a frame with the previous time step and its events
  kQuiet = 'Q',        // frames with no input and the previous time step
  kRepeat = 'P',       // frames with the previous time step and the previous frame's input again
  kCheck = 'K',
  kEnd = 'Z',
};

// Takes Choose as the highest kind: a kind added after it is refused by the reader until this line
// is changed.
constexpr uint8_t kEventKinds = static_cast<uint8_t>(InputEvent::Kind::Choose) + 1;

// The reader stops at the first fault; `cut` tells a file that ends too soon from a wrong byte.
struct Reader {
  // Only a reference to the bytes is kept, so the string must outlive the reader. Reading begins
  // at start, behind the magic and the version.
  Reader(const std::string& b, std::size_t start) : bytes(b), pos(start) {}
  const std::string& bytes;
  std::size_t pos = 0;
  bool cut = false;
  std::string fault;
  std::vector<std::string> names;

  // Keeps the first reason, and returns false so that a caller can fail and return in one
  // statement.
  bool fail(std::string why) {
    if (fault.empty()) fault = std::move(why);
    return false;
  }
  // Compares with the bytes left instead of adding n to pos, because n can be a huge number from
  // the file and the sum could wrap around. pos never passes the end, so the subtraction cannot.
  bool need(std::size_t n) {
    if (bytes.size() - pos >= n) return true;
    cut = true;
    return fail("the file ends in the middle of a record");
  }
  bool byte(uint8_t& b) {
    if (!need(1)) return false;
    b = static_cast<uint8_t>(bytes[pos++]);
    return true;
  }
  // Takes seven bits per byte, lowest first, until a byte has its top bit clear. Ten bytes are the
  // limit; if the tenth still asks for more, the number is refused.
  bool varint(uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b;
      if (!byte(b)) return false;
      v |= uint64_t(b & 0x7f) << shift;
      if (!(b & 0x80)) return true;
    }
    return fail("a number runs past 64 bits");
  }
  bool count(uint64_t& n, const char* what) {
    if (!varint(n)) return false;
    // Every counted item takes at least one byte, so a count past the bytes left is damage.
    if (n > bytes.size() - pos) {
      cut = false;
      return fail(std::string("a count of ") + what + " (" + std::to_string(n) + ") larger than the file");
    }
    return true;
  }
  // Built up by shifts, lowest byte first, so the result does not depend on the machine's byte
  // order.
  bool u32(uint32_t& v) {
    if (!need(4)) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<uint8_t>(bytes[pos + i])) << (8 * i);
    pos += 4;
    return true;
  }
  bool u64(uint64_t& v) {
    uint32_t lo, hi;
    if (!u32(lo) || !u32(hi)) return false;
    v = lo | (uint64_t(hi) << 32);
    return true;
  }
  bool f32(float& f) {
    uint32_t b;
    if (!u32(b)) return false;
    f = std::bit_cast<float>(b);
    return true;
  }
  bool text(std::string& s) {
    uint64_t n;
    if (!varint(n) || !need(n)) return false;
    s = bytes.substr(pos, n);
    pos += n;
    return true;
  }
  // Mirrors the writer's numbering: an id equal to the table's size announces a new text that
  // follows at once, a smaller one repeats a known text, and a larger one cannot come from the
  // writer.
  bool name(std::string& s) {
    uint64_t id;
    if (!varint(id)) return false;
    if (id == names.size()) {
      if (!text(s)) return false;
      names.push_back(s);
      return true;
    }
    if (id > names.size()) return fail("a text numbered " + std::to_string(id) + " before it was given");
    s = names[id];
    return true;
  }
  // Fields are read in the order the writer's event() puts them. The && chains run left to right
  // and stop at the first failure, so that order holds. Fields a kind does not use keep the values
  // they had.
  bool event(InputEvent& e) {
    uint8_t kind = 0, down = 0;
    if (!byte(kind)) return false;
    if (kind >= kEventKinds) return fail("an input event of unknown kind " + std::to_string(kind));
    e.kind = static_cast<InputEvent::Kind>(kind);
    uint64_t n;
    switch (e.kind) {
      case InputEvent::Kind::Key:
        if (!name(e.name) || !byte(down)) return false;
        e.down = down != 0;
        return true;
      case InputEvent::Kind::Axis: return name(e.name) && f32(e.x);
      case InputEvent::Kind::MouseButton:
        if (!varint(n) || !byte(down)) return false;
        e.number = static_cast<int>(n);
        e.down = down != 0;
        return true;
      case InputEvent::Kind::Pointer: return f32(e.x) && f32(e.y);
      case InputEvent::Kind::Touches:
        if (!varint(n)) return false;
        e.number = static_cast<int>(n);
        return true;
      case InputEvent::Kind::Press: return name(e.name);
      case InputEvent::Kind::Drag: return name(e.name) && name(e.control) && f32(e.x) && f32(e.y);
      case InputEvent::Kind::Choose:
        if (!name(e.name) || !varint(n)) return false;
        e.number = static_cast<int>(n);
        return true;
    }
    return false;
  }
  bool events(std::vector<InputEvent>& out) {
    uint64_t n;
    if (!count(n, "input events")) return false;
    // Resized only after count() has held n to the bytes left, so a damaged count cannot ask for
    // an enormous list.
    out.resize(n);
    for (auto& e : out)
      if (!event(e)) return false;
    return true;
  }
};

}  // namespace

// ---- writing ----

RecordingWriter::RecordingWriter(std::ostream& out) : out_(out), checksum_(hash64("")) {
  // The magic and version go through emit() like any record, because the reader's checksum starts
  // at byte 0.
  buf_.append(kMagic, kMagicSize);
  put(kRecordingVersion & 0xff);
  put(kRecordingVersion >> 8);
  emit();
}

void RecordingWriter::put(uint8_t b) { buf_.push_back(static_cast<char>(b)); }

// The top bit says that more bytes follow. 300 leaves as AC 02: the low seven bits (2C) with the
// top bit set, then 300 >> 7 = 2. Zero still takes one byte.
void RecordingWriter::varint(uint64_t v) {
  while (v >= 0x80) {
    put(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  put(static_cast<uint8_t>(v));
}

void RecordingWriter::u32(uint32_t v) {
  for (int i = 0; i < 4; ++i) put(static_cast<uint8_t>(v >> (8 * i)));
}

void RecordingWriter::u64(uint64_t v) {
  u32(static_cast<uint32_t>(v));
  u32(static_cast<uint32_t>(v >> 32));
}

void RecordingWriter::f32(float v) { u32(std::bit_cast<uint32_t>(v)); }

void RecordingWriter::text(const std::string& s) {
  varint(s.size());
  buf_ += s;
}

void RecordingWriter::name(const std::string& s) {
  // The size is read before the insertion, so a new text gets the next free number. The first name
  // is written as 0 plus its text, the second as 1 plus its text, and the first one again as just
  // 0.
  auto [it, fresh] = names_.emplace(s, names_.size());
  varint(it->second);
  if (fresh) text(s);
}

void RecordingWriter::event(const InputEvent& e) {
  put(static_cast<uint8_t>(e.kind));
  switch (e.kind) {
    case InputEvent::Kind::Key:
      name(e.name);
      put(e.down ? 1 : 0);
      break;
    case InputEvent::Kind::Axis:
      name(e.name);
      f32(e.x);
      break;
    case InputEvent::Kind::MouseButton:
      // Passing through uint32_t keeps a negative number to five bytes instead of ten. -1 is
      // written as 4294967295, and the reader's cast to int gives -1 back.
      varint(static_cast<uint32_t>(e.number));
      put(e.down ? 1 : 0);
      break;
    case InputEvent::Kind::Pointer:
      f32(e.x);
      f32(e.y);
      break;
    case InputEvent::Kind::Touches: varint(static_cast<uint32_t>(e.number)); break;
    case InputEvent::Kind::Press: name(e.name); break;
    case InputEvent::Kind::Drag:
      name(e.name);
      name(e.control);
      f32(e.x);
      f32(e.y);
      break;
    case InputEvent::Kind::Choose:
      name(e.name);
      varint(static_cast<uint32_t>(e.number));
      break;
  }
}

void RecordingWriter::emit() {
  // Each buffer's hash is seeded with the one before. The reader hashes the file in one go, so
  // hash64 must give the same value however the bytes were split.
  checksum_ = hash64(buf_, checksum_);
  out_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
  buf_.clear();
}

// At most one of the two counts is above zero, since frame() raises either only while the other is
// zero. Their order here therefore cannot swap frames. It has to run before any other record is
// added, or the counted frames would land behind it.
void RecordingWriter::flushQuiet() {
  if (quiet_ > 0) {
    put(kQuiet);
    varint(quiet_);
    quiet_ = 0;
  }
  if (repeats_ > 0) {
    put(kRepeat);
    varint(repeats_);
    repeats_ = 0;
  }
}

void RecordingWriter::header(uint64_t seed, const std::string& startScene, int hashEvery,
                             const std::vector<SettingsStore::Entry>& settings) {
  put(kHeader);
  u64(seed);
  text(startScene);
  varint(static_cast<uint64_t>(hashEvery));
  varint(settings.size());
  for (auto& e : settings) {
    text(e.key);
    bool isInt = e.kind == SettingsStore::Entry::Kind::Int;
    put(isInt ? 0 : 1);
    // Either kind takes four bytes; the byte before tells the reader whether they are an integer
    // or the bits of a float.
    u32(isInt ? static_cast<uint32_t>(e.intValue) : std::bit_cast<uint32_t>(e.floatValue));
  }
  emit();
}

void RecordingWriter::content(const ContentFile& file) {
  flushQuiet();
  put(kContent);
  text(file.path);
  u64(file.hash);
  emit();
}

// Four frames with the same time step and no input become a full record for the first and a quiet
// count of 3. A stick held over the same four frames gives a full record and a repeat count of 3.
// Whatever fits neither count closes the open one and is written out with its events.
void RecordingWriter::frame(const RecordedFrame& f) {
  // Compared as bit patterns: a replay must get the very same float.
  bool sameDt = lastDt_ && std::bit_cast<uint32_t>(*lastDt_) == std::bit_cast<uint32_t>(f.dt);
  // A held stick or pedal is fed again each frame: a run of such frames is one record too.
  if (sameDt && f.events.empty() && repeats_ == 0) {
    ++quiet_;
    return;
  }
  if (sameDt && !f.events.empty() && quiet_ == 0 && f.events == lastEvents_) {
    ++repeats_;
    return;
  }
  flushQuiet();
  // Updated only where events are really written, matching the point where the reader sets its
  // lastEvents. Were quiet frames to change it on one side alone, a later repeat would bring back
  // the wrong input.
  lastEvents_ = f.events;
  put(sameDt ? kFrameSameDt : kFrameNewDt);
  if (!sameDt) f32(f.dt);
  varint(f.events.size());
  for (auto& e : f.events) event(e);
  lastDt_ = f.dt;
  // Frames are kept in memory until the next check; flushing each would cost a write per frame.
}

// Writes the state after p.frame frames, with the entries that changed or disappeared. Flushing
// the stream here means a run that is broken off keeps its frames up to the last check.
void RecordingWriter::check(const HashPoint& p) {
  flushQuiet();
  put(kCheck);
  varint(p.frame);
  u64(p.hash);
  varint(p.delta.changed.size());
  for (auto& [k, h] : p.delta.changed) {
    name(k);
    u32(h);
  }
  varint(p.delta.removed.size());
  for (auto& k : p.delta.removed) name(k);
  emit();
  out_.flush();
}

void RecordingWriter::finish(uint64_t frames) {
  flushQuiet();
  // Sends out what is buffered so that checksum_ covers everything before the end record.
  emit();
  put(kEnd);
  varint(frames);
  // Covers the end tag and the frame count as well, but not the eight bytes of the sum itself,
  // which are added afterwards.
  uint64_t sum = hash64(buf_, checksum_);
  u64(sum);
  out_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
  buf_.clear();
  out_.flush();
}

// Puts all content records ahead of the frames. The checks must be sorted by frame, because the
// loop moves through them only forwards.
void writeRecording(const Recording& rec, std::ostream& out) {
  RecordingWriter w(out);
  w.header(rec.seed, rec.startScene, rec.hashEvery, rec.settings);
  for (auto& c : rec.content) w.content(c);
  std::size_t check = 0;
  // A check with frame 60 belongs after 60 frames, so it goes out before frames[60]. The loop runs
  // one step past the last frame to write a check that follows it.
  for (std::size_t f = 0; f <= rec.frames.size(); ++f) {
    while (check < rec.checks.size() && rec.checks[check].frame == f) w.check(rec.checks[check++]);
    if (f < rec.frames.size()) w.frame(rec.frames[f]);
  }
  w.finish(rec.frames.size());
}

// ---- reading ----

std::optional<Recording> readRecording(const std::string& bytes, const std::string& fileName, std::string& error) {
  // The two extra bytes are the version, which is read right below without another length test.
  if (bytes.size() < kMagicSize + 2 || bytes.compare(0, kMagicSize, kMagic, kMagicSize) != 0) {
    error = fileName + ": not a lifesim recording (it does not start with \"LSREPLAY\")";
    return std::nullopt;
  }
  unsigned version = static_cast<uint8_t>(bytes[kMagicSize]) | (static_cast<uint8_t>(bytes[kMagicSize + 1]) << 8);
  if (version != kRecordingVersion) {
    error = fileName + ": a recording of version " + std::to_string(version) + "; this game reads version " +
            std::to_string(kRecordingVersion);
    return std::nullopt;
  }
  Recording rec;
  Reader r(bytes, kMagicSize + 2);
  bool haveHeader = false;
  std::optional<float> dt;
  std::optional<std::vector<InputEvent>> lastEvents;
  std::size_t recordStart = r.pos;
  // Returns std::nullopt so that every fault can be reported and left in one statement.
  // recordStart is captured by reference and names the record being read at that time.
  auto damaged = [&](const std::string& why) {
    error = fileName + ": damaged at byte " + std::to_string(recordStart) + ": " + why;
    return std::nullopt;
  };
  while (r.pos < bytes.size()) {
    recordStart = r.pos;
    uint8_t tag = 0;
    (void)r.byte(tag);
    if (!haveHeader && tag != kHeader) return damaged("expected the header record first");
    bool ok = true;
    switch (tag) {
      case kHeader: {
        if (haveHeader) return damaged("a second header record");
        uint64_t every = 0, n = 0;
        ok = r.u64(rec.seed) && r.text(rec.startScene) && r.varint(every) && r.count(n, "settings");
        for (uint64_t i = 0; ok && i < n; ++i) {
          SettingsStore::Entry e{};
          uint8_t kind = 0;
          uint32_t bits = 0;
          ok = r.text(e.key) && r.byte(kind) && r.u32(bits);
          if (ok && kind > 1) ok = r.fail("a setting of unknown kind " + std::to_string(kind));
          e.kind = kind == 0 ? SettingsStore::Entry::Kind::Int : SettingsStore::Entry::Kind::Float;
          if (kind == 0)
            e.intValue = static_cast<int32_t>(bits);
          else
            e.floatValue = std::bit_cast<float>(bits);
          rec.settings.push_back(e);
        }
        // Bounded before the value is narrowed to int. Zero is refused too, as no check could be
        // placed with it.
        if (ok && (every < 1 || every > 1000000)) ok = r.fail("a check interval of " + std::to_string(every) + " frames");
        rec.hashEvery = static_cast<int>(every);
        if (ok) haveHeader = true;
        break;
      }
      case kContent: {
        ContentFile f;
        ok = r.text(f.path) && r.u64(f.hash);
        if (ok) rec.content.push_back(f);
        break;
      }
      case kFrameNewDt:
      case kFrameSameDt:
      case kQuiet:
      case kRepeat: {
        RecordedFrame f;
        uint64_t n = 1;
        if (tag == kFrameNewDt) {
          ok = r.f32(f.dt);
          if (ok && !(std::isfinite(f.dt) && f.dt >= 0)) ok = r.fail("a frame time that is not a number of seconds");
          // Remembered for the records that carry no time step of their own; they inherit a value
          // that has already passed the test above.
          if (ok) dt = f.dt;
        } else if (!dt) {
          ok = r.fail("a frame that repeats the time step before any was given");
        } else {
          f.dt = *dt;
        }
        if (ok && tag == kRepeat && !lastEvents) ok = r.fail("a frame that repeats the input before any was given");
        // Quiet and repeat records hold a count of frames here, the other two a list of events for
        // the single frame that n = 1 stands for.
        if (ok && (tag == kQuiet || tag == kRepeat)) ok = r.varint(n);
        else if (ok) ok = r.events(f.events);
        if (ok && tag == kRepeat) f.events = *lastEvents;
        if (ok && (tag == kFrameNewDt || tag == kFrameSameDt)) lastEvents = f.events;
        if (ok) rec.frames.insert(rec.frames.end(), n, f);
        break;
      }
      case kCheck: {
        HashPoint p;
        uint64_t n;
        ok = r.varint(p.frame) && r.u64(p.hash) && r.count(n, "changed entries");
        for (uint64_t i = 0; ok && i < n; ++i) {
          std::string k;
          uint32_t h = 0;
          ok = r.name(k) && r.u32(h);
          p.delta.changed.emplace_back(std::move(k), h);
        }
        ok = ok && r.count(n, "removed entries");
        for (uint64_t i = 0; ok && i < n; ++i) {
          std::string k;
          ok = r.name(k);
          p.delta.removed.push_back(std::move(k));
        }
        // This also keeps the checks in rising order, which writeRecording relies on.
        if (ok && p.frame != rec.frames.size())
          ok = r.fail("a check said to follow frame " + std::to_string(p.frame) + " where " +
                      std::to_string(rec.frames.size()) + " frames were read");
        if (ok) rec.checks.push_back(std::move(p));
        break;
      }
      case kEnd: {
        uint64_t frames, sum;
        ok = r.varint(frames) && r.u64(sum);
        if (!ok) break;
        // r.pos stands behind the sum, so taking off its eight bytes leaves just what the writer
        // had hashed.
        if (hash64(std::string_view(bytes).substr(0, r.pos - 8)) != sum)
          return damaged("its checksum does not match: some byte before it was changed");
        if (frames != rec.frames.size())
          return damaged("the end says " + std::to_string(frames) + " frames, the file holds " +
                         std::to_string(rec.frames.size()));
        if (r.pos != bytes.size()) {
          recordStart = r.pos;
          return damaged("bytes after the end record");
        }
        rec.finished = true;
        break;
      }
      default: return damaged("a record of unknown kind " + std::to_string(tag));
    }
    // A wrong byte rejects the whole file, while a file that merely ends too soon leaves the loop
    // with the records read so far. The record that was cut is not added.
    if (!ok && !r.cut) return damaged(r.fault);
    if (!ok) break;
  }
  if (!haveHeader) {
    error = fileName + ": cut off before its header";
    return std::nullopt;
  }
  // The recording is returned even so, with error filled in; the caller decides by finished
  // whether to use it.
  if (!rec.finished)
    error = fileName + ": cut off after frame " + std::to_string(rec.frames.size()) +
            " (the game did not finish writing it)";
  return rec;
}

}  // namespace ls::replay
