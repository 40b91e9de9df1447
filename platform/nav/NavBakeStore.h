#pragma once
// Navigation bakes shipped with the content, as a level designer bakes them ahead of time and the
// game loads them: content/navigation/ holds one file for each key hash, "<16 hex digits>.navbake",
// with the full key of every bake of that hash and what the bake made. Navigation looks here
// before it bakes a layout the process has not met; `lifesim bake` fills the folder. A file that
// cannot be read is refused with the reason, and the game bakes as if it were not there.
// See docs/navigation-bakes.md.
//
// The file, little-endian throughout:
//   "LSNAVBAK"                 8 bytes
//   u32 format version         kNavBakeFormat
//   u32 bake version           NavMesh::kBakeVersion of the game that baked it
//   u64 file size              the whole file's, in bytes
//   u32 entry count
//   each entry:  the key: 5 f32 agent shape (radius height climb slope cell), u8 1 with an area
//                (then 4 f32: minX minZ maxX maxZ) or 0, u32 solid count, then kSolidNumbers u32
//                a solid (the bits of every number the bake reads from it); what was made: i32
//                polygons, u32 length + the error's bytes, u32 length + the mesh's bytes
//   u64 checksum               FNV-1a of every byte before it

#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ls {

inline constexpr uint32_t kNavBakeFormat = 1;

// Call `f` with every number the bake reads from a solid, in the key's order.
template <class F>
void forEachSolidNumber(const WorldShape& s, F&& f) {
  f(static_cast<float>(s.kind));
  for (Vec3 v : {s.center, s.axes[0], s.axes[1], s.axes[2], s.half, s.p0, s.p1}) {
    f(v.x);
    f(v.y);
    f(v.z);
  }
  f(s.radius);
}

// Everything a bake is made from, bit for bit: the agent shape, the baked area (or none) and every
// number of every solid. Two keys are the same only when every bit is.
struct NavBakeKey {
  static constexpr std::size_t kSolidNumbers = 23;  // kind, centre, 3 axes, half, p0, p1, radius

  NavAgentShape shape;
  std::optional<NavArea> area;
  std::vector<uint32_t> solids;  // kSolidNumbers for each solid, in the order the bake takes them

  // Make the key of a bake of `solids` for `shape` over `area`.
  [[nodiscard]] static NavBakeKey of(const std::vector<WorldShape>& solids, const NavAgentShape& shape,
                                     const std::optional<NavArea>& area);
  // Get the solids back: the bake makes the same mesh from them as from those the key was made of.
  [[nodiscard]] std::vector<WorldShape> shapes() const;
  // Get the hash that names the key's file (FNV-1a of the key's bytes as the file holds them).
  [[nodiscard]] uint64_t hash() const;
  [[nodiscard]] bool operator==(const NavBakeKey& other) const;
};

struct NavBakeEntry {
  NavBakeKey key;
  NavBakeData baked;
};

// reading
// Get the file a key's bake is kept in, inside the store's folder.
[[nodiscard]] std::filesystem::path navBakeFile(const std::filesystem::path& folder, uint64_t keyHash);
// Read a store file's entries; nothing (with why in `error`) when it is damaged: cut short, of
// another format or bake version, its checksum wrong, or holding a mesh Detour would not load.
[[nodiscard]] std::optional<std::vector<NavBakeEntry>> decodeNavBakeFile(std::span<const unsigned char> bytes,
                                                                         std::string& error);
// Read and decode a store file; nothing when it cannot be read or is damaged, `error` saying why.
[[nodiscard]] std::optional<std::vector<NavBakeEntry>> readNavBakeFile(const std::filesystem::path& file,
                                                                       std::string& error);
// Find the bake of exactly `key` in the store's folder: nothing when there is none (no file, or a
// file without this key) or when its file is refused, which `refusal` then says why.
[[nodiscard]] std::optional<NavBakeData> findNavBake(const std::filesystem::path& folder, const NavBakeKey& key,
                                                     std::string& refusal);

// writing
// Make one store file of entries that share a key hash, in the order given.
[[nodiscard]] std::vector<unsigned char> encodeNavBakeFile(const std::vector<const NavBakeEntry*>& entries);
// Replace the store's contents with `entries` (other .navbake files go): the same entries give
// the same bytes. Returns the files written, or why it could not (in `error`).
int writeNavBakeStore(const std::filesystem::path& folder, const std::vector<NavBakeEntry>& entries,
                      std::string& error);

}  // namespace ls
