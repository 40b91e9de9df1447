/*
 * Turns baked navigation meshes into checksummed files and back, in a folder where each file is
 * named by the hash of its key. Writer and Reader are two halves of one byte layout; Writer::key
 * also feeds the hash and the sort order, so a change there moves file names too and must be
 * mirrored in Reader::key. A lookup goes from key to hash to file, decodes the whole file, then
 * compares full keys, because keys can share a hash. Writing groups entries by hash, puts each
 * file in place with a rename and then deletes stale ones.
 */
#include "platform/nav/NavBakeStore.h"

#include "platform/core/FileText.h"

#include <DetourNavMesh.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <system_error>

namespace ls {
namespace {

constexpr char kMagic[8] = {'L', 'S', 'N', 'A', 'V', 'B', 'A', 'K'};
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8 + 4;
constexpr std::size_t kChecksumSize = 8;
constexpr const char* kExtension = ".navbake";

// Copies the bits instead of converting the value: 1.0f gives 0x3f800000, and -0 and 0 stay apart,
// which the key's comparison relies on.
uint32_t bitsOf(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

float floatOf(uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Input of length 0 returns `h` itself. The product wraps modulo 2^64, as unsigned arithmetic
// does. File names and checksums both come from here, so another constant or order of operations
// would orphan the files already written.
uint64_t fnv1a(const unsigned char* p, std::size_t n, uint64_t h = 0xcbf29ce484222325ULL) {
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
  return h;
}

// Little-endian whatever the machine: the bytes are put together one by one.
struct Writer {
  std::vector<unsigned char> out;
  void u8(uint8_t v) { out.push_back(v); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  void u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  void f32(float v) { u32(bitsOf(v)); }
  void bytes(const unsigned char* p, std::size_t n) {
    u32(static_cast<uint32_t>(n));
    out.insert(out.end(), p, p + n);
  }
  void key(const NavBakeKey& k) {
    for (float v : {k.shape.radius, k.shape.height, k.shape.climb, k.shape.slope, k.shape.cell}) f32(v);
    u8(k.area ? 1 : 0);
    if (k.area)
      for (float v : {k.area->minX, k.area->minZ, k.area->maxX, k.area->maxZ}) f32(v);
    u32(static_cast<uint32_t>(k.solids.size() / NavBakeKey::kSolidNumbers));
    for (uint32_t b : k.solids) u32(b);
  }
};

// Reads what Writer wrote; a read past the end fails the reader, and every later read with it.
struct Reader {
  std::span<const unsigned char> in;
  std::size_t at = 0;
  std::size_t end = 0;  // the checksum's place: nothing is read from it
  bool failed = false;

  // Compares with what is left rather than adding `n` to `at`, so a huge length from the file
  // cannot wrap round; `at` has to stay at or below `end` for the subtraction to hold. Failure is
  // sticky and reads then give 0, so a caller can read a whole entry and test `failed` once.
  bool has(std::size_t n) {
    if (!failed && end - at >= n) return true;
    failed = true;
    return false;
  }
  uint8_t u8() { return has(1) ? in[at++] : 0; }
  uint32_t u32() {
    if (!has(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[at++]) << (8 * i);
    return v;
  }
  uint64_t u64() {
    if (!has(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(in[at++]) << (8 * i);
    return v;
  }
  float f32() { return floatOf(u32()); }
  template <class T>
  void bytes(T& out) {
    uint32_t n = u32();
    if (!has(n)) return;
    out.assign(in.begin() + static_cast<std::ptrdiff_t>(at), in.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  }
  void key(NavBakeKey& k) {
    k.shape.radius = f32();
    k.shape.height = f32();
    k.shape.climb = f32();
    k.shape.slope = f32();
    k.shape.cell = f32();
    // The braces fix the order of the four reads as minX, minZ, maxX, maxZ; calls passed as
    // ordinary function arguments could run in another order. Without the flag `area` is left as
    // it was, so `k` has to come in fresh.
    if (u8() != 0) k.area = NavArea{f32(), f32(), f32(), f32()};
    uint32_t n = u32();
    // The count is checked against what is left before anything is made of it.
    if (!has(static_cast<std::size_t>(n) * NavBakeKey::kSolidNumbers * 4)) return;
    // Two solids, for example, need 2 * 23 * 4 = 184 bytes still unread to get here, so a wrong
    // count cannot ask for more memory than the file itself justifies.
    k.solids.resize(static_cast<std::size_t>(n) * NavBakeKey::kSolidNumbers);
    for (uint32_t& b : k.solids) b = u32();
  }
};

// Why Detour would not take a baked mesh's bytes (empty when it would): they were made for
// another version of Detour's data, or on a machine of the other byte order.
std::string meshProblem(const NavBakeData& d) {
  // A failed bake is stored too: its error text takes the place of the mesh, so it passes when
  // there are no bytes beside it.
  if (!d.error.empty()) return d.bytes.empty() ? "" : "a bake without a mesh holds mesh bytes";
  if (d.bytes.size() < sizeof(dtMeshHeader)) return fmt::format("a mesh of only {} bytes", d.bytes.size());
  dtMeshHeader h;
  std::memcpy(&h, d.bytes.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC) return "a mesh Detour does not recognise (made on a machine of the other byte order?)";
  if (h.version != DT_NAVMESH_VERSION)
    return fmt::format("a mesh of Detour's data version {}, this game's Detour reads version {}", h.version,
                       DT_NAVMESH_VERSION);
  // Detour finds each part of the mesh from the header's counts and trusts them: they must add up
  // to the bytes there are, section by section as Detour lays them out.
  auto part = [](long long count, std::size_t each) { return (count * static_cast<long long>(each) + 3) & ~3LL; };
  const int counts[] = {h.vertCount, h.polyCount,       h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  // Ruled out before the sum, where a negative count would cancel out bytes of another section and
  // could still give the right total.
  if (std::any_of(std::begin(counts), std::end(counts), [](int c) { return c < 0; }))
    return "a mesh with a negative count";
  // `part` rounds each section up to a multiple of 4: three records of 10 bytes take 32, not 30.
  // The sum is in long long, so large counts do not overflow int.
  long long size = part(1, sizeof(dtMeshHeader)) + part(h.vertCount, 3 * sizeof(float)) +
                   part(h.polyCount, sizeof(dtPoly)) + part(h.maxLinkCount, sizeof(dtLink)) +
                   part(h.detailMeshCount, sizeof(dtPolyDetail)) + part(h.detailVertCount, 3 * sizeof(float)) +
                   part(h.detailTriCount, 4) + part(h.bvNodeCount, sizeof(dtBVNode)) +
                   part(h.offMeshConCount, sizeof(dtOffMeshConnection));
  if (size != static_cast<long long>(d.bytes.size()))
    return fmt::format("a mesh of {} bytes whose header counts {}", d.bytes.size(), size);
  if (h.polyCount != d.polygons) return fmt::format("a mesh of {} polygons said to have {}", h.polyCount, d.polygons);
  return {};
}

}  // namespace

NavBakeKey NavBakeKey::of(const std::vector<WorldShape>& solids, const NavAgentShape& shape,
                          const std::optional<NavArea>& area) {
  NavBakeKey k{shape, area, {}};
  k.solids.reserve(solids.size() * kSolidNumbers);
  for (const WorldShape& s : solids) forEachSolidNumber(s, [&k](float v) { k.solids.push_back(bitsOf(v)); });
  return k;
}

std::vector<WorldShape> NavBakeKey::shapes() const {
  std::vector<WorldShape> out(solids.size() / kSolidNumbers);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Walks the numbers in the order forEachSolidNumber gave them out; a field added there has to
    // be read here at the same place, and kSolidNumbers raised with it.
    const uint32_t* n = &solids[i * kSolidNumbers];
    auto next = [&n] { return floatOf(*n++); };
    auto vec = [&next] {
      float x = next(), y = next(), z = next();
      return Vec3{x, y, z};
    };
    WorldShape& s = out[i];
    s.kind = next() == 0 ? WorldShape::Kind::Box : WorldShape::Kind::Capsule;
    s.center = vec();
    for (Vec3& a : s.axes) a = vec();
    s.half = vec();
    s.p0 = vec();
    s.p1 = vec();
    s.radius = next();
  }
  return out;
}

uint64_t NavBakeKey::hash() const {
  Writer w;
  w.key(*this);
  return fnv1a(w.out.data(), w.out.size());
}

bool NavBakeKey::operator==(const NavBakeKey& o) const {
  // Bit for bit: a -0 where there was a 0 is another key.
  auto numbers = [](const NavBakeKey& k) {
    // Slot 5 tells a key without an area from one whose area is four zeros; slots 6 to 9 stay 0
    // when there is no area.
    std::array<uint32_t, 10> n{bitsOf(k.shape.radius), bitsOf(k.shape.height), bitsOf(k.shape.climb),
                               bitsOf(k.shape.slope),  bitsOf(k.shape.cell),   k.area ? 1u : 0u};
    if (k.area)
      for (std::size_t i = 0; float v : {k.area->minX, k.area->minZ, k.area->maxX, k.area->maxZ}) n[6 + i++] = bitsOf(v);
    return n;
  };
  return solids == o.solids && numbers(*this) == numbers(o);
}

std::filesystem::path navBakeFile(const std::filesystem::path& folder, uint64_t keyHash) {
  return folder / fmt::format("{:016x}{}", keyHash, kExtension);
}

std::vector<unsigned char> encodeNavBakeFile(const std::vector<const NavBakeEntry*>& entries) {
  Writer w;
  w.out.insert(w.out.end(), std::begin(kMagic), std::end(kMagic));
  w.u32(kNavBakeFormat);
  w.u32(NavMesh::kBakeVersion);
  w.u64(0);  // the size, filled in below
  w.u32(static_cast<uint32_t>(entries.size()));
  for (const NavBakeEntry* e : entries) {
    w.key(e->key);
    w.u32(static_cast<uint32_t>(e->baked.polygons));
    w.bytes(reinterpret_cast<const unsigned char*>(e->baked.error.data()), e->baked.error.size());
    w.bytes(e->baked.bytes.data(), e->baked.bytes.size());
  }
  uint64_t size = w.out.size() + kChecksumSize;
  // Offset 16 is past the 8 magic bytes and the two 4-byte versions. The size counts the checksum
  // still to come, and has to be in place before the checksum is taken, which covers it.
  for (int i = 0; i < 8; ++i) w.out[16 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(size >> (8 * i));
  w.u64(fnv1a(w.out.data(), w.out.size()));
  return w.out;
}

std::optional<std::vector<NavBakeEntry>> decodeNavBakeFile(std::span<const unsigned char> bytes,
                                                           std::string& error) {
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a navigation bake file (it does not start with \"LSNAVBAK\")";
    return std::nullopt;
  }
  if (bytes.size() < kHeaderSize + kChecksumSize) {
    error = fmt::format("cut short: {} bytes, not even a whole header", bytes.size());
    return std::nullopt;
  }
  std::size_t body = bytes.size() - kChecksumSize;
  // Starts past the magic and stops at the checksum. `body` is at least the 28 header bytes here,
  // so the four header reads below cannot fail.
  Reader r{bytes, sizeof kMagic, body};
  uint32_t format = r.u32(), bakeVersion = r.u32();
  uint64_t size = r.u64();
  uint32_t count = r.u32();
  // The versions are tested before size and checksum, so a file of another version is reported as
  // that and not as damaged.
  if (format != kNavBakeFormat) {
    error = fmt::format("format version {}, this game reads version {}", format, kNavBakeFormat);
    return std::nullopt;
  }
  if (bakeVersion != NavMesh::kBakeVersion) {
    error = fmt::format("baked by bake version {}, this game bakes version {}", bakeVersion, NavMesh::kBakeVersion);
    return std::nullopt;
  }
  if (size != bytes.size()) {
    error = size > bytes.size() ? fmt::format("cut short: {} of its {} bytes", bytes.size(), size)
                                : fmt::format("{} bytes where it says {}", bytes.size(), size);
    return std::nullopt;
  }
  uint64_t sum = 0;
  for (int i = 0; i < 8; ++i) sum |= static_cast<uint64_t>(bytes[body + static_cast<std::size_t>(i)]) << (8 * i);
  if (sum != fnv1a(bytes.data(), body)) {
    error = "damaged: its checksum does not match its contents";
    return std::nullopt;
  }
  std::vector<NavBakeEntry> entries;
  for (uint32_t i = 0; i < count && !r.failed; ++i) {
    NavBakeEntry e;
    r.key(e.key);
    e.baked.polygons = static_cast<int>(r.u32());
    r.bytes(e.baked.error);
    r.bytes(e.baked.bytes);
    if (r.failed) break;
    if (std::string why = meshProblem(e.baked); !why.empty()) {
      error = fmt::format("entry {} holds {}", i + 1, why);
      return std::nullopt;
    }
    entries.push_back(std::move(e));
  }
  if (r.failed || entries.size() != count) {
    error = fmt::format("damaged: its {} entries do not fit in its {} bytes", count, bytes.size());
    return std::nullopt;
  }
  if (r.at != body) {
    error = fmt::format("damaged: {} bytes after its {} entries", body - r.at, count);
    return std::nullopt;
  }
  return entries;
}

std::optional<std::vector<NavBakeEntry>> readNavBakeFile(const std::filesystem::path& file, std::string& error) {
  std::string bytes, why;
  if (!readFileText(file, bytes, why)) {
    error = "it could not be read: " + why;
    return std::nullopt;
  }
  return decodeNavBakeFile({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, error);
}

std::optional<NavBakeData> findNavBake(const std::filesystem::path& folder, const NavBakeKey& key,
                                       std::string& refusal) {
  std::filesystem::path file = navBakeFile(folder, key.hash());
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(file, ec);
  // Tested before `ec`, which may be set for a missing file too. A missing file is no refusal, so
  // `refusal` stays untouched.
  if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;  // no bake of this key shipped
  if (ec || status.type() != std::filesystem::file_type::regular) {
    refusal = ec ? "it could not be looked at: " + ec.message() : "it is not a file";
    return std::nullopt;
  }
  std::optional<std::vector<NavBakeEntry>> entries = readNavBakeFile(file, refusal);
  if (!entries) return std::nullopt;
  // The hash only picked the file; the full key decides. The entries are local, so the mesh can be
  // moved out of its entry.
  for (NavBakeEntry& e : *entries)
    if (e.key == key) return std::move(e.baked);
  return std::nullopt;  // baked for other solids of the same hash, or for a layout since edited
}

int writeNavBakeStore(const std::filesystem::path& folder, const std::vector<NavBakeEntry>& entries,
                      std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = fmt::format("[{}] the folder could not be made: {}", folder.string(), ec.message());
    return -1;
  }
  // One file a hash; within it the entries in the order of their keys' bytes, so that the same
  // entries make the same files whatever order they were baked in.
  std::map<uint64_t, std::vector<const NavBakeEntry*>> files;
  // The lists point into `entries` instead of copying meshes. Of entries with equal keys the first
  // is kept and later ones are dropped.
  for (const NavBakeEntry& e : entries) {
    auto& list = files[e.key.hash()];
    bool again = std::any_of(list.begin(), list.end(), [&e](const NavBakeEntry* o) { return o->key == e.key; });
    if (!again) list.push_back(&e);
  }
  for (auto& [hash, list] : files) {
    // Keys in a list all differ, and differing keys encode to differing bytes, so the order is
    // complete and no tie is left to the sort.
    std::sort(list.begin(), list.end(), [](const NavBakeEntry* a, const NavBakeEntry* b) {
      Writer x, y;
      x.key(a->key);
      y.key(b->key);
      return x.out < y.out;
    });
    std::vector<unsigned char> bytes = encodeNavBakeFile(list);
    fs::path file = navBakeFile(folder, hash), partial = file;
    partial += ".partial";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      // A stream that failed to open or to write stays failed, so this one test covers all three
      // steps. The scope then closes the file before it is renamed.
      if (!out.flush()) {
        error = fmt::format("[{}] could not be written", partial.string());
        return -1;
      }
    }
    // The file appears under its real name only once fully written, replacing an older one. A stop
    // before this leaves a .partial file, which a later run overwrites or clears away below.
    fs::rename(partial, file, ec);
    if (ec) {
      error = fmt::format("[{}] could not be put in place: {}", file.string(), ec.message());
      return -1;
    }
  }
  // Bakes of layouts no longer met go (and what a write cut off left); anything else in the
  // folder is left alone.
  std::vector<fs::path> old;
  for (const fs::directory_entry& d : fs::directory_iterator(folder, ec)) {
    const fs::path& p = d.path();
    std::string name = p.filename().string();
    bool ours = p.extension() == kExtension || name.ends_with(std::string(kExtension) + ".partial");
    bool kept = std::any_of(files.begin(), files.end(),
                            [&](const auto& f) { return navBakeFile(folder, f.first) == p; });
    if (ours && !kept) old.push_back(p);
  }
  for (const fs::path& p : old)
    if (!ec) fs::remove(p, ec);
  if (ec) {
    error = fmt::format("[{}] old bakes could not be removed: {}", folder.string(), ec.message());
    return -1;
  }
  // Counts files, not entries: two keys of one hash give 1, and an empty `entries` empties the
  // store and gives 0.
  return static_cast<int>(files.size());
}

}  // namespace ls
